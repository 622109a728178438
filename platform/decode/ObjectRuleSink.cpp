/*
 * Turns a decoder's rows of samples into a bit plane of object pixels, and notes whether an object
 * pixel turned up outside that plane. Begin picks one test for the image's sample layout and
 * prepares what it needs, so it must run before any row. Each row then fills its part of the plane
 * by the quickest path that fits, and its remaining kept columns are searched until one object
 * pixel is found. End publishes that finding, after which Take hands the mask over.
 */
#include "ObjectRuleSink.h"

#include <algorithm>
#include <cstring>

#include "GreyRowScan.h"
#include "PixelRuns.h"

// Negative limits become 0, giving an empty plane. A threshold outside 0-255 raises here, before
// any decoding; the scale of 255 is provisional, as Begin replaces the test for wider samples.
ObjectRuleSink::ObjectRuleSink(const ObjectRule& rule, int limitWidth, int limitHeight)
    : rule_(rule),
      limitWidth_(std::max(limitWidth, 0)),
      limitHeight_(std::max(limitHeight, 0)),
      channelTest_(rule, 255),
      colourTest_(rule) {}

void ObjectRuleSink::Begin(const ImageExtent& extent, const SampleFormat& format) {
    extent_ = extent;
    mask_.Width = extent.Width;
    mask_.Height = extent.Height;
    // A decoder may keep more than was asked for (an interlaced PNG comes whole), so the plane is
    // cut to the limits as well as to the kept part.
    mask_.Plane = ObjectPlane(std::min(limitWidth_, extent.KeptWidth),
                              std::min(limitHeight_, extent.KeptHeight));
    bits_ = format.Bits;
    channels_ = format.Channels();
    // Flipping the sign bit puts signed samples in unsigned order: at 8 bits -128 (0x80) becomes 0
    // and 127 (0x7F) becomes 255.
    signFlip_ = format.Signed ? std::uint32_t{1} << (format.Bits - 1) : 0;
    const ChannelTest test8(rule_, 255);
    if (format.Kind == SampleKind::Palette) {
        const ChannelTest paletteTest(rule_, format.PaletteBits == 16 ? 65535 : 255);
        // Indexes past the last palette entry count as black, so the table covers every index the
        // bits can hold and starts with black's answer.
        table_.assign(std::size_t{1} << format.Bits, paletteTest.Rgb(0, 0, 0));
        for (std::size_t i = 0; i < std::min(table_.size(), format.Palette.size()); ++i) {
            const PaletteEntry& entry = format.Palette[i];
            table_[i] = paletteTest.Rgb(entry.Red, entry.Green, entry.Blue);
        }
        test_ = format.Bits == 1 ? Test::Bits1 : Test::Table;
    } else if (format.Kind == SampleKind::Rgb || format.Kind == SampleKind::Rgba) {
        test_ = format.Bits == 16 ? Test::Rgb16 : Test::Rgb8;
        if (test_ == Test::Rgb16) channelTest_ = ChannelTest(rule_, 65535);
    } else if (format.Bits <= 8) {
        // Grey of up to 8 bits, scaled to 0-255 (exactly: 255 is a multiple of 1, 3 and 15).
        const std::uint32_t largest = format.Largest();
        table_.resize(std::size_t{largest} + 1);
        // The table is indexed by the raw stored bits, hence the flip on the index. A 2-bit 2 is
        // tested as 2 * 255 / 3 = 170.
        for (std::uint32_t value = 0; value <= largest; ++value)
            table_[value ^ signFlip_] = test8.Channel(value * 255 / largest);
        test_ = format.Bits == 1 ? Test::Bits1 : Test::Table;
        grey8Compare_ = format.Bits == 8 && !format.Signed && channels_ == 1;
    } else {
        test_ = format.Bits == 16 ? Test::Grey16 : Test::Grey32;
        channelTest_ = ChannelTest(rule_, format.Bits == 16 ? 65535 : UINT32_MAX);
    }
    // Every other row of whole bytes a pixel is tested a run of equal pixels at a time.
    pixelBytes_ = grey8Compare_ || bits_ % 8 != 0 ? 0 : channels_ * bits_ / 8;
    if (pixelBytes_ > 0) flags_.emplace(mask_.Plane.Width());
}

