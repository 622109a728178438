// libjpeg's functions the JPEG decoder calls, loaded on first use (see LazyLibrary.h).
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "LazyLibrary.h"

namespace {
// Gives the JPEG decoder libjpeg's functions under their own names, so its calls arrive here and
// go on with unchanged arguments to addresses found through this one object. The first call opens
// the library; if that fails, the call throws std::runtime_error.
LazyLibrary library(KORVANE_LIBJPEG_SONAME);
}  // namespace

struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* errors) {
    return KORVANE_LAZY(library, jpeg_std_error)(errors);
}
// Callers come here through the jpeg_create_decompress macro, which fills in version and size from
// the header; libjpeg compares both with its own, so they must pass untouched.
void jpeg_CreateDecompress(j_decompress_ptr decompress, int version, size_t size) {
    KORVANE_LAZY(library, jpeg_CreateDecompress)(decompress, version, size);
}
void jpeg_destroy_decompress(j_decompress_ptr decompress) {
    KORVANE_LAZY(library, jpeg_destroy_decompress)(decompress);
}
void jpeg_mem_src(j_decompress_ptr decompress, const unsigned char* bytes, unsigned long size) {
    KORVANE_LAZY(library, jpeg_mem_src)(decompress, bytes, size);
}
int jpeg_read_header(j_decompress_ptr decompress, boolean requireImage) {
    return KORVANE_LAZY(library, jpeg_read_header)(decompress, requireImage);
}
boolean jpeg_start_decompress(j_decompress_ptr decompress) {
    return KORVANE_LAZY(library, jpeg_start_decompress)(decompress);
}
JDIMENSION jpeg_read_scanlines(j_decompress_ptr decompress, JSAMPARRAY rows, JDIMENSION count) {
    return KORVANE_LAZY(library, jpeg_read_scanlines)(decompress, rows, count);
}
