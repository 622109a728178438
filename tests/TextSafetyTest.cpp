// Texts made from names a user does not control, for each place they go.
#include <gtest/gtest.h>

#include "TextSafety.h"

namespace {

TEST(Base64, TheStandardsTestVectors) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE", "//4="},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << bytes;
}

TEST(PrintableLine, ControlCharactersAreShownNotObeyed) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain name.png", "plain name.png"},
        {"two\nlines", "two\\nlines"},
        {"back\rover", "back\\rover"},
        {"\x1B[2Jcleared", "\\x1B[2Jcleared"},
        {"tab\there", "tab\\x09here"},
        {"caf\xE9.bmp", "caf\xEF\xBF\xBD.bmp"},  // Latin-1 é is no UTF-8: U+FFFD
        {"caf\xC3\xA9.bmp", "caf\xC3\xA9.bmp"},  // UTF-8 é stays
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(PrintableLine(name), shown) << name;
}

TEST(ValidUtf8, KeepsWellFormedTextAndReplacesEveryOtherByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},                          // €, three bytes
        {"\xF0\x9F\x94\xAC", "\xF0\x9F\x94\xAC"},                  // 🔬, four bytes
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a cut sequence
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ValidUtf8(bytes), text);
}

}  // namespace
