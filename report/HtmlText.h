#pragma once

#include <string>
#include <string_view>

// Texts made safe for a web page built from names nobody checked.

// The bytes as UTF-8: every byte that does not begin a well-formed UTF-8 character (an overlong
// form, a surrogate, a value above U+10FFFF or a cut sequence) becomes U+FFFD, and so does
// every control character but tab and line feed, which a page cannot show either.
std::string ValidUtf8(std::string_view bytes);

// The text for an HTML text node or a quoted attribute value: ValidUtf8 with `&`, `<`, `>`, `"`
// and `'` as character references, so no name can open or close an element or an attribute.
std::string HtmlEscaped(std::string_view text);

// A relative path as a URL path: every byte but ASCII letters, digits, `-`, `.`, `_`, `~` and
// `/` percent-encoded, so a colon never makes a scheme ("javascript:x" stays a file name) and
// no byte can end the attribute the path stands in.
std::string PercentEncodedPath(std::string_view path);
