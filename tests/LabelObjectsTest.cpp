// The objects of a label image and the pieces of a mask, each measured on its own cut-out,
// against the plain way: the whole image with only that object's pixels as object.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CellLabelFixture.h"
#include "DecodeLimits.h"
#include "Exceptions.h"
#include "LabelObjects.h"
#include "MaskFixtures.h"
#include "PieceObjects.h"
#include "PlanePictures.h"

namespace {

// A label image as 32-bit values, row after row.
struct Labels {
    // Values must hold Width times Height entries with no padding between rows. At and View both
    // rely on this, and neither checks it.
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Values;

    // The index is worked out in std::size_t, so the product cannot overflow an int. There is no
    // bounds check: x and y must lie inside the image.
    std::uint32_t At(int x, int y) const {
        return Values[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
    // The view gets the address of Values' own storage, so the Labels object must outlive the
    // view's use and Values must not grow meanwhile. The strides are in bytes: 4 * Width from a
    // row to the next, then 4 from a pixel to the next.
    LabelImageView View() const {
        return {reinterpret_cast<const std::byte*>(Values.data()),
                Width,
                Height,
                static_cast<std::ptrdiff_t>(4 * Width),
                4,
                LabelSample::U32};
    }
};

// The first row sets the width, so the picture needs at least one row and all rows must be equally
// long, or later pixels would shift. A dot becomes 0, the background; a character that is not in
// the map makes at() throw.
Labels LabelsFromPicture(const std::vector<std::string>& rows,
                         const std::map<char, std::uint32_t>& values) {
    Labels labels{static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows) {
        for (const char c : row) labels.Values.push_back(c == '.' ? 0 : values.at(c));
    }
    return labels;
}

// The plain way: `image == label` on a plane of the whole image, measured whole.
ObjectRecord WholeImageRecord(const Labels& image, std::uint32_t label,
                              const ObjectOptions& options) {
    ObjectPlane plane(image.Width, image.Height);
    // The bounds start inside out, so the first matching pixel sets all four. A label absent from
    // the image would leave them so and give a box of width -1 - Width + 1 = -Width; hence only
    // labels seen in the image are asked for.
    int left = image.Width, top = image.Height, right = -1, bottom = -1;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.At(x, y) != label) continue;
            plane.Set(x, y);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The plane has the image's full size, so the measures come out in image coordinates with
    // nothing to shift. MeasureObject is given no label, so label and box are filled in
    // afterwards. Right and bottom are inclusive, hence the + 1: one pixel at x = 5 gives width 5
    // - 5 + 1 = 1.
    ObjectRecord record = MeasureObject(plane, options);
    record.Label = label;
    record.Box = {left, top, right - left + 1, bottom - top + 1};
    return record;
}

std::vector<ObjectRecord> WholeImageRecords(const Labels& image, const ObjectOptions& options) {
    // The map serves as a sorted set: its keys come out once each and in ascending order, the
    // order in which MeasureLabels must list its records for the vectors to compare equal.
    std::map<std::uint32_t, bool> seen;
    for (const std::uint32_t value : image.Values) {
        if (value != 0) seen[value] = true;
    }
    std::vector<ObjectRecord> records;
    // Each label costs a full scan of the image and a plane of its size, which is why the random
    // images are kept small.
    for (const auto& [label, unused] : seen) {
        records.push_back(WholeImageRecord(image, label, options));
    }
    return records;
}

ObjectOptions WithDescriptors() {
    ObjectOptions options;
    options.Descriptors = true;
    options.PixelSizeMm = ParsePixelSize("0.25");
    return options;
}

// Every option that changes what is measured, alone and together.
std::vector<std::pair<const char*, ObjectOptions>> OptionSets() {
    // The set named all starts as a copy of the descriptor options, so it joins descriptors and
    // pixel size with the two flags set below.
    ObjectOptions largest, filled, all = WithDescriptors(), unchecked;
    largest.Largest = true;
    filled.FillHoles = true;
    all.Largest = true;
    all.FillHoles = true;
    unchecked.CountPiecesAndHoles = false;
    // The random tests choose a set by seed modulo the number of sets. With six sets, seed 4 takes
    // "all" and, through 1 + seed % 3, a third argument of 2; adding or removing a set changes
    // which pairs are met.
    return {{"plain", {}},        {"descriptors and size", WithDescriptors()},
            {"largest", largest}, {"holes filled", filled},
            {"all", all},         {"no pieces or holes", unchecked}};
}

// All 32 bits are set, so a label that passed through a signed or narrower type on its way would
// come out changed.
constexpr std::uint32_t kLargestLabel = 4294967295u;

// The shared cells with sparse labels s (70,001) and z (2³² − 1, on the right edge).
const std::vector<std::string>& kCells = kCellPicture;
const std::map<char, std::uint32_t> kCellValues = CellLabelValues(70001, kLargestLabel);

TEST(LabelObjects, FindsEveryLabelWithItsBoxAndPixelsInAscendingOrder) {
    const Labels image = LabelsFromPicture(kCells, kCellValues);
    // Each entry is label, box as left, top, width and height, then pixel count. The boxes of 1
    // and 2 share column 4, and 7 fills only 10 of the 12 places in its 4 x 3 box, so a box alone
    // does not tell whose pixels lie in it.
    const std::vector<LabelExtent> expected = {
        {1, {3, 1, 2, 3}, 5},
        {2, {4, 1, 2, 3}, 4},
        {3, {0, 4, 2, 4}, 4},
        {5, {0, 0, 2, 2}, 4},
        {7, {6, 4, 4, 3}, 10},
        {70001, {8, 1, 3, 2}, 5},
        {kLargestLabel, {11, 5, 1, 3}, 3},
    };
    EXPECT_EQ(FindLabels(image.View()), expected);
}

TEST(LabelObjects, EachCellIsWhatTheImageWithThatCellAloneGives) {
    const Labels image = LabelsFromPicture(kCells, kCellValues);
    for (const auto& [name, options] : OptionSets()) {
        EXPECT_EQ(MeasureLabels(image.View(), options), WholeImageRecords(image, options)) << name;
    }
    // The cells' own facts, so that both ways cannot be wrong together.
    const std::vector<ObjectRecord> records = MeasureLabels(image.View(), {});
    // The checks below index by rank in ascending label order: 0 is label 1, 2 is label 3, 4 is
    // label 7 and 6 is the largest. The size is asserted first so that no index runs past the end.
    ASSERT_EQ(records.size(), 7u);
    const ObjectRecord& split = records[2];
    EXPECT_EQ(split.Pieces, 2);
    EXPECT_TRUE(split.TouchesEdge);
    EXPECT_FALSE(records[0].TouchesEdge);
    EXPECT_EQ(records[4].Holes, 1);
    EXPECT_EQ(records[4].Measures.ObjectCount, 10);
    const ObjectRecord& largest = records[6];
    EXPECT_EQ(largest.Label, kLargestLabel);
    EXPECT_TRUE(largest.TouchesEdge);
    EXPECT_EQ(largest.Measures.CentreX, 11);  // in image coordinates
    EXPECT_EQ(largest.Measures.CentreY, 6);
    // The box starts at row 5 and is three rows high, so the sum is 18. Coordinates left relative
    // to the cut-out would give 0 + 1 + 2 = 3.
    EXPECT_EQ(largest.Measures.SumY, 5 + 6 + 7);
}

TEST(LabelObjects, NegativeSignedLabelsAreRefused) {
    const std::vector<std::int16_t> values = {0, 3, -2, 3};
    // Two by two pixels of two bytes each: 4 bytes to the next row, 2 to the next pixel. Read as
    // unsigned, -2 would be 65534 and pass for an ordinary label.
    const LabelImageView view{
        reinterpret_cast<const std::byte*>(values.data()), 2, 2, 4, 2, LabelSample::I16};
    EXPECT_THROW(FindLabels(view), Exception);
}

// Random cells: rectangles and discs of a few labels painted over each other, so that labels
// touch, overlap into several pieces, enclose holes and reach the edges; values from small to
// 2³² − 1.
Labels RandomLabels(std::mt19937& random) {
    std::uniform_int_distribution<int> size(1, 150);
    // Braces evaluate from left to right, so the width is always drawn first and a seed keeps
    // giving the same image. Heights run from 1 * 2 / 3 + 1 = 1 to 150 * 2 / 3 + 1 = 101.
    Labels image{size(random), size(random) * 2 / 3 + 1, {}};
    image.Values.assign(static_cast<std::size_t>(image.Width) * image.Height, 0);
    const std::uint32_t pool[] = {1, 2, 3, 9, 255, 256, 65535, 65536, 70001, kLargestLabel};
    // The range of pick matches the ten entries of pool, so it can index them directly; it also
    // serves as a draw in tenths.
    std::uniform_int_distribution<int> pick(0, 9), shapes(1, 12);
    const int count = shapes(random);
    for (int s = 0; s < count; ++s) {
        // Two shapes in ten are painted with 0. They erase what lies below, which opens holes and
        // splits labels into pieces.
        const std::uint32_t label = pick(random) < 2 ? 0 : pool[pick(random)];
        // Corners and centres may fall up to five pixels outside the image. The loops below visit
        // image pixels only, so such shapes are clipped at the edge.
        std::uniform_int_distribution<int> xs(-5, image.Width + 4), ys(-5, image.Height + 4);
        const int x0 = xs(random), y0 = ys(random), x1 = xs(random), y1 = ys(random);
        const bool disc = pick(random) < 5;
        // The squared radius comes from half the horizontal distance: x0 = 10 and x1 = 20 give 100
        // / 4 + 1 = 26, a radius just over 5. The + 1 keeps a disc from shrinking to its centre
        // pixel when x0 equals x1.
        const int r2 = (x1 - x0) * (x1 - x0) / 4 + 1;
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < image.Width; ++x) {
                const bool inside = disc ? (x - x0) * (x - x0) + (y - y0) * (y - y0) <= r2
                                         : x >= std::min(x0, x1) && x <= std::max(x0, x1) &&
                                               y >= std::min(y0, y1) && y <= std::max(y0, y1);
                if (inside) image.Values[static_cast<std::size_t>(y) * image.Width + x] = label;
            }
        }
    }
    std::uniform_int_distribution<int> noise(0, 99);
    for (std::uint32_t& value : image.Values) {
        // About one pixel in a hundred takes a random label, which adds single-pixel pieces and
        // punctures larger shapes. The pool has no 0, so noise never adds background.
        if (noise(random) == 0) value = pool[pick(random)];
    }
    return image;
}

