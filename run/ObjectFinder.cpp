#include "ObjectFinder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "GreyRowScan.h"
#include "ObjectFinderTones.h"
#include "PixelRuns.h"
#include "PlaneRow.h"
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

ObjectFinderSink::ObjectFinderSink(int split, bool quick, std::optional<ToneBands> tones)
    : light_(ObjectRule{ObjectColour::White, split}, INT_MAX, INT_MAX),
      quick_(quick),
      tones_(tones) {}

void ObjectFinderSink::Begin(const ImageExtent& extent, const SampleFormat& format) {
    extent_ = extent;
    format_ = format;
    light_.Begin(extent, format);
    grey8_ = format.Kind == SampleKind::Grey && format.Bits == 8 && !format.Signed;
    wideGrey_ = WideGrey();
    if (wideGrey_) {
        wideShift_ = format.Bits > kWideLevelBits ? format.Bits - kWideLevelBits : 0;
        wideHistogram_.assign(std::size_t{1} << (format.Bits - wideShift_), 0);
    }
    if (tones_) {
        darkTones_ = ObjectPlane(extent.KeptWidth, extent.KeptHeight);
        lightTones_ = ObjectPlane(extent.KeptWidth, extent.KeptHeight);
    }
    oneBitWords_ = quick_ && format.Kind == SampleKind::Grey && format.Bits == 1;
    oneBitPalette_ = quick_ && format.Kind == SampleKind::Palette && format.Bits == 1;
    alphaKept_ = format.Kind == SampleKind::GreyAlpha || format.Kind == SampleKind::Rgba ||
                 format.Kind == SampleKind::Palette;
    if (oneBitPalette_) {
        // Each of the planes asked for later is one of the two indexes, both or neither, so
        // only the indexes are kept: in the light plane where one colour is light and the
        // other dark, else in a plane of their own.
        lightIndexes_ = {light_.IndexIsObject(0), light_.IndexIsObject(1)};
        if (lightIndexes_[0] == lightIndexes_[1]) {
            indexPlane_ = ObjectPlane(extent.KeptWidth, extent.KeptHeight);
        }
    } else if (!grey8_ && !oneBitWords_) {
        firstColourPlane_ = ObjectPlane(extent.KeptWidth, extent.KeptHeight);
        if (alphaKept_) opaquePlane_ = ObjectPlane(extent.KeptWidth, extent.KeptHeight);
    }
    paletteRuns_ = quick_ && format.Kind == SampleKind::Palette && format.Bits >= 2 &&
                   format.Bits <= 8 && extent.KeptWidth > 0;
    wholeByteRuns_ = quick_ && !grey8_ && !paletteRuns_ && format.Kind != SampleKind::Palette &&
                     format.BitsPerPixel() % 8 == 0 && extent.KeptWidth > 0;
    if (paletteRuns_) {
        const std::size_t indexCount = std::size_t{1} << format.Bits;
        for (std::size_t index = 0; index < indexCount; ++index) {
            indexColours_.push_back(PaletteColour(static_cast<std::uint32_t>(index)));
        }
        rowIndexes_.resize(static_cast<std::size_t>(extent.KeptWidth));
    }
    if (paletteRuns_ || wholeByteRuns_) rowFlags_.emplace(extent.KeptWidth);
}

void ObjectFinderSink::Row(const SampleRow& row) {
    if (grey8_ && quick_ && row.First == 0 && row.Step == 1) {
        BandGreyRow(row);
    } else {
        light_.Row(row);
        CountRow(row);
    }
    if (tones_) MarkTones(row);
}

void ObjectFinderSink::CountRow(const SampleRow& row) {
    if (grey8_ && quick_) {
        BandGreyPixels(row.Samples, row.First, row.Step);
    } else if (grey8_) {
        CountGreyRow(row.Samples, row.First, row.Step);
    } else if (oneBitWords_) {
        CountOneBitRow(row);
    } else if (oneBitPalette_) {
        CountOneBitPaletteRow(row);
    } else if (paletteRuns_ && row.First == 0 && row.Step == 1) {
        CountPaletteRow(row);
    } else if (wholeByteRuns_ && row.First == 0 && row.Step == 1) {
        CountRowOfWholeBytes(row);
    } else {
        CountPixels(row);
    }
}

