/*
 * Turns rows as a file stores them into rows as they are shown. The constructor works out which
 * stored rows the kept part needs, and Begin() sizes the buffers from the sample format. Put()
 * forwards an unturned row at once, mirrored if need be, but holds a turned one, because each
 * shown row then takes one pixel from every held row; End() builds those rows. The sink sees its
 * own Begin() and End() once, around all rows.
 */
#include "OrientedRows.h"

#include <algorithm>
#include <cstring>

#include "Exceptions.h"

namespace {

bool IsTurned(unsigned orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
std::size_t RowBytes(const SampleFormat& format, int width) {
    return (std::size_t{format.BitsPerPixel()} * static_cast<std::size_t>(width) + 7) / 8;
}

// Copies every channel of pixel `from` of one row to pixel `to` of another.
void CopyPixel(const SampleFormat& format, const std::uint8_t* source, std::size_t from,
               std::uint8_t* destination, std::size_t to) {
    const unsigned channels = format.Channels();
    // Copying goes sample by sample because pixels of less than 8 bits share bytes.
    for (unsigned c = 0; c < channels; ++c) {
        PutSample(destination, format.Bits, to * channels + c,
                  SampleAt(source, format.Bits, from * channels + c));
    }
}

}  // namespace

OrientedRows::OrientedRows(RowSink& sink, unsigned orientation, int storedWidth, int storedHeight,
                           int limitWidth, int limitHeight)
    : sink_(sink),
      // Values outside 1-8 are read as the default, top-left.
      orientation_(orientation >= 1 && orientation <= 8 ? orientation : 1),
      turned_(IsTurned(orientation_)),
      mirrored_(orientation_ == 2 || orientation_ == 3 || orientation_ == 6 || orientation_ == 7),
      flipped_(orientation_ == 3 || orientation_ == 4 || orientation_ == 7 || orientation_ == 8),
      storedWidth_(storedWidth),
      storedHeight_(storedHeight) {
    keptWidth_ = std::clamp(limitWidth, 0, ShownWidth());
    keptHeight_ = std::clamp(limitHeight, 0, ShownHeight());
    // Stored rows hold shown rows (flips) or shown columns (turns); the kept ones are the first
    // or the last, as stored rows run down or up the shown image.
    const int keptLines = turned_ ? keptWidth_ : keptHeight_;
    // In a turned image stored rows become shown columns, so mirroring decides which end is kept.
    // With 100 stored rows and 30 kept lines from the end, rows 70 to 99 are needed.
    const bool fromTheEnd = turned_ ? mirrored_ : flipped_;
    firstStored_ = fromTheEnd ? storedHeight_ - keptLines : 0;
    endStored_ = firstStored_ + keptLines;
}

ImageExtent OrientedRows::Extent() const {
    return {ShownWidth(), ShownHeight(), keptWidth_, keptHeight_};
}

void OrientedRows::Begin(const SampleFormat& format) {
    format_ = format;
    storedRowBytes_ = RowBytes(format, storedWidth_);
    const std::size_t rowBytes = std::max(storedRowBytes_, RowBytes(format, ShownWidth()));
    // Adding one word covers the remainder of the division: 17 bytes give 3 words, or 24 bytes.
    row_.assign(rowBytes / 8 + 1, 0);
    if (turned_) {
        // Worked out in 64 bits and compared before held_ grows, so an oversized image is refused
        // before its memory is requested.
        const std::uint64_t held =
            std::uint64_t{storedRowBytes_} * static_cast<std::uint64_t>(endStored_ - firstStored_);
        if (held > kMaxTurnedBytes)
            throw Exception("TIFF: an image turned by its orientation is read up to " +
                            std::to_string(kMaxTurnedBytes >> 20) + " MiB of rows; this one has " +
                            std::to_string(held >> 20) + " MiB");
        held_.resize(static_cast<std::size_t>(held));
    }
    sink_.Begin(Extent(), format_);
}

void OrientedRows::Mirror(const std::uint8_t* samples, std::uint8_t* out) const {
    for (int x = 0; x < keptWidth_; ++x) {
        CopyPixel(format_, samples, static_cast<std::size_t>(storedWidth_ - 1 - x), out,
                  static_cast<std::size_t>(x));
    }
}

void OrientedRows::Put(int r, const std::uint8_t* samples) {
    if (turned_) {
        // r must lie from FirstStoredRow() to EndStoredRow() - 1, as held_ has room for just those
        // rows.
        std::memcpy(held_.data() + static_cast<std::size_t>(r - firstStored_) * storedRowBytes_,
                    samples, storedRowBytes_);
        return;
    }
    // With 100 stored rows flipped, stored row 70 is shown row 29 and row 99 is shown row 0.
    const int y = flipped_ ? storedHeight_ - 1 - r : r;
    if (!mirrored_) {
        sink_.Row({y, samples, 0, 1});
        return;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(row_.data());
    // The one buffer is overwritten by the next row, so the sink must finish with the samples
    // before Row() returns.
    Mirror(samples, out);
    sink_.Row({y, out, 0, 1});
}

void OrientedRows::End() {
    if (turned_) {
        // Shown row y is stored column y (or StoredWidth - 1 - y); its pixel x is in stored row
        // x (or StoredHeight - 1 - x).
        auto* out = reinterpret_cast<std::uint8_t*>(row_.data());
        for (int y = 0; y < keptHeight_; ++y) {
            const int c = flipped_ ? storedWidth_ - 1 - y : y;
            for (int x = 0; x < keptWidth_; ++x) {
                // Orientation 6 with 3 stored rows: shown pixel (0, 0) has c = 0 and r = 3 - 1 - 0
                // = 2, the bottom-left stored pixel.
                const int r = mirrored_ ? storedHeight_ - 1 - x : x;
                const std::uint8_t* stored =
                    held_.data() + static_cast<std::size_t>(r - firstStored_) * storedRowBytes_;
                CopyPixel(format_, stored, static_cast<std::size_t>(c), out,
                          static_cast<std::size_t>(x));
            }
            sink_.Row({y, out, 0, 1});
        }
    }
    sink_.End();
}
