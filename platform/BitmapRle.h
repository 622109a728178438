#pragma once

#include <cstdint>
#include <vector>

class ByteSource;

// Expands the run-length encoded pixel data of a BMP file (4 or 8 bits per index, rows
// bottom-up) that start at the given offset into one colour index per pixel. Only the top
// rowsKept rows of the image are kept; they are the last rows of the stream, so the stream is
// read to its end-of-bitmap code, the end of its rows or the end of the file, whichever comes
// first; of each row only the first columnsKept pixels are kept, so a header's claimed width
// costs nothing. The result holds rowsKept rows of columnsKept bytes, the lowest kept row first.
// Pixels the stream skips (with an end-of-line, delta or end-of-bitmap code) keep index 0. Raises
// EInvalidGraphic for a run or delta that leaves the image.
std::vector<std::uint8_t> ExpandRunLengths(const ByteSource& source, std::uint64_t start,
                                           unsigned bitsPerIndex, int width, int height,
                                           int rowsKept, int columnsKept);
