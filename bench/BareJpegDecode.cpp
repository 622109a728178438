/*
 * Decodes a JPEG held in memory one scanline at a time over a single buffer, so that only the
 * final row is left to sum. A libjpeg failure jumps back into DecodeIntoRow, which reports it as
 * false, and DecodeJpegRowsOnly turns that into an exception.
 */
#include "BareJpegDecode.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// Base must stay first: libjpeg hands back a pointer to it, which JumpOnError casts to the whole
// struct.
struct ErrorJump {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
};

// Replaces libjpeg's default handler, which would end the process; error_exit must not return.
void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->Jump, 1);
}

// No C++ object with a destructor lives in this frame: libjpeg's error jumps back into it.
bool DecodeIntoRow(const std::vector<unsigned char>& bytes, std::vector<std::uint8_t>& last) {
    jpeg_decompress_struct info;
    ErrorJump errors;
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = JumpOnError;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_RGB;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
    // Copied before the destroy call, which frees the row with its pool; 600 RGB pixels give 1800
    // bytes.
    last.assign(row[0], row[0] + info.output_width * info.output_components);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::uint64_t DecodeJpegRowsOnly(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives no bytes, which libjpeg rejects as empty input.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> last;
    if (!DecodeIntoRow(bytes, last)) throw std::runtime_error("JPEG: cannot decode " + path);
    return std::accumulate(last.begin(), last.end(), std::uint64_t{0});
}