TEST(LabelObjects, CutOutsMatchTheWholeImageOnRandomLabelImages) {
    const auto optionSets = OptionSets();
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const Labels image = RandomLabels(random);
        const auto& [name, options] = optionSets[seed % optionSets.size()];
        const std::vector<ObjectRecord> expected = WholeImageRecords(image, options);
        EXPECT_EQ(MeasureLabels(image.View(), options, 1 + static_cast<int>(seed % 3)), expected)
            << "seed " << seed << ", " << name;

        // Transposed storage, read through the strides, gives the same rows.
        Labels columns{image.Width, image.Height, {}};
        // Values are stored column by column, while width and height stay as they were. In an
        // image 3 wide and 2 high, pixel (2, 1) is value 2 * 2 + 1 = 5, at byte 1 * 4 + 2 * 8 =
        // 20. At and View of this object assume rows, so the view is built by hand.
        for (int x = 0; x < image.Width; ++x) {
            for (int y = 0; y < image.Height; ++y) columns.Values.push_back(image.At(x, y));
        }
        const LabelImageView transposed{reinterpret_cast<const std::byte*>(columns.Values.data()),
                                        image.Width,
                                        image.Height,
                                        4,
                                        static_cast<std::ptrdiff_t>(4 * image.Height),
                                        LabelSample::U32};
        EXPECT_EQ(MeasureLabels(transposed, options), expected) << "seed " << seed;
    }
}

