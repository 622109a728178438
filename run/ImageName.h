#pragma once

#include <string>

// The name a mask is logged under: its file name without the folder, cut to at most 30 bytes
// but never inside a UTF-8 character, with control characters (CR, LF, tab, ...) shown as "?"
// so that a name cannot break or forge a line of the log.
std::string ImageNameOf(const std::string& path);