// Grey and palette tests read only the pixel's first sample and colour tests its first three,
// which is how alpha is left out.
bool ObjectRuleSink::IsObject(const std::uint8_t* samples, std::size_t x) const {
    const std::size_t first = x * channels_;
    switch (test_) {
        case Test::Table:
        case Test::Bits1:
            return table_[SampleAt(samples, bits_, first)];
        case Test::Grey16:
        case Test::Grey32:
            return channelTest_.Channel(SampleAt(samples, bits_, first) ^ signFlip_);
        case Test::Rgb8:
            return colourTest_.Rgb(samples[first], samples[first + 1], samples[first + 2]);
        case Test::Rgb16:
            return channelTest_.Rgb(SampleAt(samples, 16, first), SampleAt(samples, 16, first + 1),
                                    SampleAt(samples, 16, first + 2));
    }
    return false;
}

void ObjectRuleSink::FillWholeRow(const std::uint8_t* samples, int y) {
    ObjectPlane& plane = mask_.Plane;
    if (test_ == Test::Bits1 && channels_ == 1) {
        // The two table entries carry the rule for 1-bit grey and two-colour palettes alike,
        // whichever of the values is the object.
        PackMsbFirstBits(samples, plane.Row(y), plane.Width(), table_[1] != 0, table_[0] != 0);
        return;
    }
    if (grey8Compare_) {
        const ChannelTest test8(rule_, 255);
        CompareGreyRow(samples, plane.Width(), static_cast<std::uint8_t>(test8.Limit()),
                       test8.AtMost(), plane.Row(y));
        return;
    }
    if (pixelBytes_ > 0) {
        // Masks are a few long runs of one value a row: each run is tested once.
        std::uint8_t* flag = flags_->Data();
        // Runs compare whole pixels, alpha included, so a change of alpha merely splits a run.
        // Together they cover the full width, so no flag of the previous row survives.
        ForEachRunOfPixels(samples, static_cast<std::size_t>(plane.Width()), pixelBytes_,
                           [&](std::size_t first, std::size_t length) {
                               std::memset(flag + first, IsObject(samples, first) ? 1 : 0, length);
                           });
        flags_->PackInto(plane, y);
        return;
    }
    FillPlaneRow(plane, y, [&](int x) { return IsObject(samples, static_cast<std::size_t>(x)); });
}

std::uint64_t* ObjectRuleSink::GreyRowToCompare(int y, std::uint8_t& limit, bool& atMost) {
    ObjectPlane& plane = mask_.Plane;
    // A plane narrower than the kept part would leave columns that only LookBeyond examines, and a
    // caller filling the row itself bypasses that.
    if (!grey8Compare_ || y >= plane.Height() || plane.Width() != extent_.KeptWidth) return nullptr;
    const ChannelTest test8(rule_, 255);
    limit = static_cast<std::uint8_t>(test8.Limit());
    atMost = test8.AtMost();
    return plane.Row(y);
}

void ObjectRuleSink::Row(const SampleRow& row) {
    ObjectPlane& plane = mask_.Plane;
    if (row.Y < plane.Height()) {
        if (row.First == 0 && row.Step == 1) {
            FillWholeRow(row.Samples, row.Y);
        } else {
            // Only object bits are set here, so several partial calls for one row add up, whereas
            // a whole row overwrites its words.
            for (int x = row.First; x < plane.Width(); x += row.Step) {
                if (IsObject(row.Samples, static_cast<std::size_t>(x))) plane.Set(x, row.Y);
            }
        }
    }
    LookBeyond(row);
}

// Pixels past the plane's edges are delivered only when reading them cost nothing more; their
// object pixels answer whether the mask has an object off the plane without a second decoding.
void ObjectRuleSink::LookBeyond(const SampleRow& row) {
    if (objectBeyond_) return;
    const int kept = extent_.KeptWidth;
    int start = row.First;
    if (row.Y < mask_.Plane.Height()) {
        // Rounds up to a whole number of steps: with First 1, Step 4 and width 10, start becomes 1
        // + 12 = 13, the column after 1, 5 and 9. Rows below the plane are searched from First.
        const int width = mask_.Plane.Width();
        // The first of the row's columns at or past the plane's width.
        if (width > start) start += (width - start + row.Step - 1) / row.Step * row.Step;
    }
    for (int x = start; x < kept; x += row.Step) {
        if (IsObject(row.Samples, static_cast<std::size_t>(x))) {
            objectBeyond_ = true;
            return;
        }
    }
}

void ObjectRuleSink::End() {
    // When only part of the image was delivered, finding nothing would prove nothing, so the
    // mask's field is left as it was.
    if (extent_.Whole()) mask_.ObjectBeyondPlane = objectBeyond_;
}

DecodedMask ObjectRuleSink::Take() && {
    return std::move(mask_);
}