// Labels spread over the image: a few specks each, anywhere, beside a few compact cells, so
// that most labels' boxes are mostly other pixels and are cut out from their runs.
Labels SpreadLabels(std::mt19937& random) {
    std::uniform_int_distribution<int> size(1, 200);
    Labels image{size(random), size(random), {}};
    image.Values.assign(static_cast<std::size_t>(image.Width) * image.Height, 0);
    std::uniform_int_distribution<int> xs(0, image.Width - 1), ys(0, image.Height - 1);
    std::uniform_int_distribution<int> count(1, 60), specks(1, 5), length(1, 4);
    const int labels = count(random);
    for (int l = 0; l < labels; ++l) {
        // No two values of l share a label and none gives 0: l = 1 gives 4, l = 59 gives 178, and
        // every seventh counts down from the top, so l = 7 gives 4294967288. Both ends of the
        // 32-bit range thus occur in one image.
        const std::uint32_t label = l % 7 == 0 ? kLargestLabel - static_cast<std::uint32_t>(l)
                                               : static_cast<std::uint32_t>(3 * l + 1);
        if (l % 10 == 9) {
            // A compact cell.
            const int x0 = xs(random), y0 = ys(random);
            for (int y = y0; y < std::min(image.Height, y0 + 6); ++y) {
                for (int x = x0; x < std::min(image.Width, x0 + 5); ++x)
                    image.Values[static_cast<std::size_t>(y) * image.Width + x] = label;
            }
            continue;
        }
        // Runs of up to four pixels are scattered anywhere and clipped at the right edge. Later
        // labels paint over earlier ones, so a label can vanish; the tests therefore take their
        // labels from the image and not from this count.
        const int n = specks(random);
        for (int s = 0; s < n; ++s) {
            const int x0 = xs(random), y = ys(random), run = length(random);
            for (int x = x0; x < std::min(image.Width, x0 + run); ++x)
                image.Values[static_cast<std::size_t>(y) * image.Width + x] = label;
        }
    }
    return image;
}

