/*
 * Decodes a PNG file row by row with libspng alone and keeps no image. The whole file is read into
 * memory first, then every row is decoded into the same buffer. The return value is the byte sum
 * of the last decoded row, so the result depends on the decoding.
 */
#include "BareSpngDecode.h"

#include <spng.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// Lets the unique_ptr free the context on every way out, also when Check throws.
struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void Check(int error) {
    if (error != 0) throw std::runtime_error(std::string("PNG: ") + spng_strerror(error));
}

}  // namespace

std::uint64_t DecodePngRowsOnly(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    // As the mask decoder does: the chunks' CRC-32 covers the compressed bytes, so the deflate
    // stream's Adler-32 is not checked.
    const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) throw std::runtime_error("PNG: cannot create a decoder");
    Check(spng_set_png_buffer(context.get(), bytes.data(), bytes.size()));
    spng_ihdr header{};
    Check(spng_get_ihdr(context.get(), &header));
    std::size_t imageBytes = 0;
    Check(spng_decoded_image_size(context.get(), SPNG_FMT_PNG, &imageBytes));
    // With no output buffer, the progressive flag only sets up decoding; the rows come from
    // spng_decode_row below.
    Check(spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE));
    std::vector<std::uint8_t> row(imageBytes / header.height);
    int status = 0;
    do {
        status = spng_decode_row(context.get(), row.data(), row.size());
    } while (status == 0);
    // SPNG_EOI comes back with the final row and is the normal end, so only other codes throw.
    if (status != SPNG_EOI) Check(status);
    return std::accumulate(row.begin(), row.end(), std::uint64_t{0});
}
