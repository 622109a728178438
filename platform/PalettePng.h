#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Colors.h"

// A PNG file of palette indexes, compressed by what pane pictures are made of: long runs of one
// index and rows the same as the row above. A general compressor looks for matches at every byte
// of every row; this one finds a row's runs a word at a time, writes each run as one byte and a
// copy of it, and a row equal to the one above as one copy of that row. The stream is standard
// deflate (fixed codes, one block), so any PNG reader reads the same pixels; the files are about
// as small as a general compressor's on such pictures, larger on noise.
class PalettePngWriter {
  public:
    // Receives the file's bytes in order, a piece at a time.
    using Sink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

    // A picture of width × height pixels (both at least 1), each an index of `bits` (1, 2, 4 or 8)
    // into `palette` (1 to 256 colours 0xFFRRGGBB). Nothing reaches the sink before AddRow.
    PalettePngWriter(int width, int height, int bits, std::span<const TColor> palette, Sink sink);
    PalettePngWriter(const PalettePngWriter&) = delete;
    PalettePngWriter& operator=(const PalettePngWriter&) = delete;

    // The next row, top first: (width × bits + 7) / 8 bytes, leftmost pixel in the high bits.
    void AddRow(const std::uint8_t* indexes);
    // The next row, the same as the row before (not the first row).
    void AddRepeatedRow();
    // After the last row: hands the rest of the file to the sink.
    void Finish();

    std::size_t RowBytes() const { return rowBytes_; }

  private:
    // Makes room for `bytes` more bytes of the compressed stream: Put writes without checking.
    void Room(std::size_t bytes);
    // Ends the stream's room at its last byte, before bytes are appended past it.
    void SettleStream();
    void Put(std::uint32_t bits, int count);
    void PutLiteral(unsigned byte);
    void PutCopy(std::size_t length, std::size_t distance);
    void PutRun(unsigned byte, std::size_t count);
    void PutRepeatedRows();
    void AddRowToChecksum();
    void EndDataChunk();
    void StartDataChunk();
    void Deliver();

    std::size_t rowBytes_;
    Sink sink_;
    std::vector<std::uint8_t> out_;  // bytes not yet handed to the sink, and room past them
    std::size_t streamEnd_ = 0;      // where the compressed stream's next whole bytes go in out_
    std::size_t chunkStart_ = 0;     // where the open data chunk's length goes in out_
    std::vector<std::uint8_t> previous_;  // the row above
    bool havePrevious_ = false;
    std::size_t repeatedBytes_ = 0;  // rows equal to the one above, not yet written
    // The checksum of the uncompressed rows so far (filter bytes included), and the same sums
    // over the row above alone, for adding a repeated row at once.
    std::uint32_t sum_ = 1, weightedSum_ = 0;
    std::uint32_t rowSum_ = 0, rowWeightedSum_ = 0;
    std::uint64_t bits_ = 0;  // bits not yet whole bytes, the first in the lowest bit
    int bitCount_ = 0;
};

// The whole file at once, in memory, of a picture held as one byte an index (width × height
// of them, rows top first, each below palette.size() ≤ 256), stored with the fewest bits a pixel.
std::string PalettePngBytes(int width, int height, std::span<const TColor> palette,
                            const std::uint8_t* indexes);