// The cut-outs from runs against the plain reading of each box, and the records against the
// whole image with one label alone.
TEST(LabelObjects, SpreadLabelsCutFromTheirRunsMatchTheirBoxes) {
    const auto optionSets = OptionSets();
    int fromRuns = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        const Labels image = SpreadLabels(random);
        const ImageLabels labels(image.View());
        // The loop below uses the index i for both ways of cutting out, which only makes sense if
        // the two lists agree entry by entry.
        ASSERT_EQ(labels.Extents(), FindLabels(image.View())) << "seed " << seed;
        for (std::size_t i = 0; i < labels.Extents().size(); ++i) {
            const CutOutObject fast = labels.CutOut(i);
            const CutOutObject plain = CutOutLabel(image.View(), labels.Extents()[i]);
            ASSERT_EQ(fast.Plane, plain.Plane) << "seed " << seed << ", label " << i;
            ASSERT_EQ(fast.OriginX, plain.OriginX);
            ASSERT_EQ(fast.OriginY, plain.OriginY);
            // This tally feeds the check after the loop. Without it, a change in how labels are
            // chosen for the runs could leave the comparison above testing the plain reading
            // against itself.
            fromRuns += labels.FromRuns(i);
        }
        const auto& [name, options] = optionSets[seed % optionSets.size()];
        EXPECT_EQ(MeasureLabels(image.View(), options, 1 + static_cast<int>(seed % 3)),
                  WholeImageRecords(image, options))
            << "seed " << seed << ", " << name;
    }
    // Most of the labels took the runs' way.
    EXPECT_GT(fromRuns, 3000);
}

