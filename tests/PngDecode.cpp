/*
 * Reads back what is on disk, so that tests can compare pixels, storage format and folder
 * contents. Both PNG functions load the whole file and let a libspng context read from that
 * memory, so the bytes are declared before the decoder and outlive it. A libspng failure becomes a
 * return value, an empty picture or a fixed text.
 */
#include "PngDecode.h"

#include <spng.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "MaskFixtures.h"

RgbPicture DecodePngFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> decoder(spng_ctx_new(0), spng_ctx_free);
    if (!decoder || spng_set_png_buffer(decoder.get(), bytes.data(), bytes.size()) != 0) return {};
    spng_ihdr header{};
    std::size_t size = 0;
    if (spng_get_ihdr(decoder.get(), &header) != 0 ||
        spng_decoded_image_size(decoder.get(), SPNG_FMT_RGB8, &size) != 0) {
        return {};
    }
    RgbPicture picture(static_cast<int>(header.width), static_cast<int>(header.height));
    // libspng writes straight into the picture's own buffer, so both sizes must agree first: 3 x 2
    // pixels take 18 bytes.
    if (size != picture.Bytes.size() ||
        spng_decode_image(decoder.get(), picture.Bytes.data(), size, SPNG_FMT_RGB8, 0) != 0) {
        return {};
    }
    return picture;
}

std::string PngPixelFormat(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> decoder(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr header{};
    // Only the header is read, so damaged pixel data further on does not change the answer.
    if (!decoder || spng_set_png_buffer(decoder.get(), bytes.data(), bytes.size()) != 0 ||
        spng_get_ihdr(decoder.get(), &header) != 0) {
        return "not a PNG";
    }
    const std::string type = header.color_type == SPNG_COLOR_TYPE_INDEXED     ? "palette"
                             : header.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? "RGB"
                                                                              : "other";
    return type + " " + std::to_string(header.bit_depth) + "-bit";
}

std::string FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order; sorting lets tests compare with a fixed text.
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
    return listing;
}
