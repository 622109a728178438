/*
 * Builds a whole uncompressed TIFF in memory, front to back. The header goes first with an empty
 * directory offset, then the pixel blocks, then the tag values too long for their entries, and
 * last the directory, whose position is then patched into the header. TiffBytes appends numbers in
 * the chosen byte order, and its current size serves as the file offset of whatever is written
 * next. Each offset must therefore be taken just before the data it points at.
 */
#include "TiffWriter.h"

#include <algorithm>

#include "SampleRows.h"

namespace {

class TiffBytes {
  public:
    explicit TiffBytes(bool bigEndian) : big_(bigEndian) {}
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    // Only the low 16 bits are kept. 0x1234 becomes 12 34 in big-endian order and 34 12 in
    // little-endian.
    void U16(std::uint32_t v) {
        Put(static_cast<std::uint8_t>(v >> (big_ ? 8 : 0)),
            static_cast<std::uint8_t>(v >> (big_ ? 0 : 8)));
    }
    // The halves are swapped as well as the bytes within them: 0x12345678 in little-endian order
    // is 78 56 34 12.
    void U32(std::uint32_t v) {
        if (big_) {
            U16(v >> 16);
            U16(v & 0xFFFF);
        } else {
            U16(v & 0xFFFF);
            U16(v >> 16);
        }
    }
    // One sample of the given size, packed bit by bit below 8 bits.
    void PackedRow(const std::vector<std::uint32_t>& values, unsigned bits) {
        if (bits >= 8) {
            for (std::uint32_t v : values) {
                if (bits == 8) U8(static_cast<std::uint8_t>(v));
                if (bits == 16) U16(v);
                if (bits == 32) U32(v);
            }
            return;
        }
        // Rounds up to whole bytes: five samples of 4 bits are 20 bits and take 3 bytes. The row
        // starts as zeros, so the unused bits at its end stay 0.
        Bytes row((values.size() * bits + 7) / 8, 0);
        for (std::size_t i = 0; i < values.size(); ++i) PutSample(row.data(), bits, i, values[i]);
        bytes_.insert(bytes_.end(), row.begin(), row.end());
    }
    std::size_t Size() const { return bytes_.size(); }
    // Overwrites four bytes already written, in the same byte order and without changing the size,
    // so offsets taken earlier stay valid.
    void Patch32(std::size_t at, std::uint32_t v) {
        TiffBytes patch(big_);
        patch.U32(v);
        std::copy(patch.bytes_.begin(), patch.bytes_.end(), bytes_.begin() + static_cast<long>(at));
    }
    // Callable only on an rvalue, so the caller has to write std::move and can see that the buffer
    // is given away.
    Bytes Take() && { return std::move(bytes_); }

  private:
    void Put(std::uint8_t a, std::uint8_t b) {
        bytes_.push_back(a);
        bytes_.push_back(b);
    }
    bool big_;
    Bytes bytes_;
};

}  // namespace

