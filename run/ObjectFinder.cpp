#include "ObjectFinder.h"

#include <algorithm>
#include <climits>

#include "RingChoice.h"

namespace {

// A sample on the 8-bit scale: the high bits of wider samples, low-depth grey stretched.
unsigned Level8(std::uint32_t value, unsigned bits) {
    switch (bits) {
        case 8:
            return value;
        case 16:
            return value >> 8;
        case 32:
            return value >> 24;
        default:
            return value * 255u / ((1u << bits) - 1u);
    }
}

}  // namespace

ObjectFinderSink::ObjectFinderSink(int split)
    : light_(ObjectRule{ObjectColour::White, split}, INT_MAX, INT_MAX) {}

void ObjectFinderSink::Begin(const ImageExtent& extent, const SampleFormat& format) {
    extent_ = extent;
    format_ = format;
    light_.Begin(extent, format);
    grey8_ = format.Kind == SampleKind::Grey && format.Bits == 8 && !format.Signed;
    if (!grey8_) {
        firstColourPlane_ = ObjectPlane(extent.KeptWidth, extent.KeptHeight);
        if (format.Kind == SampleKind::GreyAlpha || format.Kind == SampleKind::Rgba ||
            format.Kind == SampleKind::Palette) {
            opaquePlane_ = ObjectPlane(extent.KeptWidth, extent.KeptHeight);
        }
    }
}

void ObjectFinderSink::Row(const SampleRow& row) {
    light_.Row(row);
    if (grey8_) {
        CountGreyRow(row.Samples, row.First, row.Step, row.Y);
    } else {
        CountPixels(row);
    }
}

// The common mask: counted into four histograms in turn, so that neighbouring equal pixels do
// not wait on each other's increment.
void ObjectFinderSink::CountGreyRow(const std::uint8_t* samples, int first, int step, int) {
    const int width = extent_.KeptWidth;
    if (step != 1) {
        for (int x = first; x < width; x += step) ++histogram_[samples[x]];
        return;
    }
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        ++counts[0][samples[x]];
        ++counts[1][samples[x + 1]];
        ++counts[2][samples[x + 2]];
        ++counts[3][samples[x + 3]];
    }
    for (; x < width; ++x) ++counts[0][samples[x]];
    for (std::size_t v = 0; v < 256; ++v) {
        histogram_[v] += counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    }
}

// Every other layout, pixel by pixel: its levels, its exact colours and its alpha.
void ObjectFinderSink::CountPixels(const SampleRow& row) {
    const unsigned bits = format_.Bits;
    const unsigned channels = format_.Channels();
    const bool alpha = format_.Kind == SampleKind::GreyAlpha || format_.Kind == SampleKind::Rgba;
    const unsigned colourChannels = alpha ? channels - 1 : channels;
    const std::uint32_t signFlip = format_.Signed ? std::uint32_t{1} << (bits - 1) : 0;
    const std::uint32_t half = format_.Kind == SampleKind::Palette
                                   ? (format_.PaletteBits == 16 ? 32768u : 128u)
                                   : (bits >= 32 ? 0x80000000u : 1u << (bits - 1));
    for (int x = row.First; x < extent_.KeptWidth; x += row.Step) {
        const std::size_t first = static_cast<std::size_t>(x) * channels;
        std::uint32_t colour[3] = {0, 0, 0};
        std::uint32_t opacity = 0;
        unsigned valueBits = bits;
        unsigned count = colourChannels;
        if (format_.Kind == SampleKind::Palette) {
            const std::uint32_t index = SampleAt(row.Samples, bits, first);
            const PaletteEntry entry =
                index < format_.Palette.size() ? format_.Palette[index] : PaletteEntry{0, 0, 0, 0};
            colour[0] = entry.Red;
            colour[1] = entry.Green;
            colour[2] = entry.Blue;
            opacity = index < format_.Palette.size() ? entry.Alpha : (half * 2 - 1);
            valueBits = format_.PaletteBits;
            count = 3;
        } else {
            for (unsigned c = 0; c < colourChannels; ++c) {
                colour[c] = SampleAt(row.Samples, bits, first + c) ^ signFlip;
            }
            if (alpha) opacity = SampleAt(row.Samples, bits, first + colourChannels);
        }
        unsigned levelSum = 0;
        for (unsigned c = 0; c < count; ++c) {
            const unsigned level = Level8(colour[c], valueBits);
            ++histogram_[level];
            levelSum += level;
        }
        const std::uint64_t key =
            count == 1
                ? colour[0]
                : (std::uint64_t{colour[0]} << 32 | std::uint64_t{colour[1]} << 16 | colour[2]);
        if (colours_ == 0) {
            firstColour_ = key;
            colourLevels_[0] = levelSum;
            colours_ = 1;
        } else if (key != firstColour_ && colours_ == 1) {
            secondColour_ = key;
            colourLevels_[1] = levelSum;
            colours_ = 2;
        } else if (key != firstColour_ && key != secondColour_) {
            colours_ = 3;
        }
        if (colours_ <= 2 && key == firstColour_) firstColourPlane_.Set(x, row.Y);
        if (opaquePlane_.Width() > 0) {
            alphaLow_ = std::min(alphaLow_, opacity);
            alphaHigh_ = std::max(alphaHigh_, opacity);
            if (opacity >= half) opaquePlane_.Set(x, row.Y);
        }
    }
}

void ObjectFinderSink::End() {
    light_.End();
}

ObjectPlane ObjectFinderSink::TakeLightPlane() && {
    return std::move(light_).Take().Plane;
}

int ObjectFinderSink::GreyLevels() const {
    return static_cast<int>(std::count_if(histogram_.begin(), histogram_.end(),
                                          [](std::uint64_t count) { return count > 0; }));
}

double ObjectFinderSink::ShareNearExtremes() const {
    int low = 0;
    while (low < 255 && histogram_[static_cast<std::size_t>(low)] == 0) ++low;
    int high = 255;
    while (high > 0 && histogram_[static_cast<std::size_t>(high)] == 0) --high;
    std::uint64_t near = 0, all = 0;
    for (int level = 0; level < 256; ++level) {
        const std::uint64_t count = histogram_[static_cast<std::size_t>(level)];
        all += count;
        if (level <= low + kPhotoBand || level >= high - kPhotoBand) near += count;
    }
    return all == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(all);
}

bool ObjectFinderSink::TwoColours() const {
    return grey8_ ? GreyLevels() == 2 : colours_ == 2;
}

std::optional<ObjectPlane> ObjectFinderSink::TakeLighterOfTwo() && {
    if (grey8_) return std::nullopt;
    if (colourLevels_[0] < colourLevels_[1]) InvertPlane(firstColourPlane_);
    return std::move(firstColourPlane_);
}

bool ObjectFinderSink::SplitLiesBetweenTwoLevels(int split) const {
    int low = 0;
    while (low < 255 && histogram_[static_cast<std::size_t>(low)] == 0) ++low;
    return low < split && split <= LighterOfTwoSplit();
}

int ObjectFinderSink::LighterOfTwoSplit() const {
    int high = 255;
    while (high > 0 && histogram_[static_cast<std::size_t>(high)] == 0) --high;
    return high;
}

bool ObjectFinderSink::AlphaOnly() const {
    return opaquePlane_.Width() > 0 && colours_ == 1 && alphaLow_ != alphaHigh_;
}

ObjectPlane ObjectFinderSink::TakeOpaquePlane() && {
    return std::move(opaquePlane_);
}
