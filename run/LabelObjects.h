#pragma once

#include <cstdint>
#include <vector>

#include "LabelImage.h"
#include "ObjectMeasurement.h"

// The objects of a label image: every distinct non-zero value is one object, measured exactly
// as the image with only that value's pixels as object, whole, would be.

// One label of an image: its value, the smallest box holding its pixels and their number.
struct LabelExtent {
    std::uint32_t Label = 0;
    ObjectBox Box;
    std::int64_t Pixels = 0;

    bool operator==(const LabelExtent&) const = default;
};

// Every non-zero label, in ascending order. One pass over the image, a run of equal values at
// a time; memory grows with the number of labels, not with their values (70,001 or 2³² − 1
// cost no more than 1). Raises Exception for a negative label in a signed image, and
// EImageTooLarge (DecodeLimits.h) past kMaxObjectsPerImage labels, before their memory is taken.
std::vector<LabelExtent> FindLabels(const LabelImageView& image);

// The plane of `image == extent.Label` over the label's cut-out (see CutOutFrameOf); the work
// grows with the label's box, never with the image.
CutOutObject CutOutLabel(const LabelImageView& image, const LabelExtent& extent);

// One stretch of a label's pixels in one row: columns Begin to End - 1 of row Y.
struct LabelRun {
    int Y = 0;
    int Begin = 0;
    int End = 0;
};

// Every label of an image, and each one's cut-out at a cost that grows with its pixels, not
// with its box: a label spread over the image (specks far apart, corners of the frame), whose
// box holds many times its pixels, is cut out from its runs, gathered in one more pass over
// the image; a compact one by reading its box (CutOutLabel). The runs held are bounded by
// kMaxLabelRunsHeld; spread labels past it read their boxes.
class ImageLabels {
  public:
    explicit ImageLabels(const LabelImageView& image);

    // As FindLabels gives them.
    const std::vector<LabelExtent>& Extents() const { return extents_; }
    // Label `index` of Extents(), as CutOutLabel gives it.
    CutOutObject CutOut(std::size_t index) const;
    // Whether that label is cut out from its runs.
    bool FromRuns(std::size_t index) const { return fromRuns_[index] != 0; }

  private:
    LabelImageView image_;
    std::vector<LabelExtent> extents_;
    std::vector<std::uint8_t> fromRuns_;  // whether each label is cut out from its runs
    // Label i's runs are runs_[firstRun_[i]] to runs_[firstRun_[i + 1] - 1], rows from the top.
    std::vector<std::size_t> firstRun_;
    std::vector<LabelRun> runs_;
};

// One label measured on its cut-out: the record MeasureObject gives for the whole image with
// only this label's pixels as object, with the label's value and box.
ObjectRecord MeasureLabel(const LabelImageView& image, const LabelExtent& extent,
                          const ObjectOptions& options);

// Every label, in ascending order, measured by `workers` threads (1: the calling thread alone).
std::vector<ObjectRecord> MeasureLabels(const LabelImageView& image, const ObjectOptions& options,
                                        int workers = 1);

// How piecewise constant an image is: of its non-zero pixels, how many share their value with
// at least one of their four edge neighbours. Every pixel of a label image does but the pixels
// of one-pixel objects; in a photo, noise and shading make most neighbours differ.
struct NeighbourAgreement {
    std::int64_t NonZero = 0;
    std::int64_t Agreeing = 0;
};
NeighbourAgreement MeasureNeighbourAgreement(const LabelImageView& image);

// True when at least 19 in 20 non-zero pixels share their value with a neighbour (an image
// without any non-zero pixel is a label image without labels).
bool LooksLikeLabels(const NeighbourAgreement& agreement);
