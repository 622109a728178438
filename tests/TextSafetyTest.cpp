// Texts made from names a user does not control, for each place they go.
#include <gtest/gtest.h>

#include <cstdio>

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

// Every control byte, each between two letters: line ends by name, the rest by number.
TEST(PrintableLine, EveryControlByteIsEscaped) {
    for (int byte = 0; byte <= 0x7F; ++byte) {
        if (byte >= 0x20 && byte < 0x7F) continue;
        const std::string raw = std::string("a") + static_cast<char>(byte) + "b";
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
        const std::string escape = byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : hex;
        EXPECT_EQ(PrintableLine(raw), "a" + escape + "b") << byte;
    }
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
