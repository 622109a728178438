#pragma once

#include <string>
#include <string_view>

// Texts built from file names a user does not control, made safe for each place they go.

// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// The bytes in base64 (RFC 4648, with padding), to carry a name exactly beside its valid form.
std::string Base64(const std::string& bytes);

// For one line on a terminal or in a log: control characters (a newline, a carriage return, an
// escape) shown as \n, \r or \xHH, and invalid UTF-8 replaced, so a name cannot forge a line or
// move the cursor.
std::string PrintableLine(const std::string& text);