unsigned ObjectFinderSink::LevelOf(std::uint32_t value, unsigned bits) const {
    if (!tones_ || !tones_->OnUsedRange) return Level8(value, bits);
    const std::uint32_t low = tones_->Lowest;
    const std::uint32_t high = tones_->Highest;
    value = std::clamp(value, low, high);
    return static_cast<unsigned>(std::uint64_t{value - low} * 255u / (high - low));
}

// Where the pixels of each tone lie: every colour channel in the dark band, or in the light one.
void ObjectFinderSink::MarkTones(const SampleRow& row) {
    if (row.Y >= darkTones_.Height()) return;
    const int darkTop = tones_->DarkTop;
    const int lightBottom = tones_->LightBottom;
    for (int x = row.First; x < extent_.KeptWidth; x += row.Step) {
        int low = 255, high = 0;
        if (grey8_) {
            low = high = row.Samples[x];
        } else {
            const PixelColour colour = ColourAt(row.Samples, static_cast<std::size_t>(x));
            for (unsigned c = 0; c < colour.Count; ++c) {
                const int level = static_cast<int>(LevelOf(colour.Channels[c], colour.ValueBits));
                low = std::min(low, level);
                high = std::max(high, level);
            }
        }
        if (high <= darkTop) darkTones_.Set(x, row.Y);
        if (low >= lightBottom) lightTones_.Set(x, row.Y);
    }
}

// The common mask: counted into four histograms in turn, so that neighbouring equal pixels do
// not wait on each other's increment.
void ObjectFinderSink::AddLevel(unsigned level) {
    if (colours_ > 0 && levels_[0] == level) return;
    if (colours_ > 1 && levels_[1] == level) return;
    if (colours_ < 2) levels_[static_cast<std::size_t>(colours_)] = level;
    colours_ = std::min(colours_ + 1, 3);
}

// A whole 8-bit grey row in one pass of sixteen samples at a time: the light plane's row, how
// many samples are between the bands next to 0 and 255, and its extremes. A row of only 0 and
// 255 (most masks) takes that pass alone; any other row a second for whether it holds only its
// two extremes.
void ObjectFinderSink::BandGreyRow(const SampleRow& row) {
    const int width = extent_.KeptWidth;
    const std::uint8_t* samples = row.Samples;
    std::uint8_t limit = 0;
    bool atMost = false;
    std::uint64_t* words = light_.GreyRowToCompare(row.Y, limit, atMost);
    if (!words) {
        // The light plane fills its row itself; the pass's words are thrown away.
        light_.Row(row);
        spareWords_.resize((static_cast<std::size_t>(width) + 63) / 64);
        words = spareWords_.data();
    }
    // Levels kPhotoBand + 1 to 254 - kPhotoBand (33 to 222).
    const GreyRowSpread spread = CompareAndSpreadGreyRow(samples, width, limit, atMost, words,
                                                         kPhotoBand + 1, 254 - kPhotoBand);
    between_ += spread.Between;
    samples_ += static_cast<std::uint64_t>(width);
    if (spread.OnlyBlackAndWhite) {
        if (spread.Lowest == 0) {
            lowest_ = 0;
            AddLevel(0);
        }
        if (spread.Highest == 255) {
            highest_ = 255;
            AddLevel(255);
        }
        return;
    }
    const std::uint8_t low = spread.Lowest, high = spread.Highest;
    lowest_ = std::min<unsigned>(lowest_, low);
    highest_ = std::max<unsigned>(highest_, high);
    if (colours_ >= 3) return;
    unsigned others = 0;
    for (int x = 0; x < width; ++x) others += samples[x] != low && samples[x] != high;
    if (others > 0) {
        colours_ = 3;
        return;
    }
    AddLevel(low);
    AddLevel(high);
}

// Every `step`-th sample of an 8-bit grey row from `first` (a pass of an interlaced image),
// counted as a whole row is, one by one.
void ObjectFinderSink::BandGreyPixels(const std::uint8_t* samples, int first, int step) {
    for (int x = first; x < extent_.KeptWidth; x += step) {
        const unsigned sample = samples[x];
        between_ += sample > kPhotoBand && sample < 255 - kPhotoBand;
        ++samples_;
        lowest_ = std::min(lowest_, sample);
        highest_ = std::max(highest_, sample);
        if (colours_ < 3) AddLevel(sample);
    }
}