Bytes TiffFileOf(const TiffLayout& layout, std::uint32_t width, std::uint32_t height,
                 const std::vector<std::uint32_t>& stored) {
    TiffBytes out(layout.BigEndian);
    out.U8(layout.BigEndian ? 'M' : 'I');
    out.U8(layout.BigEndian ? 'M' : 'I');
    out.U16(42);
    out.U32(0);  // the IFD's offset, patched below

    // Three samples stored separately make three planes of one sample each; stored together they
    // make one plane of three.
    const unsigned planes = layout.Separate ? layout.Samples : 1;
    const unsigned perPlane = layout.Separate ? 1 : layout.Samples;
    const bool tiled = layout.TileWidth > 0;
    const std::uint32_t blockWidth = tiled ? layout.TileWidth : width;
    const std::uint32_t blockHeight = tiled ? layout.TileHeight : layout.RowsPerStrip;
    // Both counts round up: a width of 20 with tiles of 16 needs 2 across, and a height of 5 with
    // 2 rows a strip needs 3 strips, the last of one row. A strip is treated as a block as wide as
    // the image.
    const std::uint32_t across = tiled ? (width + blockWidth - 1) / blockWidth : 1;
    const std::uint32_t down = (height + blockHeight - 1) / blockHeight;
    std::vector<std::uint32_t> offsets, counts;
    for (unsigned plane = 0; plane < planes; ++plane) {
        for (std::uint32_t by = 0; by < down; ++by) {
            for (std::uint32_t bx = 0; bx < across; ++bx) {
                offsets.push_back(static_cast<std::uint32_t>(out.Size()));
                // Strips end with the image; tiles are whole, padded with zeros.
                const std::uint32_t rows =
                    tiled ? blockHeight : std::min(blockHeight, height - by * blockHeight);
                for (std::uint32_t r = 0; r < rows; ++r) {
                    std::vector<std::uint32_t> values;
                    for (std::uint32_t c = 0; c < blockWidth; ++c) {
                        // Position in the image, which in a tile at the right or lower edge can
                        // lie outside it. With width 20 and tiles of 16, columns 20 to 31 of the
                        // second tile become zeros.
                        const std::uint32_t x = bx * blockWidth + c, y = by * blockHeight + r;
                        for (unsigned s = 0; s < perPlane; ++s) {
                            const unsigned sample = layout.Separate ? plane : s;
                            values.push_back(
                                x < width && y < height
                                    ? stored[(std::size_t{y} * width + x) * layout.Samples + sample]
                                    : 0);
                        }
                    }
                    out.PackedRow(values, layout.Bits);
                }
                counts.push_back(static_cast<std::uint32_t>(out.Size()) - offsets.back());
            }
        }
    }
    // TIFF wants the directory at an even offset. The values written after this point are 2 or 4
    // bytes each, so they keep it even.
    if (out.Size() % 2) out.U8(0);

    struct Entry {
        std::uint16_t Tag;
        bool Long;
        std::vector<std::uint32_t> Values;
    };
    const std::vector<std::uint32_t> perSample(layout.Samples, layout.Bits);
    std::vector<Entry> entries = {
        {256, true, {width}},
        {257, true, {height}},
        {258, false, perSample},
        {259, false, {1}},
        {262, false, {layout.Photometric}},
        {274, false, {layout.Orientation}},
        {277, false, {layout.Samples}},
        {284, false, {layout.Separate ? 2u : 1u}},
    };
    if (tiled) {
        entries.push_back({322, true, {layout.TileWidth}});
        entries.push_back({323, true, {layout.TileHeight}});
        entries.push_back({324, true, offsets});
        entries.push_back({325, true, counts});
    } else {
        entries.push_back({273, true, offsets});
        entries.push_back({278, true, {layout.RowsPerStrip}});
        entries.push_back({279, true, counts});
    }
    if (!layout.ColourMap.empty())
        entries.push_back({320, false, {layout.ColourMap.begin(), layout.ColourMap.end()}});
    // Colour samples by photometric kind: three for RGB, four for separated inks, otherwise one.
    // Samples beyond these must be declared as extra: RGB with four samples gets one entry,
    // holding ExtraKind.
    const unsigned colourSamples = layout.Photometric == 2 ? 3 : layout.Photometric == 5 ? 4 : 1;
    if (layout.Samples > colourSamples) {
        std::vector<std::uint32_t> extra(layout.Samples - colourSamples, 0);
        extra[0] = layout.ExtraKind;
        entries.push_back({338, false, extra});
    }
    // Float takes precedence over Signed when both are set.
    entries.push_back({339, false,
                       std::vector<std::uint32_t>(layout.Samples, layout.Float    ? 3u
                                                                  : layout.Signed ? 2u
                                                                                  : 1u)});
    // TIFF requires ascending tags, and the entries above were added by topic.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.Tag < b.Tag; });

    // Values longer than 4 bytes first, then the directory pointing at them.
    std::vector<std::uint32_t> placed(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Two 16-bit values or one 32-bit value fit in 4 bytes; three 16-bit values, such as the
        // bit depths of RGB, do not.
        if (e.Values.size() * (e.Long ? 4 : 2) <= 4) continue;
        placed[i] = static_cast<std::uint32_t>(out.Size());
        for (std::uint32_t v : e.Values) e.Long ? out.U32(v) : out.U16(v);
    }
    const auto directory = static_cast<std::uint32_t>(out.Size());
    out.U16(static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        out.U16(e.Tag);
        out.U16(e.Long ? 4 : 3);
        out.U32(static_cast<std::uint32_t>(e.Values.size()));
        if (placed[i]) {
            out.U32(placed[i]);
        } else if (e.Long) {
            out.U32(e.Values[0]);
        } else {
            // Short values fill the 4-byte field from its start, so they are written as two 16-bit
            // numbers. A big-endian U32 of 8 would put zeros first and be read as 0.
            out.U16(e.Values[0]);
            out.U16(e.Values.size() > 1 ? e.Values[1] : 0);
        }
    }
    // No further directory follows: the file holds one image.
    out.U32(0);
    // The offset field comes after the two byte-order letters and the 16-bit 42.
    out.Patch32(4, directory);
    return std::move(out).Take();
}
