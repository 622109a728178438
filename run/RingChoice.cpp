#include "RingChoice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <vector>

#include "RunLabels.h"

namespace {

std::uint64_t CountRow(const ObjectPlane& plane, int y) {
    std::uint64_t count = 0;
    const std::uint64_t* words = plane.Row(y);
    for (std::size_t w = 0; w < plane.WordsPerRow(); ++w) {
        count += static_cast<std::uint64_t>(std::popcount(words[w]));
    }
    return count;
}

// The pieces of one class of the plane (its set pixels, or the others), joined through their
// eight neighbours as object pieces are: how many, how many of them lie in the outermost ring
// and hold a corner pixel of the image, and the largest share of its bounding box that one of
// those holding a corner fills.
struct CornerPieces {
    std::size_t Pieces = 0;
    std::size_t OnTheBorder = 0;  // pieces in the outermost ring
    std::size_t HoldingCorners = 0;
    double MostBoxFilled = 0.0;
};

CornerPieces CountCornerPieces(const ObjectPlane& plane, bool setPixels) {
    // The pixels and bounding box of the runs given one label.
    struct Extent {
        std::int64_t Pixels = 0;
        int Left = INT_MAX, Right = INT_MIN, Top = INT_MAX, Bottom = INT_MIN;

        void Add(const Extent& other) {
            Pixels += other.Pixels;
            Left = std::min(Left, other.Left);
            Right = std::max(Right, other.Right);
            Top = std::min(Top, other.Top);
            Bottom = std::max(Bottom, other.Bottom);
        }
    };
    struct Visitor {
        int Width = 0;
        int Height = 0;
        LabelSets Sets;
        std::vector<Extent> Extents;  // by label
        std::vector<std::uint32_t> CornerLabels;
        std::vector<std::uint32_t> BorderLabels;

        std::uint32_t NewLabel() {
            Extents.emplace_back();
            return Sets.Add();
        }
        void Joined(std::uint32_t a, std::uint32_t b) { Sets.Join(a, b); }
        void Visit(int y, PixelRun run, std::uint32_t label) {
            Extents[label].Add({run.Length(), run.Begin, run.End - 1, y, y});
            const bool edgeRow = y == 0 || y == Height - 1;
            const bool edgeColumn = run.Begin == 0 || run.End == Width;
            if (edgeRow && edgeColumn) CornerLabels.push_back(label);
            if (edgeRow || edgeColumn) BorderLabels.push_back(label);
        }
    };
    Visitor visitor{plane.Width(), plane.Height(), {}, {}, {}, {}};
    SweepRuns(plane, setPixels, Neighbours::Eight, visitor);
    // The sets are whole only once every row is joined.
    const auto rootsOf = [&](const std::vector<std::uint32_t>& labels) {
        std::vector<std::uint32_t> roots;
        for (const std::uint32_t label : labels) roots.push_back(visitor.Sets.Root(label));
        std::sort(roots.begin(), roots.end());
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        return roots;
    };
    const std::vector<std::uint32_t> roots = rootsOf(visitor.CornerLabels);
    CornerPieces counts{visitor.Sets.SetCount(), rootsOf(visitor.BorderLabels).size(), roots.size(),
                        0.0};
    std::vector<Extent> pieces(visitor.Extents.size());
    for (std::uint32_t label = 0; label < visitor.Extents.size(); ++label) {
        pieces[visitor.Sets.Root(label)].Add(visitor.Extents[label]);
    }
    for (const std::uint32_t root : roots) {
        const Extent& piece = pieces[root];
        const auto box = static_cast<double>(piece.Right - piece.Left + 1) *
                         static_cast<double>(piece.Bottom - piece.Top + 1);
        counts.MostBoxFilled =
            std::max(counts.MostBoxFilled, static_cast<double>(piece.Pixels) / box);
    }
    return counts;
}

// The corner pixels of the plane (fewer than four where it is one pixel wide or high) that are
// set where `setPixels`, else unset.
int CornersOfClass(const ObjectPlane& plane, bool setPixels) {
    const int right = plane.Width() - 1;
    const int bottom = plane.Height() - 1;
    std::array<std::array<int, 2>, 4> corners = {
        {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}};
    std::sort(corners.begin(), corners.end());
    const auto end = std::unique(corners.begin(), corners.end());
    return static_cast<int>(std::count_if(corners.begin(), end, [&](const auto& corner) {
        return plane.Test(corner[0], corner[1]) == setPixels;
    }));
}

// The ring's choice turned where the chosen class is only what a frame-filling object leaves in
// the corners.
void ChooseByCorners(const ObjectPlane& plane, RingChoice& choice) {
    const bool chosenAreSet = choice.MarkedIsObject;
    const int chosenCorners = CornersOfClass(plane, chosenAreSet);
    // The object of most masks holds no corner, and is not swept.
    if (chosenCorners == 0) return;
    const CornerPieces chosen = CountCornerPieces(plane, chosenAreSet);
    if (chosen.HoldingCorners != chosen.OnTheBorder) return;
    if (CountCornerPieces(plane, !chosenAreSet).Pieces != 1) return;
    const bool hollowed = chosen.MostBoxFilled < kLeftoverBoxShare;
    // Pieces off the border are holes in the one piece of the other class: a lesion's holes
    // when the corner pieces are what it leaves, else objects inside the frame.
    if (chosen.Pieces != chosen.OnTheBorder && !hollowed) return;
    if (chosen.Pieces == 1 && !hollowed) {
        // An object cut by the frame at a corner, unless it is too thin for a round one.
        if (chosen.MostBoxFilled < kCutObjectBoxShare) {
            choice.Uncertain = true;
            // A ring shared evenly is a doubt of its own, told first.
            if (choice.Doubt == ObjectDoubt::None) choice.Doubt = ObjectDoubt::ThinCornerPiece;
        }
        return;
    }
    choice.MarkedIsObject = !chosenAreSet;
    choice.ByCorners = true;
    // Two or three pieces that are not hollowed could also be objects in the corners of one
    // background.
    choice.Uncertain = !hollowed && chosenCorners < 4;
    choice.Doubt = choice.Uncertain ? ObjectDoubt::CornerPieces : ObjectDoubt::None;
}

}  // namespace

