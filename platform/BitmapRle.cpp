/*
 * Decodes run-length coded BMP rows into one index byte per pixel. ChunkedReader hands out the
 * stream byte by byte; RunLengthExpander moves a position (x_, row_) through the whole image but
 * stores only what falls within the kept rows and columns. A pixel past the width raises
 * EInvalidGraphic, whereas a stream that ends early just stops the work and leaves the remaining
 * indices 0. An expander serves one image: Expand runs first, then Indices moves the result out.
 */
#include "BitmapRle.h"

#include <algorithm>
#include <array>

#include "ByteSource.h"
#include "Exceptions.h"

namespace {

// Reads the stream in chunks, so a long stream costs a fixed buffer rather than its length.
class ChunkedReader {
  public:
    ChunkedReader(const ByteSource& source, std::uint64_t start) : source_(source), next_(start) {}

    // False at the end of the file.
    bool Next(std::uint8_t& byte) {
        // Both counters start at 0, so the first call fills the buffer.
        if (position_ == filled_ && !Refill()) return false;
        byte = buffer_[position_++];
        return true;
    }

  private:
    bool Refill() {
        // Tested before the subtraction below, which would wrap around for a start past the end of
        // the file.
        if (next_ >= source_.Size()) return false;
        filled_ = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer_.size(), source_.Size() - next_));
        source_.ReadAt(next_, buffer_.data(), filled_);
        next_ += filled_;
        position_ = 0;
        return true;
    }

    const ByteSource& source_;
    std::uint64_t next_;
    // 64 KiB: large enough that reading costs few system calls, small next to any image.
    std::array<std::uint8_t, 1 << 16> buffer_{};
    std::size_t filled_ = 0;
    std::size_t position_ = 0;
};

class RunLengthExpander {
  public:
    RunLengthExpander(unsigned bitsPerIndex, int width, int height, int rowsKept, int columnsKept)
        : bitsPerIndex_(bitsPerIndex),
          width_(width),
          height_(height),
          firstKeptRow_(height - rowsKept),
          columnsKept_(columnsKept),
          indices_(static_cast<std::size_t>(rowsKept) * static_cast<std::size_t>(columnsKept), 0) {}

    void Expand(ChunkedReader& stream) {
        std::uint8_t count = 0, value = 0;
        // The stream comes in pairs. A count above 0 repeats value; a count of 0 makes value a
        // code: 0 ends the line, 1 ends the bitmap, 2 moves the position, and 3 or more announces
        // that many literal indices.
        while (row_ < height_ && stream.Next(count) && stream.Next(value)) {
            if (count > 0) {
                Run(count, value);
            } else if (value == 0) {
                x_ = 0;
                ++row_;
            } else if (value == 1) {
                return;
            } else if (value == 2) {
                Delta(stream);
            } else if (!Absolute(stream, value)) {
                return;
            }
        }
    }

    std::vector<std::uint8_t> Indices() && { return std::move(indices_); }

  private:
    // Row 0 is the bottom row of the image.
    void Put(std::uint8_t index) {
        if (x_ >= width_) throw EInvalidGraphic();
        // With a height of 100 and 10 rows kept, firstKeptRow_ is 90; with 20 columns kept, row 92
        // and x 5 land at 2 * 20 + 5 = 45. The position advances whether or not the index is
        // stored.
        if (row_ >= firstKeptRow_ && x_ < columnsKept_) {
            indices_[static_cast<std::size_t>(row_ - firstKeptRow_) *
                         static_cast<std::size_t>(columnsKept_) +
                     static_cast<std::size_t>(x_)] = index;
        }
        ++x_;
    }

    // An encoded run: one index repeated, or two 4-bit indices alternating. Past the kept
    // columns or rows only the position moves.
    void Run(unsigned count, std::uint8_t value) {
        // Nothing of this run would be stored, so one width check replaces the one Put makes per
        // pixel. A run that starts in the kept columns takes the loop below, even if it ends past
        // them.
        if (row_ < firstKeptRow_ || x_ >= columnsKept_) {
            if (x_ + static_cast<int>(count) > width_) throw EInvalidGraphic();
            x_ += static_cast<int>(count);
            return;
        }
        for (unsigned i = 0; i < count; ++i) {
            if (bitsPerIndex_ == 8) {
                Put(value);
            } else {
                // A count of 3 with the value 0x12 gives 1, 2, 1.
                Put(static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F));
            }
        }
    }

    void Delta(ChunkedReader& stream) {
        std::uint8_t right = 0, up = 0;
        // The end of the file needs no report here: the next read in Expand fails too and ends its
        // loop.
        if (!stream.Next(right) || !stream.Next(up)) return;
        x_ += right;
        row_ += up;
        // x_ may equal width_, as nothing is written yet. A row_ past the top row ends the loop in
        // Expand.
        if (x_ > width_) throw EInvalidGraphic();
    }

    // Literal indices, padded to a whole number of 16-bit words. False at the end of the file.
    bool Absolute(ChunkedReader& stream, unsigned count) {
        const unsigned bytes = bitsPerIndex_ == 8 ? count : (count + 1) / 2;
        std::uint8_t byte = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            if (!stream.Next(byte)) return false;
            if (bitsPerIndex_ == 8) {
                Put(byte);
                continue;
            }
            Put(static_cast<std::uint8_t>(byte >> 4));
            // Five 4-bit indices take 3 bytes: the low half of the third is dropped, and a padding
            // byte is then read to make the length even.
            if (2 * i + 1 < count) Put(static_cast<std::uint8_t>(byte & 0x0F));
        }
        if (bytes % 2 == 1 && !stream.Next(byte)) return false;
        return true;
    }

    unsigned bitsPerIndex_;
    int width_;
    int height_;
    int firstKeptRow_;
    int columnsKept_;
    int x_ = 0;
    int row_ = 0;
    std::vector<std::uint8_t> indices_;
};

}  // namespace

std::vector<std::uint8_t> ExpandRunLengths(const ByteSource& source, std::uint64_t start,
                                           unsigned bitsPerIndex, int width, int height,
                                           int rowsKept, int columnsKept) {
    RunLengthExpander expander(bitsPerIndex, width, height, rowsKept, columnsKept);
    ChunkedReader stream(source, start);
    expander.Expand(stream);
    return std::move(expander).Indices();
}
