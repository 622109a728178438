/*
 * Prepares names and paths with arbitrary bytes for an HTML page. HtmlEscaped runs its input
 * through ShowableText before escaping, while PercentEncodedPath works on the raw bytes, so a link
 * keeps even bytes that are not valid UTF-8.
 */
#include "HtmlText.h"

#include <cstdint>

#include "TextSafety.h"

namespace {

const std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsShowableControl(char c) {
    return c == '\t' || c == '\n';
}

}  // namespace

std::string ShowableText(std::string_view bytes) {
    const std::string valid = ValidUtf8(bytes);
    std::string text;
    text.reserve(valid.size());
    // Going byte by byte is enough: in UTF-8 every byte of a multibyte character is 0x80 or above,
    // so none passes for a control.
    for (const char c : valid) {
        // C0 controls and DEL; tab and line feed are the ones a page shows as white space.
        const bool control =
            (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F) && !IsShowableControl(c);
        if (control) {
            text += kReplacementCharacter;
        } else {
            text += c;
        }
    }
    return text;
}

std::string HtmlEscaped(std::string_view text) {
    const std::string valid = ShowableText(text);
    std::string escaped;
    escaped.reserve(valid.size());
    // One pass, so the ampersands it adds are not escaped again: `<` becomes `&lt;`, not
    // `&amp;lt;`.
    for (const char c : valid) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string PercentEncodedPath(std::string_view path) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '/';
        // `%` is not kept, so a name holding "%41" becomes "%2541" and decodes to itself, not to
        // "A".
        if (kept) {
            encoded += c;
        } else {
            // Unsigned first, as a negative char would index before the digits; 0xE9 gives 14 and
            // 9, hence "%E9".
            const auto byte = static_cast<std::uint8_t>(c);
            encoded += '%';
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 0x0F];
        }
    }
    return encoded;
}
