#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ObjectPlane.h"
#include "ObjectRuleSink.h"
#include "SampleRows.h"

// The band around each extreme within which a mask's pixels lie: 32 levels of 255 holds a soft
// or JPEG edge's ringing, while a photo's levels spread across the scale.
constexpr int kPhotoBand = 32;
// The share of pixels a mask has within the bands: a little room for the edge pixels between.
constexpr double kMaskShareNearExtremes = 0.98;
// Below this share of samples in the bands, no mask's edges could make up the rest (the small
// JPEG masks that need their edges have more than 90 %; photos a third or less): the tones are
// not marked.
constexpr double kLeastShareOfAMask = 0.5;
// Wide grey's values are counted by their top 16 bits: levels on a range as narrow as 256
// values of 65536 are still told apart.
constexpr unsigned kWideLevelBits = 16;

// What the photo test's level-by-level reading learns from the quick one before it: the levels
// (on the 8-bit scale) of the two tones a mask is drawn in, and for grey of more than 8 bits
// that uses only part of its scale, that part, on which its levels are judged.
struct ToneBands {
    int DarkTop = kPhotoBand;            // the dark tone: levels up to this
    int LightBottom = 255 - kPhotoBand;  // the light tone: levels from this
    bool OnUsedRange = false;
    std::uint32_t Lowest = 0;  // the values that are levels 0 and 255 where OnUsedRange
    std::uint32_t Highest = 0;
};

// One pass over a decoded image that keeps what finding its object needs: the light pixels
// (every colour channel at least the split level), how the image's levels spread (for the photo
// test), whether it has only two colours, and whether only its alpha varies.
class ObjectFinderSink : public RowSink {
  public:
    // split: 0-255, on the 8-bit scale (16-bit channels compare with split × 257). A quick
    // finder counts 8-bit grey rows in three bands only (see QuickShareNearExtremes) and 1-bit
    // grey rows a word at a time; otherwise every level is counted pixel by pixel.
    // A finder given tone bands (from a quick finder's Bands()) also keeps where the pixels of
    // each tone lie, for PhotoLike().
    ObjectFinderSink(int split, bool quick, std::optional<ToneBands> tones = std::nullopt);

    void Begin(const ImageExtent& extent, const SampleFormat& format) override;
    void Row(const SampleRow& row) override;
    void End() override;

    int Width() const { return extent_.Width; }
    int Height() const { return extent_.Height; }
    // Every colour channel ≥ the split: the light class.
    ObjectPlane TakeLightPlane() &&;

    // Levels of the colour channels seen, on the 8-bit scale; not known to a quick finder of an
    // 8-bit grey image of more than two levels.
    int GreyLevels() const;
    // Every level is counted (every layout but a quick finder's 8-bit grey): GreyLevels() and
    // ShareNearExtremes() need no second reading.
    bool CountsEveryLevel() const { return !(quick_ && grey8_); }
    // The share below, from a quick finder's bands where the image reaches both 0 and 255 (as
    // nearly every mask does) or from its full count of any layout but 8-bit grey; nothing where
    // the full count is still needed.
    std::optional<double> QuickShareNearExtremes() const;
    // The share of colour samples within kPhotoBand levels of the darkest or lightest level seen:
    // a mask's two levels, even with soft or lossy edges, hold nearly all of them. Grey of more
    // than 8 bits is judged on the range of values it uses, so that a photo using a 16th of its
    // scale is not one level; its grey levels are counted there too.
    double ShareNearExtremes() const;

    // The bands of the tones, within kPhotoBand of the darkest and the lightest level seen;
    // none where the share of samples in them is known and below kLeastShareOfAMask.
    std::optional<ToneBands> BandsToMark() const;
    // The image is no mask: fewer than kMaskShareNearExtremes of its colour samples lie in the
    // bands, and, where the finder was given bands, fewer of its pixels are of the tones or on an
    // edge between them (see ShareInMaskTones).
    bool PhotoLike() const;

    // Exactly two colours, alpha aside (two grey levels for 8-bit grey).
    bool TwoColours() const;
    // Of an image of two colours: the plane of the lighter one (by the sum of its channels, on
    // their own scale) where the pass kept it; empty for 8-bit grey and a quick finder's 1-bit
    // grey, whose light plane is right when the split lies between the two levels and is otherwise
    // made again at LighterOfTwoSplit().
    std::optional<ObjectPlane> TakeLighterOfTwo() &&;
    // Of an image of two colours: whether the light class at `split` tells them apart. For 8-bit
    // grey, whether the split lies between the two levels; for wider or signed grey, whether
    // exactly one of the two samples is at least the split at its own size; for colours, whether
    // exactly one of the two has every channel at least the split.
    bool SplitLiesBetweenTwoLevels(int split) const;
    int LighterOfTwoSplit() const;

    // One colour everywhere, alpha varying: the opaque pixels (alpha at least half its scale).
    bool AlphaOnly() const;
    // Grey samples of more than 8 bits: levels that differ there may share a level on the
    // 8-bit scale the object is split on.
    bool WideGrey() const { return format_.Kind == SampleKind::Grey && format_.Bits > 8; }
    ObjectPlane TakeOpaquePlane() &&;