RingChoice ChooseByRing(const ObjectPlane& plane, bool markedAreDark) {
    RingChoice choice;
    const int width = plane.Width();
    const int height = plane.Height();
    if (width <= 0 || height <= 0) return choice;
    choice.MarkedInRing = CountRow(plane, 0);
    choice.RingPixels = static_cast<std::uint64_t>(width);
    if (height > 1) {
        choice.MarkedInRing += CountRow(plane, height - 1);
        choice.RingPixels += static_cast<std::uint64_t>(width);
    }
    for (int y = 1; y < height - 1; ++y) {
        choice.MarkedInRing += plane.Test(0, y);
        ++choice.RingPixels;
        if (width > 1) {
            choice.MarkedInRing += plane.Test(width - 1, y);
            ++choice.RingPixels;
        }
    }
    const std::uint64_t others = choice.RingPixels - choice.MarkedInRing;
    choice.MarkedIsObject =
        markedAreDark ? choice.MarkedInRing <= others : choice.MarkedInRing < others;
    const std::uint64_t smaller = std::min(choice.MarkedInRing, others);
    choice.Uncertain = static_cast<double>(smaller) >=
                       kUncertainRingShare * static_cast<double>(choice.RingPixels);
    if (choice.Uncertain) choice.Doubt = ObjectDoubt::EvenBorder;
    ChooseByCorners(plane, choice);
    return choice;
}

void InvertPlane(ObjectPlane& plane) {
    const int width = plane.Width();
    const std::size_t words = plane.WordsPerRow();
    if (words == 0) return;
    const int tail = width % 64;
    // Width 70 leaves a tail of 6, so the mask is 63 and keeps bits 0 to 5. A tail of 0 means a
    // full last word, which the shift formula would clear.
    const std::uint64_t lastMask = tail == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << tail) - 1;
    for (int y = 0; y < plane.Height(); ++y) {
        std::uint64_t* row = plane.Row(y);
        for (std::size_t w = 0; w < words; ++w) row[w] = ~row[w];
        row[words - 1] &= lastMask;
    }
}

ObjectPlane CropPlane(const ObjectPlane& plane, int width, int height) {
    width = std::clamp(width, 0, plane.Width());
    height = std::clamp(height, 0, plane.Height());
    if (width == plane.Width() && height == plane.Height()) return plane;
    ObjectPlane cropped(width, height);
    const std::size_t words = cropped.WordsPerRow();
    const int tail = width % 64;
    for (int y = 0; y < height; ++y) {
        std::copy_n(plane.Row(y), words, cropped.Row(y));
        // The last word copied may hold pixels right of the new width. A width of 0 has no tail,
        // so words - 1 is not reached with no words.
        if (tail != 0) cropped.Row(y)[words - 1] &= (std::uint64_t{1} << tail) - 1;
    }
    return cropped;
}
