// libspng's functions the decoders and the picture writer call, loaded on first use (see
// LazyLibrary.h).
#include <spng.h>

#include "LazyLibrary.h"

namespace {
// Passes calls for both decoding and encoding on to libspng. Each function keeps the address it
// looked up in a static of its own, so the search by name succeeds once and later calls go
// straight through the pointer. Nothing closes the library, so these addresses stay valid.
// Failures take two forms: libspng's own errors come back as return values, while a library or
// function that cannot be found throws std::runtime_error.
LazyLibrary library(KORVANE_SPNG_SONAME);
}  // namespace

// The flags decide whether the context decodes or encodes; the functions below forward either kind
// and leave libspng to refuse a wrong one.
spng_ctx* spng_ctx_new(int flags) {
    return KORVANE_LAZY(library, spng_ctx_new)(flags);
}
void spng_ctx_free(spng_ctx* context) {
    KORVANE_LAZY(library, spng_ctx_free)(context);
}
int spng_set_png_stream(spng_ctx* context, spng_rw_fn* function, void* user) {
    return KORVANE_LAZY(library, spng_set_png_stream)(context, function, user);
}
int spng_set_image_limits(spng_ctx* context, uint32_t width, uint32_t height) {
    return KORVANE_LAZY(library, spng_set_image_limits)(context, width, height);
}
int spng_set_chunk_limits(spng_ctx* context, size_t chunkSize, size_t cacheSize) {
    return KORVANE_LAZY(library, spng_set_chunk_limits)(context, chunkSize, cacheSize);
}
int spng_set_option(spng_ctx* context, enum spng_option option, int value) {
    return KORVANE_LAZY(library, spng_set_option)(context, option, value);
}
int spng_decoded_image_size(spng_ctx* context, int format, size_t* length) {
    return KORVANE_LAZY(library, spng_decoded_image_size)(context, format, length);
}
int spng_decode_image(spng_ctx* context, void* out, size_t length, int format, int flags) {
    return KORVANE_LAZY(library, spng_decode_image)(context, out, length, format, flags);
}
// Works only after spng_decode_image has begun progressive decoding. The last row comes back with
// SPNG_EOI rather than 0, so not every non-zero result is a failure.
int spng_decode_row(spng_ctx* context, void* out, size_t length) {
    return KORVANE_LAZY(library, spng_decode_row)(context, out, length);
}
int spng_get_row_info(spng_ctx* context, struct spng_row_info* info) {
    return KORVANE_LAZY(library, spng_get_row_info)(context, info);
}
int spng_encode_image(spng_ctx* context, const void* image, size_t length, int format, int flags) {
    return KORVANE_LAZY(library, spng_encode_image)(context, image, length, format, flags);
}
int spng_encode_row(spng_ctx* context, const void* row, size_t length) {
    return KORVANE_LAZY(library, spng_encode_row)(context, row, length);
}
int spng_get_ihdr(spng_ctx* context, struct spng_ihdr* header) {
    return KORVANE_LAZY(library, spng_get_ihdr)(context, header);
}
int spng_get_plte(spng_ctx* context, struct spng_plte* palette) {
    return KORVANE_LAZY(library, spng_get_plte)(context, palette);
}
int spng_get_trns(spng_ctx* context, struct spng_trns* transparency) {
    return KORVANE_LAZY(library, spng_get_trns)(context, transparency);
}
int spng_set_ihdr(spng_ctx* context, struct spng_ihdr* header) {
    return KORVANE_LAZY(library, spng_set_ihdr)(context, header);
}
int spng_set_plte(spng_ctx* context, struct spng_plte* palette) {
    return KORVANE_LAZY(library, spng_set_plte)(context, palette);
}
const char* spng_strerror(int error) {
    return KORVANE_LAZY(library, spng_strerror)(error);
}
