#pragma once

#include <cstddef>

#include "SampleRows.h"

class ByteSource;

// One decoder per kind of file; DecodeImage chooses among them. Each delivers its rows to the
// sink as SampleRows.h describes, keeping at least the first limitWidth x limitHeight pixels.
void DecodeBmpImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight);
void DecodePngImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight);
// The TIFF decoder reads the page source.ImageIndex() names; TiffPageCount counts them.
void DecodeTiffImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight);
void DecodeJpegImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight);
// A NumPy .npy file of a 2-D integer array, as 8, 16 or 32-bit grey (64-bit elements as
// unsigned 32-bit grey, a value outside it refused).
void DecodeNpyImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight);

// How many pages a TIFF file holds, counted up to one past kMaxStackPages (Limits.h). Raises
// Exception "TIFF: ..." when libtiff cannot open it.
std::size_t TiffPageCount(const ByteSource& source);

// The kept size along one side: the limit, cut to the image.
inline int KeptSide(int imageSide, int limit) {
    return limit < 0 ? 0 : (imageSide < limit ? imageSide : limit);
}
