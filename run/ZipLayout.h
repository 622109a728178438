#pragma once

#include <cstdint>
#include <vector>

#include "ByteSource.h"

// Where each entry's data lie in a ZIP archive, read from its central directory (libzip does
// not tell). No archiver writes two entries whose data overlap; a ZIP bomb does, every entry
// naming the same compressed stream, so that a small archive inflates to thousands of times its
// size.

// For each entry, in the central directory's order (libzip's indexes), the index of another
// entry whose data overlap its own, or -1. An entry's data run from its local header for at
// least the header's fixed part and the compressed size, the least any real archive gives
// them. Empty when the directory cannot be read as expected (libzip tells what is wrong).
std::vector<std::int64_t> OverlappingEntries(const ByteSource& archive);
