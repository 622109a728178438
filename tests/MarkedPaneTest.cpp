// Pane pictures worked out from an object's bits (MarkedPane) against the same panes painted on
// canvases: every row, the palette order, the thumbnails (sampled from colours, and from palette
// indexes: every decoded pixel) and the whole PNG files, on seeded
// random masks of many sizes, on panes smaller and larger than the mask, in several colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Canvas.h"
#include "MarkedPane.h"
#include "MaskImage.h"
#include "PalettePng.h"
#include "PanePainting.h"
#include "PlaneMeasures.h"
#include "PngDecode.h"
#include "PngFile.h"
#include "Thumbnail.h"

namespace {

using Random = std::mt19937_64;

// Both ends are included, so Between(random, 0, 7) can pick any of eight widths and
// Between(random, 0, 1) is a coin toss.
int Between(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A mask drawn black on its object and `paper` elsewhere, as a two-colour image draws.
class TwoColourMask : public MaskImage {
  public:
    TwoColourMask(ObjectPlane object, TColor paper) : object_(std::move(object)), paper_(paper) {}
    int Width() const override { return object_.Width(); }
    int Height() const override { return object_.Height(); }
    void ReadRow(int y, TColor* colours, int count) const override {
        for (int x = 0; x < count; ++x) colours[x] = object_.Test(x, y) ? clBlack : paper_;
    }
    // The paper is reported even where the object fills the whole mask and no row holds that
    // colour.
    std::optional<TColor> OtherColour() const override { return paper_; }
    const ObjectPlane& Object() const { return object_; }

  private:
    ObjectPlane object_;
    TColor paper_;
};

// Blobs, noise, stripes, single pixels near the corners and everything black, so that each
// kind of pixel is now first, now missing.
ObjectPlane RandomObject(Random& random, int width, int height) {
    ObjectPlane plane(width, height);
    const int kind = Between(random, 0, 5);
    // The centre may lie up to a quarter of a side beyond the plane, -50 to 250 for a width of
    // 200, so the edges cut some blobs and others can miss the plane altogether.
    const int cx = Between(random, -width / 4, width + width / 4);
    const int cy = Between(random, -height / 4, height + height / 4);
    const int radius = Between(random, 1, std::max(width, height));
    const int period = Between(random, 2, 9);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool object = false;
            switch (kind) {
                case 0:
                case 1:
                    // Doubling the vertical term flattens the blob: a radius of 10 reaches 10
                    // columns sideways but only 7 rows up or down, as 2 * 49 is within 100 and 2 *
                    // 64 is not.
                    object = (x - cx) * (x - cx) + 2 * (y - cy) * (y - cy) <= radius * radius;
                    break;
                case 2:
                    object = Between(random, 0, 9) < 3;
                    break;
                case 3:
                    // The stripes slant, moving two columns left with each row down; with a period
                    // of 2 the row term drops out and they stand upright.
                    object = (x + 2 * y) % period == 0;
                    break;
                case 4:
                    // The coin is tossed last, so only corner pixels use up random numbers here.
                    // Every toss can fail, which leaves an empty plane.
                    object = (x == 0 || x == width - 1) && (y == 0 || y == height - 1) &&
                             Between(random, 0, 1) == 1;
                    break;
                default:
                    object = true;
                    break;
            }
            plane.Set(x, y, object);
        }
    }
    return plane;
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The measured part of a mask: the part on the pane.
ObjectPlane OnPane(const ObjectPlane& object, int paneWidth, int paneHeight) {
    // Mask and pane share their top left corner, so coordinates carry over unchanged and only the
    // right and bottom are cut: a 65 x 20 mask on a 60 x 25 pane gives 60 x 20.
    ObjectPlane plane(std::min(object.Width(), paneWidth), std::min(object.Height(), paneHeight));
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) plane.Set(x, y, object.Test(x, y));
    }
    return plane;
}

class MarkedPaneFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps apart the files of test processes that run at the same time.
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvane-marked-pane-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    // GoogleTest calls this after a failed ASSERT in the test body too, so a failure does not
    // leave the folder behind.
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string PathOf(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(MarkedPaneFiles, SameRowsPaletteThumbnailsAndFilesAsPaintedPanes) {
    Random random(20261215);
    // These widths lie on and beside multiples of 8 and 64, where rows packed by the byte or by
    // the word start a new unit.
    const int widths[] = {1, 7, 8, 63, 64, 65, 130, 200};
    // White stands twice, so it is drawn in two rounds of five on average. clBtnFace is also the
    // canvas's own colour, so with it the paper and the pane beyond the mask look alike.
    const TColor papers[] = {clWhite, clWhite, RGBColor(10, 200, 30), clBtnFace, clRed};
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const int maskWidth = widths[Between(random, 0, 7)];
        const int maskHeight = Between(random, 1, 90);
        // Panes smaller than the mask, as large, or larger.
        const int paneWidth = std::max(1, maskWidth + Between(random, -10, 10));
        // Without the lower bound a mask 4 rows high and an offset of -10 would ask for a pane of
        // -6 rows.
        const int paneHeight = std::max(1, maskHeight + Between(random, -10, 10));
        const TColor paper = papers[Between(random, 0, 4)];
        const TwoColourMask mask(RandomObject(random, maskWidth, maskHeight), paper);
        const ObjectPlane plane = OnPane(mask.Object(), paneWidth, paneHeight);
        const ShapeMeasures measures = MeasureObjectPlane(plane);
        // An empty plane has no pixel to box or mark, so the round is left out and does not count
        // as compared.
        if (measures.ObjectCount < 1) continue;
        const std::string what = "round " + std::to_string(round) + ": mask " +
                                 std::to_string(maskWidth) + " x " + std::to_string(maskHeight) +
                                 ", pane " + std::to_string(paneWidth) + " x " +
                                 std::to_string(paneHeight);
        // The box starts inside out, so the first object pixel sets all four sides. Right and
        // Bottom lie one past the last pixel: a lone pixel at (3, 3) gives 3, 3, 4, 4.
        PixelBox box{plane.Width(), plane.Height(), 0, 0};
        for (int y = 0; y < plane.Height(); ++y) {
            for (int x = 0; x < plane.Width(); ++x) {
                if (!plane.Test(x, y)) continue;
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
            }
        }
        for (std::size_t number = 0; number < 3; ++number) {
            // The reference is built in layers: background, mask, then the marks of one pane.
            // Drawing the mask after the marks would paint over them.
            TCanvas painted(paneWidth, paneHeight, clBtnFace);
            painted.Draw(0, 0, mask);
            if (number == 0) PaintBoundaryAndCentre(plane, measures, painted);
            if (number == 1) PaintInsidePixels(plane, measures, painted);
            if (number == 2) PaintPartneredPixels(plane, measures, painted);
            // The mask itself is not handed over: the picture has to come from the plane, the
            // measures, the sizes and the one paper colour.
            const auto pane = MarkedPane::Of(plane, measures, number, paneWidth, paneHeight,
                                             maskWidth, maskHeight, paper);
            ASSERT_TRUE(pane) << what;
            ASSERT_EQ(pane->Width(), paneWidth);
            ASSERT_EQ(pane->Height(), paneHeight);
            std::vector<TColor> row(static_cast<std::size_t>(paneWidth));
            for (int y = 0; y < paneHeight; ++y) {
                pane->ReadRow(y, row.data());
                ASSERT_EQ(row, std::vector<TColor>(painted.Row(y), painted.Row(y) + paneWidth))
                    << what << ", pane " << number + 1 << ", row " << y;
            }
            const RgbPicture thumbnail = PaneThumbnail(painted, box);
            ASSERT_EQ(PaneThumbnail(*pane, box), thumbnail) << what << ", pane " << number + 1;
            const IndexedThumbnail indexes = PaneThumbnailIndexes(*pane, box);
            // The stream is a temporary, destroyed at the end of this statement, so the file is
            // flushed and closed before the decoder opens it.
            std::ofstream(PathOf("thumbnail.png"), std::ios::binary) << PalettePngBytes(
                indexes.Size.Width, indexes.Size.Height, indexes.Palette, indexes.Indexes.data());
            ASSERT_EQ(DecodePngFile(PathOf("thumbnail.png")), thumbnail)
                << what << ", pane " << number + 1;
            // Equal bytes ask for more than equal pixels: a palette in another order would decode
            // to the same picture but fail here.
            WritePng(painted, PathOf("painted.png"), FileSync::Later);
            WritePng(*pane, PathOf("packed.png"), FileSync::Later);
            ASSERT_EQ(FileBytes(PathOf("packed.png")), FileBytes(PathOf("painted.png")))
                << what << ", pane " << number + 1;
            // Reached only when every check on this pane has passed. 300 rounds of three panes
            // give at most 900, so the bound of 600 below needs more than 200 rounds with an
            // object.
            ++compared;
        }
    }
    // Most rounds have an object.
    EXPECT_GT(compared, 600);
}

// On each axis the plane must be as long as the shorter of mask and pane, which is how OnPane cuts
// it; the cases below meet or miss that by one.
TEST(MarkedPane, OnlyAPlaneThatIsTheMasksPartOnThePaneGivesAPicture) {
    ObjectPlane plane(10, 6);
    plane.Set(3, 3);
    const ShapeMeasures measures = MeasureObjectPlane(plane);
    // The pane's size comes first, then the mask's.
    EXPECT_TRUE(MarkedPane::Of(plane, measures, 0, 10, 6, 10, 6, clWhite));
    EXPECT_TRUE(MarkedPane::Of(plane, measures, 0, 10, 6, 30, 20, clWhite));  // cut to the pane
    EXPECT_TRUE(MarkedPane::Of(plane, measures, 0, 12, 9, 10, 6, clWhite));   // pane larger
    // Mask pixels on the pane that the plane lacks: their colours are unknown.
    EXPECT_FALSE(MarkedPane::Of(plane, measures, 0, 12, 9, 11, 6, clWhite));
    // The mask has 7 rows on a pane of 9, so 7 are needed and the plane has 6. In the case above
    // it is a column: 11 needed, 10 present.
    EXPECT_FALSE(MarkedPane::Of(plane, measures, 0, 10, 9, 10, 7, clWhite));
}

}  // namespace
