#include "TiffFile.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "Exceptions.h"

namespace {

int CollectError(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
    auto* messages = static_cast<TiffMessages*>(user);
    if (!messages->Error.empty()) return 1;
    // Long enough for any of libtiff's messages with a file name in it.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    messages->Error = text;
    if (module && *module) messages->Error = std::string(module) + ": " + messages->Error;
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff reports a few things before a file's own handlers exist or without a file; those must
// not print either.
void SilenceGlobalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    return static_cast<tmsize_t>(
        static_cast<SourceReader*>(handle)->Read(buffer, static_cast<std::size_t>(size)));
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* reader = static_cast<SourceReader*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = reader->Position();
    if (whence == SEEK_END) base = reader->Size();
    reader->Seek(base + offset);
    return reader->Position();
}
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t handle) {
    return static_cast<SourceReader*>(handle)->Size();
}
// A file held in memory is offered to libtiff as mapped: it then reads strips and tiles in
// place, and its RGBA reading of uncompressed one-sample tiles works (read through the procedures
// above, libtiff 4.5 refuses them with "Invalid tile byte count").
int MapProc(thandle_t handle, void** base, toff_t* size) {
    const auto* reader = static_cast<SourceReader*>(handle);
    const std::uint8_t* bytes = reader->InMemory();
    if (!bytes) return 0;
    *base = const_cast<std::uint8_t*>(bytes);
    *size = reader->Size();
    return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

Tiff::Tiff(const ByteSource& source) : reader_(source) {
    SilenceGlobalHandlers();
    const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), CollectError, &messages_);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
    file_.reset(TIFFClientOpenExt("mask", "r", &reader_, ReadProc, WriteProc, SeekProc, CloseProc,
                                  SizeProc, MapProc, UnmapProc, options.get()));
    if (!file_) Fail("not a readable TIFF file");
}

void Tiff::Fail(const std::string& fallback) const {
    throw Exception("TIFF: " + (messages_.Error.empty() ? fallback : messages_.Error));
}
