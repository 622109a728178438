// Feeds arbitrary bytes to the label image reader (grey of 1 to 32 bits, signed or not, and
// palette indices, in BMP, PNG or TIFF) and to the passes over its labels: every label is found
// once, its box holds all its pixels, the labels' pixels are the image's non-zero ones, and each
// label is measured. An error is fine, a crash is not.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ByteSource.h"
#include "Exceptions.h"
#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "LabelFile.h"
#include "LabelObjects.h"

namespace {

// Measuring costs each label's box: enough labels and pixels for the table's growth and every
// sample type, few enough to stay quick.
constexpr std::size_t kMostMeasuredLabels = 2000;
constexpr std::int64_t kMostMeasuredPixels = std::int64_t{1} << 18;

std::int64_t PixelsOf(const ObjectPlane& plane) {
    std::int64_t count = 0;
    for (int y = 0; y < plane.Height(); ++y) {
        for (std::size_t w = 0; w < plane.WordsPerRow(); ++w)
            count += std::popcount(plane.Row(y)[w]);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryByteSource source(data, size);
    LabelImage image;
    std::vector<LabelExtent> labels;
    try {
        image = DecodeLabelImage(source);
        labels = FindLabels(image.View());
    } catch (const Exception&) {
        return 0;  // not a label image, damaged, or a negative label
    }
    const LabelImageView view = image.View();
    const NeighbourAgreement agreement = MeasureNeighbourAgreement(view);
    FuzzCheck(agreement.Agreeing <= agreement.NonZero, "agreeing pixels");
    (void)LooksLikeLabels(agreement);
    std::int64_t pixels = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelExtent& label = labels[i];
        FuzzCheck(label.Label != 0, "label 0 is the background");
        FuzzCheck(i == 0 || labels[i - 1].Label < label.Label, "labels once each, ascending");
        FuzzCheck(label.Box.X >= 0 && label.Box.Y >= 0 && label.Box.Width > 0 &&
                      label.Box.Height > 0 && label.Box.X + label.Box.Width <= view.Width &&
                      label.Box.Y + label.Box.Height <= view.Height,
                  "box within the image");
        FuzzCheck(label.Pixels <= std::int64_t{label.Box.Width} * label.Box.Height,
                  "pixels within the box");
        pixels += label.Pixels;
    }
    FuzzCheck(pixels == agreement.NonZero, "the labels' pixels are the non-zero ones");
    if (labels.size() > kMostMeasuredLabels ||
        std::int64_t{view.Width} * view.Height > kMostMeasuredPixels) {
        return 0;
    }
    for (const LabelExtent& label : labels) {
        const CutOutObject cut = CutOutLabel(view, label);
        FuzzCheck(PixelsOf(cut.Plane) == label.Pixels, "a label's cut-out holds its pixels");
    }
    const std::vector<ObjectRecord> records = MeasureLabels(view, {}, 1);
    FuzzCheck(records.size() == labels.size(), "a record per label");
    for (std::size_t i = 0; i < records.size(); ++i) {
        FuzzCheck(records[i].Label == labels[i].Label && records[i].Box == labels[i].Box,
                  "a record's label and box");
        FuzzCheck(records[i].Measures.ObjectCount == labels[i].Pixels, "a record's area");
    }
    return 0;
}
