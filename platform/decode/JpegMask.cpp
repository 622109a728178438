#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <vector>

#include "ByteSource.h"
#include "DecodeLimits.h"
#include "Decoders.h"
#include "PlaneRow.h"

namespace {

// The most memory libjpeg may take for one file (progressive files keep every coefficient):
// enough for the largest image the decoders take in grey, a refusal rather than gigabytes for
// a hostile header.
constexpr long kMaxJpegMemory = 512L << 20;

// libjpeg reports errors by calling error_exit, which must not return; it jumps back to the
// decoding function, which then raises the message as an exception in C++ frames only.
struct ErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ExitOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Damaged data is only a warning to libjpeg, which then fills the rest with grey: a wrong mask.
// Such warnings fail the file; stray bytes between markers (common and harmless) do not.
void WarningsAreErrors(j_common_ptr info, int level) {
    if (level >= 0 || info->err->msg_code == JWRN_EXTRANEOUS_DATA) return;
    ExitOnError(info);
}

// What the C side hands back: the image's size and its rows, one by one, through a callback.
struct RowSink {
    void (*Begin)(void* user, int width, int height, int channels);
    // False once no more rows are needed.
    bool (*Row)(void* user, int y, const std::uint8_t* samples);
    void* User;
};

// Decodes with libjpeg; no C++ object with a destructor lives in this frame, so a jump back
// from libjpeg skips nothing. False on an error, whose text is then in errors.Message.
bool DecodeRows(const std::uint8_t* data, std::size_t size, const RowSink& sink,
                ErrorManager& errors) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = ExitOnError;
    errors.Base.emit_message = WarningsAreErrors;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegMemory;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        std::snprintf(errors.Message, sizeof errors.Message, "CMYK images are not read");
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_RGB;
    sink.Begin(sink.User, static_cast<int>(info.image_width), static_cast<int>(info.image_height),
               info.num_components == 1 ? 1 : 3);
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        if (!sink.Row(sink.User, y, row[0])) break;
    }
    // Stopping early is no error: the rows needed are read.
    jpeg_destroy_decompress(&info);
    return true;
}

struct PlaneFiller {
    const ColourTest* Test;
    int LimitWidth;
    int LimitHeight;
    DecodedMask Mask;
    int Channels = 1;
    std::string SizeError;
};

void Begin(void* user, int width, int height, int channels) {
    auto* filler = static_cast<PlaneFiller*>(user);
    filler->Mask.Width = width;
    filler->Mask.Height = height;
    filler->Channels = channels;
}

bool Row(void* user, int y, const std::uint8_t* samples) {
    auto* filler = static_cast<PlaneFiller*>(user);
    if (y >= filler->Mask.Plane.Height()) return false;
    const ColourTest& test = *filler->Test;
    if (filler->Channels == 1) {
        FillPlaneRow(filler->Mask.Plane, y, [&](int x) { return test.Grey(samples[x]); });
    } else {
        FillPlaneRow(filler->Mask.Plane, y, [&](int x) {
            const std::uint8_t* pixel = samples + 3 * static_cast<std::size_t>(x);
            return test.Rgb(pixel[0], pixel[1], pixel[2]);
        });
    }
    return y + 1 < filler->Mask.Plane.Height();
}

}  // namespace

DecodedMask DecodeJpegMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                           int limitHeight) {
    std::vector<std::uint8_t> copy;
    const std::uint8_t* data = source.InMemory();
    if (!data) {
        copy.resize(static_cast<std::size_t>(source.Size()));
        source.ReadAt(0, copy.data(), copy.size());
        data = copy.data();
    }
    const ColourTest test(rule);
    PlaneFiller filler{&test, limitWidth, limitHeight, {}, 1, {}};
    // The size is checked, and the plane made, between the header and the first row.
    const RowSink sink{[](void* user, int width, int height, int channels) {
                           auto* f = static_cast<PlaneFiller*>(user);
                           Begin(user, width, height, channels);
                           try {
                               CheckDecodedSize("JPEG", static_cast<std::uint64_t>(width),
                                                static_cast<std::uint64_t>(height));
                               f->Mask.Plane =
                                   ObjectPlane(std::min(width, std::max(f->LimitWidth, 0)),
                                               std::min(height, std::max(f->LimitHeight, 0)));
                           } catch (const Exception& error) {
                               f->SizeError = error.what();
                               f->Mask.Plane = ObjectPlane();
                           }
                       },
                       Row, &filler};
    ErrorManager errors{};
    const bool decoded = DecodeRows(data, static_cast<std::size_t>(source.Size()), sink, errors);
    if (!filler.SizeError.empty()) throw EImageTooLarge(filler.SizeError);
    if (!decoded) throw Exception(std::string("JPEG: ") + errors.Message);
    return std::move(filler.Mask);
}
