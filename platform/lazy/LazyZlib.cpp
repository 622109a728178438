// zlib's functions the picture writer calls, loaded on first use (see LazyLibrary.h): a batch
// that writes no picture never loads it.
#include <zlib.h>

#include "LazyLibrary.h"

namespace {
LazyLibrary library(KORVANE_ZLIB_SONAME);
}  // namespace

uLong crc32_z(uLong crc, const Bytef* bytes, z_size_t count) {
    return KORVANE_LAZY(library, crc32_z)(crc, bytes, count);
}
