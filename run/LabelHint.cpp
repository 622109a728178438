#include "LabelHint.h"

#include <algorithm>

#include "LabelFile.h"
#include "LabelObjects.h"

std::optional<std::size_t> LabelImageLabels(const LabelImageView& labels) {
    // A mask with soft edges has a few grey levels besides its object's; a label image has at
    // least three objects of comparable size.
    constexpr std::size_t kFewestLabels = 3;
    try {
        const std::vector<LabelExtent> extents = FindLabels(labels);
        if (extents.size() < kFewestLabels) return std::nullopt;
        const NeighbourAgreement agreement = MeasureNeighbourAgreement(labels);
        std::int64_t largest = 0;
        for (const LabelExtent& extent : extents) largest = std::max(largest, extent.Pixels);
        if (!LooksLikeLabels(agreement) || 10 * largest >= 9 * agreement.NonZero) {
            return std::nullopt;
        }
        return extents.size();
    } catch (const std::exception&) {
        return std::nullopt;  // not labels the tool reads (a negative value): the mask's own
                              // result stands
    }
}

std::optional<std::size_t> LabelImageLabels(const ByteSource& source) {
    try {
        if (source.Size() == 0) return std::nullopt;
        return LabelImageLabels(DecodeLabelImage(source).View());
    } catch (const std::exception&) {
        return std::nullopt;  // not a label image the tool can read: the mask's own result stands
    }
}
