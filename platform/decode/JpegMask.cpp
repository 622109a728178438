#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <exception>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "DecodeLimits.h"
#include "Decoders.h"
#include "Limits.h"  // kMaxJpegScans, kMaxJpegMemoryBytes
#include "SampleRows.h"

namespace {

// libjpeg reports errors by calling error_exit, which must not return; it jumps back to the
// decoding function, which then raises the message as an exception in C++ frames only.
struct ErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    // Set when the file is refused for its cost rather than its data.
    bool TooManyScans = false;
    bool TooMuchMemory = false;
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

// Called between pieces of input while libjpeg reads a file of several scans: a file of more
// scans than the decoder reads is stopped at the first scan past the limit.
struct ScanCounter {
    jpeg_progress_mgr Base;
    ErrorManager* Errors;
};

void CountScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= kMaxJpegScans) return;
    auto* errors = reinterpret_cast<ScanCounter*>(info->progress)->Errors;
    errors->TooManyScans = true;
    std::longjmp(errors->Jump, 1);
}

// What the C side hands back: the image's size and its rows, one by one, through a callback.
struct RowCallbacks {
    void (*Begin)(void* user, int width, int height, int channels);
    // False once no more rows are needed.
    bool (*Row)(void* user, int y, const std::uint8_t* samples);
    void* User;
};

// Decodes with libjpeg; no C++ object with a destructor lives in this frame, so a jump back
// from libjpeg skips nothing. False on an error, whose text is then in errors.Message.
bool DecodeRows(const std::uint8_t* data, std::size_t size, const RowCallbacks& sink,
                ErrorManager& errors) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = ExitOnError;
    errors.Base.emit_message = WarningsAreErrors;
    ScanCounter counter{};
    counter.Base.progress_monitor = CountScans;
    counter.Errors = &errors;
    if (setjmp(errors.Jump)) {
        // Past the memory limit libjpeg would have spilled the coefficients to a file, which
        // this build of it cannot: the image needs more than the decoder takes.
        errors.TooMuchMemory = errors.Base.msg_code == JERR_NO_BACKING_STORE;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegMemoryBytes;
    info.progress = &counter.Base;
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

// Hands libjpeg's rows to the sink; an exception (the sink's, or a size refused) is kept and
// stops the decoding, so that it never passes through libjpeg's frames.
struct SinkFeeder {
    RowSink* Sink;
    int LimitWidth;
    int LimitHeight;
    int KeptHeight = 0;
    std::exception_ptr Failure;
    int Width = 0;
    int Height = 0;
};

void Begin(void* user, int width, int height, int channels) {
    auto* feeder = static_cast<SinkFeeder*>(user);
    feeder->Width = width;
    feeder->Height = height;
    try {
        CheckDecodedSize("JPEG", static_cast<std::uint64_t>(width),
                         static_cast<std::uint64_t>(height));
        const ImageExtent extent{width, height, KeptSide(width, feeder->LimitWidth),
                                 KeptSide(height, feeder->LimitHeight)};
        SampleFormat format;
        format.Kind = channels == 1 ? SampleKind::Grey : SampleKind::Rgb;
        format.Bits = 8;
        feeder->Sink->Begin(extent, format);
        feeder->KeptHeight = extent.KeptHeight;
    } catch (...) {
        feeder->Failure = std::current_exception();
    }
}

bool Row(void* user, int y, const std::uint8_t* samples) {
    auto* feeder = static_cast<SinkFeeder*>(user);
    if (feeder->Failure || y >= feeder->KeptHeight) return false;
    try {
        feeder->Sink->Row(SampleRow{y, samples, 0, 1});
    } catch (...) {
        feeder->Failure = std::current_exception();
        return false;
    }
    return y + 1 < feeder->KeptHeight;
}

}  // namespace

void DecodeJpegImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    std::vector<std::uint8_t> copy;
    const std::uint8_t* data = source.InMemory();
    if (!data) {
        copy.resize(static_cast<std::size_t>(source.Size()));
        source.ReadAt(0, copy.data(), copy.size());
        data = copy.data();
    }
    SinkFeeder feeder{&sink, limitWidth, limitHeight, 0, nullptr, 0, 0};
    ErrorManager errors{};
    const bool decoded = DecodeRows(data, static_cast<std::size_t>(source.Size()),
                                    RowCallbacks{Begin, Row, &feeder}, errors);
    if (feeder.Failure) std::rethrow_exception(feeder.Failure);
    if (errors.TooManyScans) {
        throw EImageTooLarge("JPEG: more than " + std::to_string(kMaxJpegScans) +
                             " scans, more than the decoder reads (a progressive image has "
                             "about 10)");
    }
    if (errors.TooMuchMemory) {
        throw EImageTooLarge("JPEG: image of " + std::to_string(feeder.Width) + " x " +
                             std::to_string(feeder.Height) +
                             " pixels needs more memory to decode than the decoder takes (" +
                             std::to_string(kMaxJpegMemoryBytes >> 20) + " MiB)");
    }
    if (!decoded) throw Exception(std::string("JPEG: ") + errors.Message);
    sink.End();
}
