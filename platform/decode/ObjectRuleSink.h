#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "DecodedMask.h"
#include "ObjectRule.h"
#include "PlaneRow.h"
#include "SampleRows.h"

// The object rule applied to a decoder's rows: the object pixels of the image's first
// limitWidth columns and limitHeight rows, as DecodeMask gives them. Channels are compared at
// their own size (a 16-bit sample with the threshold scaled by 257); 1, 2 and 4-bit grey is first
// scaled to 8 bits (1 to 255, 3 to 255, 15 to 255); signed grey is taken from its most negative
// value (black) to its largest (white); alpha is ignored.
class ObjectRuleSink : public RowSink {
  public:
    ObjectRuleSink(const ObjectRule& rule, int limitWidth, int limitHeight);

    void Begin(const ImageExtent& extent, const SampleFormat& format) override;
    void Row(const SampleRow& row) override;
    void End() override;

    // The plane, and whether an object pixel lies beyond it where the decoder delivered the
    // whole image.
    DecodedMask Take() &&;

    // For a sink that reads a whole row of plain 8-bit grey for more than the rule: the plane
    // row the rule's compare fills, with the compare (samples at most `limit` where atMost, else
    // at least it), so that the reader fills it in its own pass instead of Row(). Null where the
    // rule is not such a compare or the row does not end at the plane's edge.
    std::uint64_t* GreyRowToCompare(int y, std::uint8_t& limit, bool& atMost);

    // Of an image of palette indexes (after Begin): whether a pixel of that index is the object.
    bool IndexIsObject(std::uint32_t index) const { return table_[index] != 0; }

  private:
    enum class Test { Table, Bits1, Grey16, Grey32, Rgb8, Rgb16 };

    bool IsObject(const std::uint8_t* samples, std::size_t x) const;
    void FillWholeRow(const std::uint8_t* samples, int y);
    void LookBeyond(const SampleRow& row);

    ObjectRule rule_;
    int limitWidth_;
    int limitHeight_;
    ImageExtent extent_;
    DecodedMask mask_;
    Test test_ = Test::Table;
    unsigned bits_ = 8;
    unsigned channels_ = 1;
    // For Table: the object flag of each value of the first sample (grey) or index (palette);
    // signed samples are looked up with their sign bit flipped.
    std::vector<std::uint8_t> table_;
    std::uint32_t signFlip_ = 0;
    ChannelTest channelTest_;
    ColourTest colourTest_;
    bool grey8Compare_ = false;  // plain 8-bit grey: one compare of 16 samples at a time
    unsigned pixelBytes_ = 0;    // other rows of whole bytes a pixel: their size, else 0
    std::optional<RowFlags> flags_;
    bool objectBeyond_ = false;
};