void ObjectFinderSink::CountGreyRow(const std::uint8_t* samples, int first, int step) {
    const int width = extent_.KeptWidth;
    if (step != 1) {
        for (int x = first; x < width; x += step) ++histogram_[samples[x]];
        return;
    }
    auto& counts = greyCounts_;
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        ++counts[0][samples[x]];
        ++counts[1][samples[x + 1]];
        ++counts[2][samples[x + 2]];
        ++counts[3][samples[x + 3]];
    }
    for (; x < width; ++x) ++counts[0][samples[x]];
}

namespace {

// The set samples of a whole row of `width` 1-bit samples, counted from its bytes eight at a
// time.
std::uint64_t SetSamplesOfRow(const std::uint8_t* samples, int width) {
    std::uint64_t ones = 0;
    const std::size_t whole = static_cast<std::size_t>(width) / 8;
    std::size_t i = 0;
    for (; i + 8 <= whole; i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, samples + i, 8);
        ones += static_cast<std::uint64_t>(std::popcount(eight));
    }
    for (; i < whole; ++i) ones += static_cast<std::uint64_t>(std::popcount(samples[i]));
    // The last byte's pixels are its high bits.
    if (width % 8) {
        ones += static_cast<std::uint64_t>(
            std::popcount(static_cast<unsigned>(samples[whole] >> (8 - width % 8))));
    }
    return ones;
}

}  // namespace

// 1-bit grey: its set samples are level 255, the others level 0; a whole row is counted from
// its bytes, eight at a time.
void ObjectFinderSink::CountOneBitRow(const SampleRow& row) {
    const int width = extent_.KeptWidth;
    std::uint64_t ones = 0, pixels = 0;
    if (row.First == 0 && row.Step == 1) {
        ones = SetSamplesOfRow(row.Samples, width);
        pixels = static_cast<std::uint64_t>(width);
    } else {
        for (int x = row.First; x < width; x += row.Step) {
            ones += SampleAt(row.Samples, 1, static_cast<std::size_t>(x));
            ++pixels;
        }
    }
    histogram_[255] += ones;
    histogram_[0] += pixels - ones;
}

// The colour of a palette index: an index past the palette's last entry is opaque black.
[[gnu::always_inline]] inline ObjectFinderSink::PixelColour ObjectFinderSink::PaletteColour(
    std::uint32_t index) const {
    const std::uint32_t opaque = format_.PaletteBits == 16 ? 65535u : 255u;
    PixelColour colour;
    colour.Count = 3;
    colour.ValueBits = format_.PaletteBits;
    if (index < format_.Palette.size()) {
        const PaletteEntry& entry = format_.Palette[index];
        colour.Channels = {entry.Red, entry.Green, entry.Blue};
        colour.Opacity = entry.Alpha;
    } else {
        colour.Opacity = opaque;
    }
    return colour;
}

[[gnu::always_inline]] inline std::uint64_t ObjectFinderSink::KeyOf(const PixelColour& colour) {
    return colour.Count == 1 ? colour.Channels[0]
                             : (std::uint64_t{colour.Channels[0]} << 32 |
                                std::uint64_t{colour.Channels[1]} << 16 | colour.Channels[2]);
}

// `pixels` pixels of one colour: their levels and alpha.
[[gnu::always_inline]] inline void ObjectFinderSink::AddLevels(const PixelColour& colour,
                                                               std::uint64_t pixels) {
    for (unsigned c = 0; c < colour.Count; ++c) {
        histogram_[Level8(colour.Channels[c], colour.ValueBits)] += pixels;
    }
    if (wideGrey_) {
        const std::uint32_t value = colour.Channels[0];
        wideLow_ = std::min(wideLow_, value);
        wideHigh_ = std::max(wideHigh_, value);
        wideHistogram_[value >> wideShift_] += pixels;
    }
    if (alphaKept_) {
        alphaLow_ = std::min(alphaLow_, colour.Opacity);
        alphaHigh_ = std::max(alphaHigh_, colour.Opacity);
    }
}

