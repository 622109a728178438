// libtiff's functions the decoders call, loaded on first use (see LazyLibrary.h).
#include <tiffio.h>

#include <cstdarg>

#include "LazyLibrary.h"

namespace {
// Lets callers use libtiff as if it were linked: they reach these definitions under the names
// tiffio.h declares, and each passes its arguments to the library's code at an address kept from
// its first successful lookup. All share this one object, so the first call opens the library for
// the rest. A failed open is not tried again; every later call raises the same std::runtime_error.
LazyLibrary library(KORVANE_LIBTIFF_SONAME);
}  // namespace

TIFF* TIFFClientOpenExt(const char* name, const char* mode, thandle_t handle,
                        TIFFReadWriteProc read, TIFFReadWriteProc write, TIFFSeekProc seek,
                        TIFFCloseProc close, TIFFSizeProc size, TIFFMapFileProc map,
                        TIFFUnmapFileProc unmap, TIFFOpenOptions* options) {
    // The name is looked up through the library's own handle, so it yields libtiff's function and
    // not this one, which would call itself without end.
    return KORVANE_LAZY(library, TIFFClientOpenExt)(name, mode, handle, read, write, seek, close,
                                                    size, map, unmap, options);
}
void TIFFClose(TIFF* file) {
    KORVANE_LAZY(library, TIFFClose)(file);
}
// The variable arguments go on as a va_list to the library's own form of each.
int TIFFGetField(TIFF* file, uint32_t tag, ...) {
    // The lookup can throw, so it comes before va_start; no va_list is then left without its
    // va_end.
    const auto get = KORVANE_LAZY(library, TIFFVGetField);
    va_list arguments;
    va_start(arguments, tag);
    // The library takes the output pointers from the list by the types it expects for the tag;
    // nothing here checks them, so a wrong pointer type at the caller can overwrite memory.
    const int found = get(file, tag, arguments);
    va_end(arguments);
    return found;
}
int TIFFGetFieldDefaulted(TIFF* file, uint32_t tag, ...) {
    const auto get = KORVANE_LAZY(library, TIFFVGetFieldDefaulted);
    va_list arguments;
    va_start(arguments, tag);
    const int found = get(file, tag, arguments);
    va_end(arguments);
    return found;
}
int TIFFReadDirectory(TIFF* file) {
    return KORVANE_LAZY(library, TIFFReadDirectory)(file);
}
int TIFFSetDirectory(TIFF* file, tdir_t index) {
    return KORVANE_LAZY(library, TIFFSetDirectory)(file, index);
}
int TIFFIsTiled(TIFF* file) {
    return KORVANE_LAZY(library, TIFFIsTiled)(file);
}
TIFFOpenOptions* TIFFOpenOptionsAlloc() {
    return KORVANE_LAZY(library, TIFFOpenOptionsAlloc)();
}
// Options from TIFFOpenOptionsAlloc come back to the same loaded library that allocated them.
void TIFFOpenOptionsFree(TIFFOpenOptions* options) {
    KORVANE_LAZY(library, TIFFOpenOptionsFree)(options);
}
void TIFFOpenOptionsSetMaxSingleMemAlloc(TIFFOpenOptions* options, tmsize_t largest) {
    KORVANE_LAZY(library, TIFFOpenOptionsSetMaxSingleMemAlloc)(options, largest);
}
void TIFFOpenOptionsSetErrorHandlerExtR(TIFFOpenOptions* options, TIFFErrorHandlerExtR handler,
                                        void* user) {
    KORVANE_LAZY(library, TIFFOpenOptionsSetErrorHandlerExtR)(options, handler, user);
}
void TIFFOpenOptionsSetWarningHandlerExtR(TIFFOpenOptions* options, TIFFErrorHandlerExtR handler,
                                          void* user) {
    KORVANE_LAZY(library, TIFFOpenOptionsSetWarningHandlerExtR)(options, handler, user);
}
int TIFFRGBAImageOK(TIFF* file, char message[1024]) {
    return KORVANE_LAZY(library, TIFFRGBAImageOK)(file, message);
}
int TIFFRGBAImageBegin(TIFFRGBAImage* image, TIFF* file, int stop, char message[1024]) {
    return KORVANE_LAZY(library, TIFFRGBAImageBegin)(image, file, stop, message);
}
int TIFFRGBAImageGet(TIFFRGBAImage* image, uint32_t* raster, uint32_t width, uint32_t height) {
    return KORVANE_LAZY(library, TIFFRGBAImageGet)(image, raster, width, height);
}
void TIFFRGBAImageEnd(TIFFRGBAImage* image) {
    KORVANE_LAZY(library, TIFFRGBAImageEnd)(image);
}
int TIFFReadScanline(TIFF* file, void* buffer, uint32_t row, uint16_t sample) {
    return KORVANE_LAZY(library, TIFFReadScanline)(file, buffer, row, sample);
}
// x and y are pixel coordinates inside the wanted tile, not tile indices: with tiles 256 wide, x =
// 300 selects the second column. The buffer must hold TIFFTileSize bytes.
tmsize_t TIFFReadTile(TIFF* file, void* buffer, uint32_t x, uint32_t y, uint32_t z,
                      uint16_t sample) {
    return KORVANE_LAZY(library, TIFFReadTile)(file, buffer, x, y, z, sample);
}
tmsize_t TIFFScanlineSize(TIFF* file) {
    return KORVANE_LAZY(library, TIFFScanlineSize)(file);
}
tmsize_t TIFFTileRowSize(TIFF* file) {
    return KORVANE_LAZY(library, TIFFTileRowSize)(file);
}
tmsize_t TIFFTileSize(TIFF* file) {
    return KORVANE_LAZY(library, TIFFTileSize)(file);
}
// Installing a handler is itself a call into the library, so it loads libtiff even if no file is
// opened afterwards.
TIFFErrorHandler TIFFSetErrorHandler(TIFFErrorHandler handler) {
    return KORVANE_LAZY(library, TIFFSetErrorHandler)(handler);
}
TIFFErrorHandler TIFFSetWarningHandler(TIFFErrorHandler handler) {
    return KORVANE_LAZY(library, TIFFSetWarningHandler)(handler);
}