  private:
    void CountGreyRow(const std::uint8_t* samples, int first, int step);
    void CountRow(const SampleRow& row);
    void BandGreyRow(const SampleRow& row);
    void BandGreyPixels(const std::uint8_t* samples, int first, int step);
    void CountOneBitRow(const SampleRow& row);
    void AddLevel(unsigned level);
    void CountPixels(const SampleRow& row);
    void CountOneBitPaletteRow(const SampleRow& row);
    // A sample on the 8-bit scale, or on the used range where the bands say so.
    unsigned LevelOf(std::uint32_t value, unsigned bits) const;
    // Wide grey's samples by level on the range it uses: its lowest value level 0, its highest
    // 255.
    std::array<std::uint64_t, 256> UsedRangeHistogram() const;
    void MarkTones(const SampleRow& row);
    // Whether a grey pixel of this key (its sample, the sign bit flipped for signed samples) is
    // in the light class at the split: asked of the light class's own rule.
    bool GreyIsLight(std::uint64_t key, int split) const;

    // A pixel's colour channels (Count of them, each of ValueBits) and its opacity.
    struct PixelColour {
        std::array<std::uint32_t, 3> Channels{};
        unsigned Count = 1;
        unsigned ValueBits = 8;
        std::uint32_t Opacity = 0;
    };
    PixelColour PaletteColour(std::uint32_t index) const;
    // What tells two colours apart: the channels, not the levels.
    static std::uint64_t KeyOf(const PixelColour& colour);
    void AddLevels(const PixelColour& colour, std::uint64_t pixels);
    static std::uint64_t ChannelSum(const PixelColour& colour);
    void MeetColour(std::uint64_t key, const PixelColour& colour);
    std::uint64_t AddColour(const PixelColour& colour, std::uint64_t pixels);
    template <typename ColourOf>
    void CountRuns(const std::uint8_t* pixels, std::size_t pixelBytes, int y,
                   const ColourOf& colourOf);
    void CountPaletteRow(const SampleRow& row);
    void CountRowOfWholeBytes(const SampleRow& row);
    PixelColour ColourAt(const std::uint8_t* samples, std::size_t x) const;
    ObjectPlane PlaneOfIndexes(bool ofIndex0, bool ofIndex1) &&;
    // The opacity from which a pixel is opaque: half the alpha's scale.
    std::uint32_t HalfOpacity() const;
    // Whether colours are told apart by three channels (colour and palette images), and the
    // largest value of a channel.
    bool ColourKeys() const;
    unsigned ChannelLargest() const;

    ObjectRuleSink light_;
    ImageExtent extent_;
    SampleFormat format_;
    bool quick_ = false;
    bool grey8_ = false;
    // 1-bit grey counted a word at a time: only the histogram's 0 and 255 are kept.
    bool oneBitWords_ = false;
    // 1-bit palette indexes: whole rows counted a word at a time, and instead of the planes of
    // the first colour and of the opaque pixels only each pixel's index is kept (see Begin).
    bool oneBitPalette_ = false;
    std::array<bool, 2> lightIndexes_{};  // whether each index's colour is light
    ObjectPlane indexPlane_;              // where both colours are light or both dark
    // Alpha is counted: images with alpha or a palette (whose entries may have it).
    bool alphaKept_ = false;
    // Whole rows read as runs of equal pixels: palette indexes of 2 to 8 bits (each index's
    // colour worked out once; a row's indexes a byte each), and every other layout of whole bytes
    // a pixel but plain 8-bit grey (grey of 16 or 32 bits or with alpha, signed 8-bit grey,
    // colour); a row's flags for a plane.
    bool paletteRuns_ = false;
    bool wholeByteRuns_ = false;
    std::vector<PixelColour> indexColours_;
    std::vector<std::uint8_t> rowIndexes_;
    std::optional<RowFlags> rowFlags_;
    // A quick finder's 8-bit grey counts: samples between the bands next to 0 and 255, the
    // darkest and lightest seen, and the levels seen while there are at most two.
    std::uint64_t between_ = 0;
    std::uint64_t samples_ = 0;
    unsigned lowest_ = 255;
    unsigned highest_ = 0;
    std::array<unsigned, 2> levels_{};
    std::vector<std::uint64_t> spareWords_;  // a row's light words where the plane takes none
    std::array<std::uint64_t, 256> histogram_{};
    // 8-bit grey rows are counted into four histograms in turn, added up at the end.
    std::array<std::array<std::uint64_t, 256>, 4> greyCounts_{};
    // Exact colours: the first two seen, and how many (3 for more).
    std::uint64_t firstColour_ = 0;
    std::uint64_t secondColour_ = 0;
    std::array<std::uint64_t, 2> colourSums_{};  // their channel sums, on the channels' scale
    int colours_ = 0;
    ObjectPlane firstColourPlane_;  // where the first colour is, while there are at most two
    ObjectPlane opaquePlane_;       // where alpha is at least half its scale
    std::uint32_t alphaLow_ = UINT32_MAX;
    std::uint32_t alphaHigh_ = 0;
    // Grey of more than 8 bits: its lowest and highest value, and how many samples have each
    // value's top kWideLevelBits bits.
    bool wideGrey_ = false;
    std::uint32_t wideLow_ = UINT32_MAX;
    std::uint32_t wideHigh_ = 0;
    unsigned wideShift_ = 0;
    std::vector<std::uint64_t> wideHistogram_;
    // Given bands: the pixels whose every colour channel is in the dark or in the light band.
    std::optional<ToneBands> tones_;
    ObjectPlane darkTones_;
    ObjectPlane lightTones_;
};