// The sum of a colour's channels on their own scale, by which the lighter of two is told: 0 and 1
// of 16 bits are one level on the 8-bit scale.
std::uint64_t ObjectFinderSink::ChannelSum(const PixelColour& colour) {
    std::uint64_t sum = 0;
    for (unsigned c = 0; c < colour.Count; ++c) sum += colour.Channels[c];
    return sum;
}

// A colour met, in reading order: the first two are kept, a third only counted.
[[gnu::always_inline]] inline void ObjectFinderSink::MeetColour(std::uint64_t key,
                                                                const PixelColour& colour) {
    if (colours_ == 0) {
        firstColour_ = key;
        colourSums_[0] = ChannelSum(colour);
        colours_ = 1;
    } else if (key != firstColour_ && colours_ == 1) {
        secondColour_ = key;
        colourSums_[1] = ChannelSum(colour);
        colours_ = 2;
    } else if (key != firstColour_ && key != secondColour_) {
        colours_ = 3;
    }
}

// `pixels` pixels of one colour: their levels, alpha and the colour met. Returns its key.
[[gnu::always_inline]] inline std::uint64_t ObjectFinderSink::AddColour(const PixelColour& colour,
                                                                        std::uint64_t pixels) {
    AddLevels(colour, pixels);
    const std::uint64_t key = KeyOf(colour);
    MeetColour(key, colour);
    return key;
}

// A whole row read as runs of equal pixels of `pixelBytes` bytes (palette indexes a byte each,
// or pixels of whole bytes), colourOf(first) the colour of the run from pixel `first`: each run's
// colour is counted once for all its pixels and met in reading order, and the planes are filled
// run by run, only while they can still be asked for: the first colour's while there are at
// most two colours, the opaque pixels' while there is one.
template <typename ColourOf>
void ObjectFinderSink::CountRuns(const std::uint8_t* pixels, std::size_t pixelBytes, int y,
                                 const ColourOf& colourOf) {
    const auto count = static_cast<std::size_t>(extent_.KeptWidth);
    ForEachRunOfPixels(pixels, count, pixelBytes, [&](std::size_t first, std::size_t length) {
        AddColour(colourOf(first), length);
    });
    const auto pack = [&](ObjectPlane& plane, const auto& flagOf) {
        std::uint8_t* flags = rowFlags_->Data();
        ForEachRunOfPixels(pixels, count, pixelBytes, [&](std::size_t first, std::size_t length) {
            std::memset(flags + first, flagOf(colourOf(first)) ? 1 : 0, length);
        });
        rowFlags_->PackInto(plane, y);
    };
    // The decoder delivers only rows of the kept extent, which the planes cover.
    if (colours_ <= 2 && y < firstColourPlane_.Height()) {
        pack(firstColourPlane_,
             [&](const PixelColour& colour) { return KeyOf(colour) == firstColour_; });
    }
    if (colours_ <= 1 && y < opaquePlane_.Height()) {
        const std::uint32_t half = HalfOpacity();
        pack(opaquePlane_, [&](const PixelColour& colour) { return colour.Opacity >= half; });
    }
}