// Labels are counted up to the limit, and one more is refused before its memory is taken.
TEST(LabelObjects, MoreLabelsThanTheLimitAreRefused) {
    // Dominoes of two pixels, each its own label: 1024 x 1024 holds exactly the limit.
    Labels image{1024, 1024, {}};
    // Pixels 0 and 1 get label 1, and the last, 1048575, gets 524287 + 1 = 524288. The width is
    // even, so no domino wraps onto the next row.
    for (std::uint32_t i = 0; i < 1024u * 1024u; ++i) image.Values.push_back(i / 2 + 1);
    ASSERT_EQ(kMaxObjectsPerImage, 524288u);
    EXPECT_EQ(FindLabels(image.View()).size(), kMaxObjectsPerImage);
    // The last domino keeps its first pixel under the old label, so the new one comes on top:
    // 524289 labels, one over the limit.
    image.Values.back() = kLargestLabel;
    EXPECT_THROW_MSG(
        FindLabels(image.View()), EImageTooLarge,
        "the label image has more than 524288 labels: at most 524288 objects of one image are "
        "measured");
}

TEST(LabelObjects, NarrowerSamplesOfTheSameLabelsGiveTheSameRecords) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        Labels image = RandomLabels(random);
        // The remainder merges some labels: 255, 65535 and 4294967295 all become 127, 70001
        // becomes 113, and 256 and 65536 turn into background. The expected records are measured
        // after this step, so they follow the merged image.
        for (std::uint32_t& value : image.Values) value %= 128;  // fits every sample kind
        const std::vector<ObjectRecord> expected = MeasureLabels(image.View(), WithDescriptors());
        // The argument sample only carries its type, and kind must name that same type. The
        // narrowed values live until the lambda returns, which covers the whole measurement made
        // through the view.
        auto narrowed = [&](auto sample, LabelSample kind) {
            std::vector<decltype(sample)> values(image.Values.begin(), image.Values.end());
            const auto bytes = static_cast<std::ptrdiff_t>(sizeof sample);
            const LabelImageView view{reinterpret_cast<const std::byte*>(values.data()),
                                      image.Width,
                                      image.Height,
                                      bytes * image.Width,
                                      bytes,
                                      kind};
            return MeasureLabels(view, WithDescriptors());
        };
        EXPECT_EQ(narrowed(std::uint8_t{}, LabelSample::U8), expected) << seed;
        EXPECT_EQ(narrowed(std::uint16_t{}, LabelSample::U16), expected) << seed;
        EXPECT_EQ(narrowed(std::int8_t{}, LabelSample::I8), expected) << seed;
        EXPECT_EQ(narrowed(std::int16_t{}, LabelSample::I16), expected) << seed;
        EXPECT_EQ(narrowed(std::int32_t{}, LabelSample::I32), expected) << seed;
    }
}

// The plain way for pieces: a flood fill through eight neighbours from each unvisited object
// pixel in scan order; each piece alone on a plane of the whole mask's size.
std::vector<ObjectRecord> PiecesByFloodFill(const ObjectPlane& plane,
                                            const ObjectOptions& options) {
    std::vector<ObjectRecord> records;
    ObjectPlane visited(plane.Width(), plane.Height());
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            // The scan meets a piece first at its topmost row and, in that row, at its leftmost
            // pixel. The order of these first meetings is what numbers the pieces.
            if (!plane.Test(x, y) || visited.Test(x, y)) continue;
            ObjectPlane piece(plane.Width(), plane.Height());
            int left = x, top = y, right = x, bottom = y;
            std::deque<std::pair<int, int>> open = {{x, y}};
            visited.Set(x, y);
            while (!open.empty()) {
                const auto [px, py] = open.front();
                open.pop_front();
                piece.Set(px, py);
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Neighbours of an edge pixel lie at -1 or at the width or height, so this
                        // relies on Test answering false outside the plane. The centre needs no
                        // exception, since it is already visited.
                        if (plane.Test(px + dx, py + dy) && !visited.Test(px + dx, py + dy)) {
                            // A pixel is marked when it joins the queue, not when it leaves it;
                            // otherwise several neighbours could each queue it again.
                            visited.Set(px + dx, py + dy);
                            open.emplace_back(px + dx, py + dy);
                        }
                    }
                }
            }
            ObjectRecord record = MeasureObject(piece, options);
            // The size is read before the record is added, so numbering starts at 1.
            record.Label = static_cast<std::uint32_t>(records.size() + 1);
            record.Box = {left, top, right - left + 1, bottom - top + 1};
            records.push_back(record);
        }
    }
    return records;
}

