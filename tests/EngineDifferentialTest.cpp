// The bit-plane engine against the pixel-by-pixel reference on many seeded random masks: every
// measure and every pixel of the three panes must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineRuns.h"
#include "PaneGeometry.h"
#include "PanePainting.h"
#include "PlaneMeasures.h"

namespace {

using Random = std::mt19937_64;

// Both ends are included, so low must not exceed high; a call such as Between(random, 0, size - 1)
// needs a size of at least 1. Each call advances the generator its callers share, so adding,
// dropping or reordering a draw changes the cases that follow it under the same seed.
int Between(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}
double Uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Which pixels of a mask of the given size are the object.
using Shape = std::function<bool(int x, int y)>;

// Noise: each pixel black with the given probability.
Shape Noise(Random& random, int width, int height, double density) {
    // The pixels are drawn once, here, and shared by all copies of the returned shape. Tossing the
    // coin inside the lambda would give a different answer each time the same pixel was asked for,
    // and panes drawn from one shape would no longer match.
    auto black = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(width) * height);
    std::bernoulli_distribution coin(density);
    for (std::size_t i = 0; i < black->size(); ++i) (*black)[i] = coin(random);
    // Rows lie one after another: with a width of 10, pixel (3, 2) is at index 23. Nothing checks
    // the range, so callers must stay inside the mask.
    return
        [black, width](int x, int y) { return (*black)[static_cast<std::size_t>(y) * width + x]; };
}

// A lobed blob, often reaching past the mask's edges; with a hole it is a ring.
Shape Blob(Random& random, int width, int height, bool withHole) {
    // The centre may lie up to a fifth of the mask's size beyond an edge, which is how blobs come
    // to be cut off by it.
    const double centreX = Uniform(random, -0.2, 1.2) * width;
    const double centreY = Uniform(random, -0.2, 1.2) * height;
    const double radius = Uniform(random, 0.5, 0.7) * std::max(width, height);
    // Above 1 this narrows the blob and below 1 it widens it: with 2.0, a reach of 100 covers only
    // 50 columns to either side of the centre.
    const double squash = Uniform(random, 0.5, 2.0);
    const int lobes = Between(random, 0, 7);
    const double depth = Uniform(random, 0.0, 0.3);
    const double hole = withHole ? Uniform(random, 0.2, 0.8) : 0.0;
    return [=](int x, int y) {
        const double dx = (x - centreX) * squash, dy = y - centreY;
        // The outline swings around the radius with the angle: a radius of 100 and a depth of 0.3
        // give a reach between 70 and 130. With no lobes the sine is 0 and the outline is a plain
        // ellipse.
        const double reach = radius * (1 + depth * std::sin(lobes * std::atan2(dy, dx)));
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The hole is a fraction of the reach, so it follows the lobes of the outline. A fraction
        // of 0 makes the second test true for every pixel, which leaves the blob filled.
        return distance <= reach && distance >= hole * reach;
    };
}

// Stripes along a row, a column or a diagonal.
Shape Stripes(Random& random) {
    const int period = Between(random, 2, 9);
    // Staying below the period keeps at least one black and one paper step in each period.
    const int black = Between(random, 1, period - 1);
    const int stepX = Between(random, -1, 1);
    // A step of 0 in both directions would put every pixel at the same place in the period, so a
    // zero stepX forces stepY to 1.
    const int stepY = stepX == 0 ? 1 : Between(random, -1, 1);
    const int shift = Between(random, 0, period - 1);
    return [=](int x, int y) {
        // The remainder of a negative number is negative in C++, hence the added period. With
        // period 5, stepX -1, stepY 0 and shift 0, x = 7 gives -7 % 5 = -2, then 3.
        const int along = ((x * stepX + y * stepY + shift) % period + period) % period;
        return along < black;
    };
}