// A whole row of palette indexes of 2 to 8 bits, whose colours were worked out once, by runs.
void ObjectFinderSink::CountPaletteRow(const SampleRow& row) {
    const int width = extent_.KeptWidth;
    const std::uint8_t* indexes = row.Samples;
    if (format_.Bits < 8) {
        for (int x = 0; x < width; ++x) {
            rowIndexes_[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(
                SampleAt(row.Samples, format_.Bits, static_cast<std::size_t>(x)));
        }
        indexes = rowIndexes_.data();
    }
    CountRuns(indexes, 1, row.Y, [&](std::size_t first) -> const PixelColour& {
        return indexColours_[indexes[first]];
    });
}

// A whole row of pixels of whole bytes (grey of 16 or 32 bits or with alpha, signed 8-bit grey,
// colour), by runs.
void ObjectFinderSink::CountRowOfWholeBytes(const SampleRow& row) {
    CountRuns(row.Samples, format_.BitsPerPixel() / 8, row.Y,
              [&](std::size_t first) { return ColourAt(row.Samples, first); });
}

// Pixel x's colour channels, on their own scale (signed grey from its most negative value), and
// its alpha.
[[gnu::always_inline]] inline ObjectFinderSink::PixelColour ObjectFinderSink::ColourAt(
    const std::uint8_t* samples, std::size_t x) const {
    const unsigned bits = format_.Bits;
    const unsigned channels = format_.Channels();
    const std::size_t first = x * channels;
    if (format_.Kind == SampleKind::Palette) return PaletteColour(SampleAt(samples, bits, first));
    const bool alpha = format_.Kind == SampleKind::GreyAlpha || format_.Kind == SampleKind::Rgba;
    const unsigned colourChannels = alpha ? channels - 1 : channels;
    const std::uint32_t signFlip = format_.Signed ? std::uint32_t{1} << (bits - 1) : 0;
    PixelColour colour;
    colour.Count = colourChannels;
    colour.ValueBits = bits;
    for (unsigned c = 0; c < colourChannels; ++c) {
        colour.Channels[c] = SampleAt(samples, bits, first + c) ^ signFlip;
    }
    if (alpha) colour.Opacity = SampleAt(samples, bits, first + colourChannels);
    return colour;
}

// Every other layout, pixel by pixel: its levels, its exact colours and its alpha.
void ObjectFinderSink::CountPixels(const SampleRow& row) {
    const std::uint32_t half = HalfOpacity();
    for (int x = row.First; x < extent_.KeptWidth; x += row.Step) {
        const PixelColour colour = ColourAt(row.Samples, static_cast<std::size_t>(x));
        const std::uint64_t key = AddColour(colour, 1);
        if (colours_ <= 2 && key == firstColour_) firstColourPlane_.Set(x, row.Y);
        if (opaquePlane_.Width() > 0 && colour.Opacity >= half) opaquePlane_.Set(x, row.Y);
    }
}

// A row of 1-bit palette indexes: every pixel is one of two colours, so the row is counted from
// how many of each it holds, the first pixel's colour first (as pixel by pixel); a whole row a
// word at a time.
void ObjectFinderSink::CountOneBitPaletteRow(const SampleRow& row) {
    const int width = extent_.KeptWidth;
    if (row.First >= width) return;
    // The decoder delivers only rows of the kept extent, which the planes cover.
    const bool keepIndexes = indexPlane_.Width() > 0 && row.Y < indexPlane_.Height();
    std::uint64_t ones = 0, pixels = 0;
    if (row.First == 0 && row.Step == 1) {
        ones = SetSamplesOfRow(row.Samples, width);
        pixels = static_cast<std::uint64_t>(width);
        if (keepIndexes) PackMsbFirstBits(row.Samples, indexPlane_.Row(row.Y), width, true, false);
    } else {
        for (int x = row.First; x < width; x += row.Step) {
            const std::uint32_t index = SampleAt(row.Samples, 1, static_cast<std::size_t>(x));
            ones += index;
            ++pixels;
            if (index != 0 && keepIndexes) indexPlane_.Set(x, row.Y);
        }
    }
    const std::array<std::uint64_t, 2> counts = {pixels - ones, ones};
    const std::uint32_t firstIndex = SampleAt(row.Samples, 1, static_cast<std::size_t>(row.First));
    for (const std::uint32_t index : {firstIndex, 1 - firstIndex}) {
        if (counts[index] > 0) AddColour(PaletteColour(index), counts[index]);
    }
}

// The pixels whose index is 0 where `ofIndex0`, and those whose index is 1 where `ofIndex1`.
ObjectPlane ObjectFinderSink::PlaneOfIndexes(bool ofIndex0, bool ofIndex1) && {
    ObjectPlane plane;
    if (indexPlane_.Width() > 0) {
        plane = std::move(indexPlane_);
    } else {
        plane = std::move(light_).Take().Plane;
        // Light is index 1 or index 0.
        if (!lightIndexes_[1]) InvertPlane(plane);
    }
    if (ofIndex0 == ofIndex1) {
        plane = ObjectPlane(plane.Width(), plane.Height());
        if (ofIndex0) InvertPlane(plane);
    } else if (ofIndex0) {
        InvertPlane(plane);
    }
    return plane;
}

void ObjectFinderSink::End() {
    light_.End();
    for (const auto& counts : greyCounts_) {
        for (std::size_t v = 0; v < 256; ++v) histogram_[v] += counts[v];
    }
}

ObjectPlane ObjectFinderSink::TakeLightPlane() && {
    return std::move(light_).Take().Plane;
}

bool ObjectFinderSink::ColourKeys() const {
    return format_.Kind == SampleKind::Rgb || format_.Kind == SampleKind::Rgba ||
           format_.Kind == SampleKind::Palette;
}

unsigned ObjectFinderSink::ChannelLargest() const {
    const unsigned bits = format_.Kind == SampleKind::Palette ? format_.PaletteBits : format_.Bits;
    return bits == 16 ? 65535u : 255u;
}

std::uint32_t ObjectFinderSink::HalfOpacity() const {
    if (format_.Kind == SampleKind::Palette) return format_.PaletteBits == 16 ? 32768u : 128u;
    return format_.Bits >= 32 ? 0x80000000u : 1u << (format_.Bits - 1);
}

std::optional<double> ObjectFinderSink::QuickShareNearExtremes() const {
    if (!quick_) return std::nullopt;
    // Every layout but 8-bit grey is counted in full.
    if (!grey8_) return ShareNearExtremes();
    if (colours_ <= 2) return 1.0;
    if (lowest_ != 0 || highest_ != 255 || samples_ == 0) return std::nullopt;
    return 1.0 - static_cast<double>(between_) / static_cast<double>(samples_);
}

std::optional<ToneBands> ObjectFinderSink::BandsToMark() const {
    const std::optional<double> share = QuickShareNearExtremes();
    if (share && *share < kLeastShareOfAMask) return std::nullopt;
    ToneBands bands;
    if (wideGrey_ && wideHigh_ > wideLow_) {
        // Its lowest value is level 0 and its highest 255.
        bands.OnUsedRange = true;
        bands.Lowest = wideLow_;
        bands.Highest = wideHigh_;
        return bands;
    }
    int low = 0, high = 255;
    if (quick_ && grey8_) {
        low = static_cast<int>(lowest_);
        high = static_cast<int>(highest_);
    } else {
        while (low < 255 && histogram_[static_cast<std::size_t>(low)] == 0) ++low;
        while (high > 0 && histogram_[static_cast<std::size_t>(high)] == 0) --high;
    }
    bands.DarkTop = low + kPhotoBand;
    bands.LightBottom = high - kPhotoBand;
    return bands;
}

std::array<std::uint64_t, 256> ObjectFinderSink::UsedRangeHistogram() const {
    std::array<std::uint64_t, 256> levels{};
    std::size_t low = 0, high = wideHistogram_.size() - 1;
    while (low < high && wideHistogram_[low] == 0) ++low;
    while (high > low && wideHistogram_[high] == 0) --high;
    for (std::size_t bin = low; bin <= high; ++bin) {
        if (high == low) {
            levels[0] += wideHistogram_[bin];
        } else {
            levels[(bin - low) * 255 / (high - low)] += wideHistogram_[bin];
        }
    }
    return levels;
}

bool ObjectFinderSink::PhotoLike() const {
    if (ShareNearExtremes() >= kMaskShareNearExtremes) return false;
    return !tones_ || ShareInMaskTones(darkTones_, lightTones_) < kMaskShareNearExtremes;
}

int ObjectFinderSink::GreyLevels() const {
    if (quick_ && grey8_ && colours_ <= 2) return colours_;
    const auto levels = wideGrey_ ? UsedRangeHistogram() : histogram_;
    return static_cast<int>(
        std::count_if(levels.begin(), levels.end(), [](std::uint64_t count) { return count > 0; }));
}

double ObjectFinderSink::ShareNearExtremes() const {
    const auto levels = wideGrey_ ? UsedRangeHistogram() : histogram_;
    int low = 0;
    while (low < 255 && levels[static_cast<std::size_t>(low)] == 0) ++low;
    int high = 255;
    while (high > 0 && levels[static_cast<std::size_t>(high)] == 0) --high;
    std::uint64_t near = 0, all = 0;
    for (int level = 0; level < 256; ++level) {
        const std::uint64_t count = levels[static_cast<std::size_t>(level)];
        all += count;
        if (level <= low + kPhotoBand || level >= high - kPhotoBand) near += count;
    }
    return all == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(all);
}

bool ObjectFinderSink::TwoColours() const {
    return (grey8_ && !quick_) || oneBitWords_ ? GreyLevels() == 2 : colours_ == 2;
}

std::optional<ObjectPlane> ObjectFinderSink::TakeLighterOfTwo() && {
    if (grey8_ || oneBitWords_) return std::nullopt;
    if (oneBitPalette_) {
        // The first colour's pixels, or the other's where it is the darker.
        const bool second = colourSums_[0] < colourSums_[1];
        const auto lighter = [&](std::uint32_t index) {
            return (KeyOf(PaletteColour(index)) == firstColour_) != second;
        };
        return std::move(*this).PlaneOfIndexes(lighter(0), lighter(1));
    }
    if (colourSums_[0] < colourSums_[1]) InvertPlane(firstColourPlane_);
    return std::move(firstColourPlane_);
}

bool ObjectFinderSink::SplitLiesBetweenTwoLevels(int split) const {
    if (quick_ && grey8_) {
        const auto [low, high] = std::minmax(levels_[0], levels_[1]);
        return static_cast<int>(low) < split && split <= static_cast<int>(high);
    }
    if (colours_ == 2 && ColourKeys()) {
        // Two colours, told apart by the light class only when exactly one is in it: red on
        // black has levels either side of mid-scale but no light pixel.
        const ChannelTest light({ObjectColour::White, split}, ChannelLargest());
        const auto isLight = [&](std::uint64_t key) {
            constexpr std::uint64_t kChannel = 0xFFFF;
            return light.Rgb(static_cast<unsigned>(key >> 32 & kChannel),
                             static_cast<unsigned>(key >> 16 & kChannel),
                             static_cast<unsigned>(key & kChannel));
        };
        return isLight(firstColour_) != isLight(secondColour_);
    }
    if (colours_ == 2 && !grey8_ && !oneBitWords_) {
        // Wider or signed grey: its levels on the 8-bit scale are rounded, while the light
        // class compares each sample at its own size (0x8000 is level 128 but below 128 x 257).
        return GreyIsLight(firstColour_, split) != GreyIsLight(secondColour_, split);
    }
    int low = 0;
    while (low < 255 && histogram_[static_cast<std::size_t>(low)] == 0) ++low;
    return low < split && split <= LighterOfTwoSplit();
}

bool ObjectFinderSink::GreyIsLight(std::uint64_t key, int split) const {
    SampleFormat grey = format_;
    grey.Kind = SampleKind::Grey;
    ObjectRuleSink light(ObjectRule{ObjectColour::White, split}, 1, 1);
    light.Begin({1, 1, 1, 1}, grey);
    std::array<std::uint8_t, 4> sample{};
    const std::uint32_t signFlip = format_.Signed ? std::uint32_t{1} << (format_.Bits - 1) : 0;
    PutSample(sample.data(), format_.Bits, 0, static_cast<std::uint32_t>(key) ^ signFlip);
    light.Row({0, sample.data(), 0, 1});
    light.End();
    return std::move(light).Take().Plane.Test(0, 0);
}

int ObjectFinderSink::LighterOfTwoSplit() const {
    if (quick_ && grey8_) return static_cast<int>(std::max(levels_[0], levels_[1]));
    int high = 255;
    while (high > 0 && histogram_[static_cast<std::size_t>(high)] == 0) --high;
    return high;
}

bool ObjectFinderSink::AlphaOnly() const {
    return alphaKept_ && colours_ == 1 && alphaLow_ != alphaHigh_;
}

ObjectPlane ObjectFinderSink::TakeOpaquePlane() && {
    if (oneBitPalette_) {
        const std::uint32_t half = HalfOpacity();
        return std::move(*this).PlaneOfIndexes(PaletteColour(0).Opacity >= half,
                                               PaletteColour(1).Opacity >= half);
    }
    return std::move(opaquePlane_);
}
