#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Colors.h"
#include "IndexedPicture.h"
#include "ObjectPlane.h"
#include "PlainNames.h"
#include "ShapeMeasures.h"

// A marked pane worked out from the object's bits instead of painted on a canvas: the same
// pixels as a pane filled with kPaneBackground, drawn with a two-colour mask at (0, 0) and marked
// by PanePainting, for writing pictures without a grid of 32-bit colours. A pixel is its pane's
// mark colour where marked, else black on the object, the mask's other colour elsewhere on the
// mask, and kPaneBackground beyond the mask.
class MarkedPane : public IndexedPicture {
  public:
    // Pane `pane` (0, 1, 2) of size paneWidth × paneHeight for a mask of maskWidth × maskHeight
    // whose pixels are black exactly on `plane` and `paper` everywhere else. Nothing when the
    // plane is not exactly the part of the mask on the pane: then only painting shows it. The
    // picture reads `plane`, which must outlive it.
    static std::optional<MarkedPane> Of(const ObjectPlane& plane, const ShapeMeasures& measures,
                                        std::size_t pane, int paneWidth, int paneHeight,
                                        int maskWidth, int maskHeight, Colour paper);

    int Width() const override { return marks_.Width(); }
    int Height() const override { return marks_.Height(); }
    void ReadRow(int y, Colour* colours) const override;
    std::vector<Colour> ColoursInOrder() const override;
    void PackRow(int y, std::span<const Colour> palette, int bits,
                 std::uint8_t* row) const override;
    bool SameAsRowAbove(int y) const override;

  private:
    // What a pixel shows, each kind in one colour.
    enum Kind : std::size_t { kMark, kObject, kPaper, kBeyond, kKindCount };

    MarkedPane(const ObjectPlane& plane, ObjectPlane marks, int maskWidth, int maskHeight,
               std::array<Colour, kKindCount> colours)
        : plane_(&plane),
          marks_(std::move(marks)),
          maskWidth_(maskWidth),
          maskHeight_(maskHeight),
          colours_(colours) {}

    // The columns of word `index` of row y that are each kind, as bits.
    std::array<std::uint64_t, kKindCount> KindsOfWord(int y, std::size_t index) const {
        const std::uint64_t onPane = WordColumns(index, Width());
        const std::uint64_t marked = marks_.Row(y)[index];
        const std::uint64_t object =
            y < plane_->Height() && index < plane_->WordsPerRow() ? plane_->Row(y)[index] : 0;
        const std::uint64_t onMask = y < maskHeight_ ? WordColumns(index, maskWidth_) : 0;
        return {marked, object & ~marked, onMask & ~object & ~marked, onPane & ~onMask & ~marked};
    }
    // Columns 0 to count - 1 that fall into word `index`.
    static std::uint64_t WordColumns(std::size_t index, int count) {
        const std::int64_t left = count - static_cast<std::int64_t>(index) * 64;
        return left >= 64 ? ~std::uint64_t{0} : left <= 0 ? 0 : (std::uint64_t{1} << left) - 1;
    }

    const ObjectPlane* plane_;
    ObjectPlane marks_;  // the pane's size
    int maskWidth_;      // the mask's part on the pane
    int maskHeight_;
    std::array<Colour, kKindCount> colours_;
};