Shape Checkerboard(Random& random) {
    const int cell = Between(random, 1, 4);
    const int shift = Between(random, 0, 1);
    // Integer division groups pixels into square cells: with a cell of 2 and no shift, columns 0
    // and 1 of the top row are black, 2 and 3 are paper. A shift of 1 swaps the two.
    return [=](int x, int y) { return (x / cell + y / cell + shift) % 2 == 0; };
}

// A few pixels, mostly on the mask's edges and corners.
Shape FewPixels(Random& random, int width, int height) {
    auto pixels = std::make_shared<std::vector<std::pair<int, int>>>();
    // Two of the five choices hit an edge exactly, one stays within a step of the low edge, and
    // the last two fall anywhere.
    auto near = [&](int size) {
        const int choice = Between(random, 0, 4);
        return choice == 0   ? 0
               : choice == 1 ? size - 1
               : choice == 2 ? Between(random, 0, 1)
                             : Between(random, 0, size - 1);
    };
    for (int k = Between(random, 1, 6); k > 0; --k) pixels->emplace_back(near(width), near(height));
    return [pixels](int x, int y) {
        for (const auto& [px, py] : *pixels) {
            if (px == x && py == y) return true;
        }
        return false;
    };
}

// A filled rectangle, often touching one or more of the mask's edges.
Shape Rectangle(Random& random, int width, int height) {
    // The sides may start before the mask or end past it. A rectangle with right or bottom below 0
    // covers no pixel, so a mask without an object is possible.
    const int left = Between(random, -2, width - 1), top = Between(random, -2, height - 1);
    const int right = Between(random, left, width + 2), bottom = Between(random, top, height + 2);
    return [=](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

// Ten equally likely draws, with blobs and few pixels given two each. The name left in kind serves
// only the failure messages.
Shape AnyShape(Random& random, int width, int height, std::string& kind) {
    switch (Between(random, 0, 9)) {
        case 0: {
            const double densities[] = {0.02, 0.1, 0.5, 0.9, 0.98};
            const double density = densities[Between(random, 0, 4)];
            kind = "noise " + std::to_string(density);
            return Noise(random, width, height, density);
        }
        case 1:
        case 2:
            kind = "blob";
            return Blob(random, width, height, false);
        case 3:
            kind = "ring";
            return Blob(random, width, height, true);
        case 4:
            kind = "stripes";
            return Stripes(random);
        case 5:
            kind = "checkerboard";
            return Checkerboard(random);
        case 6:
        case 7:
            kind = "few pixels";
            return FewPixels(random, width, height);
        case 8:
            kind = "rectangle";
            return Rectangle(random, width, height);
        default: {
            kind = "blob with noise";
            Shape blob = Blob(random, width, height, Between(random, 0, 1) == 1);
            Shape noise = Noise(random, width, height, 0.05);
            // Unequal means exactly one of the two is black, so the noise flips about one pixel in
            // twenty: pinholes inside the blob, specks outside it.
            return [blob, noise](int x, int y) { return blob(x, y) != noise(x, y); };
        }
    }
}

// Panes as a run leaves them after drawing: the mask's colours where it covers the pane, the
// window's colour elsewhere. The object is black; the rest of the mask white, or now and then
// another colour, which must never count.
TCanvas DrawnPane(int paneWidth, int paneHeight, int maskWidth, int maskHeight, const Shape& shape,
                  TColor paper) {
    // The loops stop at the smaller of mask and pane, so the shape is never asked about a pixel
    // outside its mask. A mask of 130 x 70 on a pane of 200 x 50 fills columns 0 to 129 and rows 0
    // to 49; the remaining columns keep the window's colour.
    TCanvas pane(paneWidth, paneHeight, clBtnFace);
    for (int y = 0; y < std::min(maskHeight, paneHeight); ++y) {
        for (int x = 0; x < std::min(maskWidth, paneWidth); ++x) {
            pane.SetPixel(x, y, shape(x, y) ? clBlack : paper);
        }
    }
    return pane;
}

struct Case {
    int paneWidth, paneHeight, maskWidth, maskHeight;
};

// Runs both engines on the same drawn panes and compares all they give.
void ExpectEnginesAgree(Random& random, Case size, const std::string& label) {
    std::string kind;
    const Shape shape = AnyShape(random, size.maskWidth, size.maskHeight, kind);
    // White is three times in the list to make it the usual paper. RGBColor(1, 0, 0) is a single
    // step from black, and clBtnFace makes the paper the same colour as the uncovered pane.
    const TColor papers[] = {clWhite, clWhite, clWhite, RGBColor(1, 0, 0), clBtnFace};
    const TColor paper = papers[Between(random, 0, 4)];
    const TCanvas drawn =
        DrawnPane(size.paneWidth, size.paneHeight, size.maskWidth, size.maskHeight, shape, paper);
    std::ostringstream where;
    where << label << ": " << kind << ", mask " << size.maskWidth << " x " << size.maskHeight
          << " on a pane " << size.paneWidth << " x " << size.paneHeight;

    // Each engine gets its own three copies, because the panes are compared after the runs and
    // both must start from equal pixels.
    TCanvas reference[] = {drawn, drawn, drawn};
    TCanvas plane[] = {drawn, drawn, drawn};
    const EngineOutcome expected = RunEngine(Engine::Reference, reference[0], reference[1],
                                             reference[2], size.maskWidth, size.maskHeight);
    const EngineOutcome actual =
        RunEngine(Engine::Plane, plane[0], plane[1], plane[2], size.maskWidth, size.maskHeight);
    // Measures are compared only when an object was found, but the panes below are compared either
    // way.
    ASSERT_EQ(actual.Found, expected.Found) << where.str();
    if (expected.Found) {
        const ShapeMeasures& e = expected.Measures;
        const ShapeMeasures& a = actual.Measures;
        // The fields are compared one by one first so that a failure names the measure that
        // differs; the comparison of the whole structure at the end covers the rest. All are
        // exact, with no tolerance.
        ASSERT_EQ(a.ObjectCount, e.ObjectCount) << where.str();
        ASSERT_EQ(a.SumX, e.SumX) << where.str();
        ASSERT_EQ(a.SumY, e.SumY) << where.str();
        ASSERT_EQ(a.CentreX, e.CentreX) << where.str();
        ASSERT_EQ(a.CentreY, e.CentreY) << where.str();
        ASSERT_EQ(a.BoundaryCount, e.BoundaryCount) << where.str();
        ASSERT_EQ(a.InnerRadius, e.InnerRadius) << where.str();
        ASSERT_EQ(a.RadialCount, e.RadialCount) << where.str();
        ASSERT_EQ(a.PointCount, e.PointCount) << where.str();
        ASSERT_TRUE(a == e) << where.str() << ": a derived measure differs";
    }
    for (int pane = 0; pane < 3; ++pane) {
        ASSERT_EQ(FirstDifference(plane[pane], reference[pane]), "")
            << where.str() << ", pane " << pane + 1;
    }
}

// Mask sizes around the 64-column words and small panes, so that the pane's edges, the words'
// edges and the mask's edges meet often.
int SmallSize(Random& random) {
    // A width of 64 fills one word exactly, 63 leaves one column of it unused and 65 puts a single
    // column into a second word.
    const int aroundWords[] = {1, 2, 3, 63, 64, 65, 127, 128, 129};
    return Between(random, 0, 1) == 0 ? aroundWords[Between(random, 0, 8)]
                                      : Between(random, 1, 120);
}

TEST(EngineDifferential, SmallPanesWithMasksSmallerEqualOrLarger) {
    Random random(20261215);
    for (int k = 0; k < 2000; ++k) {
        // The mask's size is a placeholder here; each branch of the switch sets both of its sides.
        Case size{SmallSize(random), SmallSize(random), 0, 0};
        switch (Between(random, 0, 2)) {
            case 0:
                size.maskWidth = size.paneWidth, size.maskHeight = size.paneHeight;
                break;
            case 1:
                size.maskWidth = Between(random, 1, size.paneWidth);
                size.maskHeight = Between(random, 1, size.paneHeight);
                break;
            default:
                // Up to 70 extra columns let the mask run past the pane by more than a whole word.
                size.maskWidth = size.paneWidth + Between(random, 0, 70);
                size.maskHeight = size.paneHeight + Between(random, 0, 70);
        }
        ExpectEnginesAgree(random, size, "case " + std::to_string(k));
        // A failed ASSERT in the helper returns only from the helper, so the loop has to stop
        // itself. The generator carries on from case to case, so a failing case is reached again
        // only by running those before it.
        if (HasFatalFailure()) return;
    }
}

TEST(EngineDifferential, FullPanesWithMasksSmallerEqualOrLarger) {
    Random random(449400);
    const Case sizes[] = {
        {kPaneWidth, kPaneHeight, kPaneWidth, kPaneHeight},
        {kPaneWidth, kPaneHeight, 399, 448},
        {kPaneWidth, kPaneHeight, 500, 520},  // cut to the pane
        {kPaneWidth, kPaneHeight, 130, 70},
    };
    for (int k = 0; k < 24; ++k) {
        ExpectEnginesAgree(random, sizes[k % 4], "case " + std::to_string(k));
        if (HasFatalFailure()) return;
    }
}

TEST(EngineDifferential, LargePlanesMeasuredWhole) {
    Random random(6000400);
    // Pane and mask are equal, so nothing is cut. None of the widths is a multiple of 64: 1283 is
    // 20 words and 3 columns.
    const Case sizes[] = {{1000, 700, 1000, 700}, {700, 1000, 700, 1000}, {1283, 641, 1283, 641}};
    for (int k = 0; k < 6; ++k) {
        ExpectEnginesAgree(random, sizes[k % 3], "case " + std::to_string(k));
        if (HasFatalFailure()) return;
    }
}

// A plane measured whole may be painted onto panes smaller than itself: each pane then shows
// the part of the full painting that lies on it.
TEST(EngineDifferential, PaintingOnSmallerPanesIsTheFullPaintingCut) {
    Random random(90);
    for (int k = 0; k < 40; ++k) {
        const int width = Between(random, 1, 200), height = Between(random, 1, 200);
        std::string kind;
        const Shape shape = AnyShape(random, width, height, kind);
        // The plane holds the whole mask, including what the smaller panes will not show, and is
        // measured once so that both paintings work from the same measures.
        ObjectPlane plane(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) plane.Set(x, y, shape(x, y));
        }
        const ShapeMeasures measures = MeasureObjectPlane(plane);
        // The cut is never larger than the plane, so every pixel compared below exists on both
        // panes. It may equal the full size.
        const int cutWidth = Between(random, 1, width), cutHeight = Between(random, 1, height);
        TCanvas full[] = {DrawnPane(width, height, width, height, shape, clWhite),
                          DrawnPane(width, height, width, height, shape, clWhite),
                          DrawnPane(width, height, width, height, shape, clWhite)};
        TCanvas cut[] = {DrawnPane(cutWidth, cutHeight, width, height, shape, clWhite),
                         DrawnPane(cutWidth, cutHeight, width, height, shape, clWhite),
                         DrawnPane(cutWidth, cutHeight, width, height, shape, clWhite)};
        PaintMarks(plane, measures, full[0], full[1], full[2]);
        PaintMarks(plane, measures, cut[0], cut[1], cut[2]);
        for (int pane = 0; pane < 3; ++pane) {
            for (int y = 0; y < cutHeight; ++y) {
                for (int x = 0; x < cutWidth; ++x) {
                    ASSERT_EQ(cut[pane].Pixel(x, y), full[pane].Pixel(x, y))
                        << kind << ", pane " << pane + 1 << " at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
