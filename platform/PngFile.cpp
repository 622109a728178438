#include "PngFile.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "Canvas.h"
#include "Colors.h"

namespace {

struct EncoderDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Encoder = std::unique_ptr<spng_ctx, EncoderDeleter>;

// What the encoder's output callback knows: the file, and the failure of a write, which the
// encoder itself reduces to "I/O error" and which is raised again once the encoder returns.
struct Output {
    AtomicFile* File;
    std::exception_ptr WriteFailure;
};

int WriteEncodedBytes(spng_ctx*, void* user, void* bytes, std::size_t length) {
    auto& output = *static_cast<Output*>(user);
    try {
        output.File->Write(bytes, length);
        return 0;
    } catch (...) {
        // An exception must not pass through the C encoder.
        output.WriteFailure = std::current_exception();
        return SPNG_IO_ERROR;
    }
}

// Encodes rows one at a time, so a large pane needs one row of RGB bytes, not a second copy of
// the whole picture. `fillRow(y, row)` writes row y's RGB bytes.
void EncodeRows(int width, int height, const std::string& path, FileSync sync,
                const std::function<void(int, std::uint8_t*)>& fillRow) {
    AtomicFile file(path, sync);
    Output output{&file, nullptr};
    Encoder encoder(spng_ctx_new(SPNG_CTX_ENCODER));
    // Out of memory is the only reason an encoder cannot be made.
    if (!encoder) file.Fail(ENOMEM);
    // Every failure of the encoder other than a failed write is a picture it refuses; EINVAL
    // ("Invalid argument") names that best among the system's descriptions.
    const auto check = [&](int result) {
        if (output.WriteFailure) std::rethrow_exception(output.WriteFailure);
        // SPNG_EOI is the encoder's "last row done".
        if (result != 0 && result != SPNG_EOI) file.Fail(EINVAL);
    };
    check(spng_set_png_stream(encoder.get(), WriteEncodedBytes, &output));
    // Pane pictures are a few flat colours in long runs: without row filters and with
    // run-length matching, deflate is about six times as fast as with its defaults (every filter
    // tried on every row) and the files come out smaller, not larger (measured on lesion panes).
    check(spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE));
    check(spng_set_option(encoder.get(), SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE));
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    header.bit_depth = 8;
    check(spng_set_ihdr(encoder.get(), &header));
    check(spng_encode_image(encoder.get(), nullptr, 0, SPNG_FMT_PNG,
                            SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    std::vector<std::uint8_t> row(RgbPicture::kBytesPerPixel * static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        fillRow(y, row.data());
        check(spng_encode_row(encoder.get(), row.data(), row.size()));
    }
    encoder.reset();
    file.Commit();
}

}  // namespace

void WritePng(const TCanvas& canvas, const std::string& path, FileSync sync) {
    EncodeRows(canvas.Width(), canvas.Height(), path, sync, [&](int y, std::uint8_t* row) {
        const TColor* pixel = canvas.Row(y);
        for (int x = 0; x < canvas.Width(); ++x, ++pixel, row += RgbPicture::kBytesPerPixel) {
            // 0xFFRRGGBB: red in bits 16-23, green in 8-15, blue in 0-7.
            row[0] = static_cast<std::uint8_t>(*pixel >> 16);
            row[1] = static_cast<std::uint8_t>(*pixel >> 8);
            row[2] = static_cast<std::uint8_t>(*pixel);
        }
    });
}

void WritePng(const RgbPicture& picture, const std::string& path, FileSync sync) {
    EncodeRows(picture.Width, picture.Height, path, sync, [&](int y, std::uint8_t* row) {
        std::copy_n(picture.Row(y), picture.RowBytes(), row);
    });
}