TEST(EachPiece, PiecesTouchingAtACornerAreOneObject) {
    const ObjectPlane plane = PlaneFromPicture({
        "....",
        ".X..",
        "..X.",
        "....",
    });
    const std::vector<ObjectRecord> records = MeasureEachPiece(plane, {});
    // Joined only through four neighbours, the two pixels would be two records with a box of 1 x 1
    // each.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Label, 1u);
    EXPECT_EQ(records[0].Box, (ObjectBox{1, 1, 2, 2}));
    EXPECT_EQ(records[0].Measures.ObjectCount, 2);
    EXPECT_EQ(records, PiecesByFloodFill(plane, {}));
}

TEST(EachPiece, NumberedInTheScanOrderOfTheirFirstPixels) {
    // The piece whose first pixel is in the top row is 1, though the other reaches further
    // left; the ring's enclosed island is a piece of its own, and a hole of the ring.
    const ObjectPlane plane = PlaneFromPicture({
        "......XX",
        "XXXXX..X",
        "X...X...",
        "X.X.X...",
        "X...X..X",
        "XXXXX...",
    });
    const std::vector<ObjectRecord> records = MeasureEachPiece(plane, WithDescriptors());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Box, (ObjectBox{6, 0, 2, 2}));
    EXPECT_EQ(records[1].Box, (ObjectBox{0, 1, 5, 5}));
    // Each piece is measured without the others, so the island is gone here and the ring encloses
    // its full 3 x 3 interior, nine pixels that make one hole.
    EXPECT_EQ(records[1].Holes, 1);
    EXPECT_EQ(records[2].Box, (ObjectBox{2, 3, 1, 1}));
    EXPECT_EQ(records[3].Box, (ObjectBox{7, 4, 1, 1}));
    EXPECT_EQ(records, PiecesByFloodFill(plane, WithDescriptors()));
}

TEST(EachPiece, MatchesAFloodFillOnRandomPlanes) {
    const auto optionSets = OptionSets();
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> size(1, 140), percent(0, 99);
        ObjectPlane plane(size(random), size(random) / 2 + 1);
        // The density runs from 20 to 69 percent, from scattered small pieces to large joined ones
        // with holes. A density of 20 sets a pixel for the draws 0 to 19, which is 20 of 100.
        const int density = 20 + percent(random) / 2;
        for (int y = 0; y < plane.Height(); ++y) {
            for (int x = 0; x < plane.Width(); ++x) plane.Set(x, y, percent(random) < density);
        }
        const auto& [name, options] = optionSets[seed % optionSets.size()];
        EXPECT_EQ(MeasureEachPiece(plane, options, 1 + static_cast<int>(seed % 3)),
                  PiecesByFloodFill(plane, options))
            << "seed " << seed << ", " << name;
    }
}

TEST(LabelObjects, LabelImagesAgreeWithTheirNeighboursAndNoiseDoesNot) {
    const Labels cells = LabelsFromPicture(kCells, kCellValues);
    EXPECT_TRUE(LooksLikeLabels(MeasureNeighbourAgreement(cells.View())));
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> grey(0, 255);
    Labels photo{64, 48, {}};
    // Each grey value is drawn independently, so two neighbours are equal only about once in 256,
    // whereas the cells consist of runs of equal values.
    for (int i = 0; i < 64 * 48; ++i) photo.Values.push_back(grey(random));
    EXPECT_FALSE(LooksLikeLabels(MeasureNeighbourAgreement(photo.View())));
    // An agreement left at its default values must also pass as labels.
    EXPECT_TRUE(LooksLikeLabels({}));
}

}  // namespace
