#pragma once

#include <string>
#include <string_view>

// Texts made safe for a web page built from names nobody checked.

// The bytes as UTF-8 a page can show: ValidUtf8 (TextSafety.h), and every control character
// but tab and line feed, which a page cannot show either, as U+FFFD too.
std::string ShowableText(std::string_view bytes);

// The text for an HTML text node or a quoted attribute value: ShowableText with `&`, `<`, `>`, `"`
// and `'` as character references, so no name can open or close an element or an attribute.
std::string HtmlEscaped(std::string_view text);

// A relative path as a URL path: every byte but ASCII letters, digits, `-`, `.`, `_`, `~` and
// `/` percent-encoded, so a colon never makes a scheme ("javascript:x" stays a file name) and
// no byte can end the attribute the path stands in.
std::string PercentEncodedPath(std::string_view path);
