// korvane-measure --exclude-edge: objects the image's frame cuts get no row, every other row is
// exactly the row the same image gives without the option, and the summary line counts them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"

namespace {

// Runs the measuring command on small PNGs drawn pixel by pixel and compares what it prints with
// and without --exclude-edge. Each test draws a Picture, writes it into the fixture's folder and
// hands the file's name to RunMeasure. Where some objects remain, the expected table is filtered
// out of the plain run's own output by RowsAwayFromTheEdge, so the measured values themselves are
// not checked here. Exit statuses, summary lines and the refusal are compared with literals.
constexpr int kSide = 10;

// Labels (or 255 for pieces) on a kSide square, set pixel by pixel.
struct Picture {
    std::vector<unsigned> Values = std::vector<unsigned>(kSide * kSide, 0);
    // Returns the picture so that calls chain. Both coordinates must lie in 0 to 9 and nothing
    // checks them: x = 10 on row 2 gives index 30, which is the first pixel of row 3.
    Picture& Set(int x, int y, unsigned value) {
        Values[static_cast<std::size_t>(y * kSide + x)] = value;
        return *this;
    }
    Bytes Png() const {
        PngImage png{kSide, kSide, 0, 8, false, {}, {}};
        // Each value becomes one sample byte, so a label above 255 would not survive the
        // conversion.
        png.Samples = Bytes(Values.begin(), Values.end());
        return PngFile(png);
    }
};

// An edge and the two pixels of a cell that touches only it.
struct Edge {
    const char* Name;
    // The first pixel lies on the edge, the second one step inward.
    int X1, Y1, X2, Y2;
};
constexpr Edge kEdges[] = {
    {"left", 0, 4, 1, 4},
    {"top", 4, 0, 4, 1},
    {"right", 9, 5, 8, 5},
    {"bottom", 5, 9, 5, 8},
};

// A square cell of four pixels away from every edge.
Picture& AddInnerCell(Picture& picture, unsigned value) {
    // Two empty pixels separate this cell from each of the kEdges cells, so they stay separate
    // objects even when all are drawn in one value.
    return picture.Set(4, 4, value).Set(5, 4, value).Set(4, 5, value).Set(5, 5, value);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline and gives no empty entry after the last one, so a header and two
    // rows count as three lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The header and the rows of `out` whose touches_edge cell is false: what the option keeps.
std::string RowsAwayFromTheEdge(const std::string& out) {
    const std::vector<std::string> lines = Lines(out);
    std::vector<std::string> header;
    std::istringstream cells(lines.at(0));
    for (std::string cell; std::getline(cells, cell, ',');) header.push_back(cell);
    // at() throws once the names run out, which ends the search if no column is called
    // touches_edge.
    std::size_t column = 0;
    while (header.at(column) != "touches_edge") ++column;
    std::string kept = lines[0] + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> row;
        std::istringstream in(lines[i]);
        // Splits at every comma without regard to quotes, so a comma inside a cell before
        // touches_edge would shift the columns; the file names used here have none.
        for (std::string cell; std::getline(in, cell, ',');) row.push_back(cell);
        if (row.at(column) == "false") kept += lines[i] + "\n";
    }
    return kept;
}

class ExcludeEdge : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's files.
    TemporaryFolder folder_;
};

TEST_F(ExcludeEdge, ACellCutByEachEdgeIsLeftOut) {
    for (const Edge& edge : kEdges) {
        SCOPED_TRACE(edge.Name);
        Picture picture;
        AddInnerCell(picture, 7).Set(edge.X1, edge.Y1, 3).Set(edge.X2, edge.Y2, 3);
        const std::string name = std::string(edge.Name) + ".png";
        folder_.Write(name, picture.Png());
        const CommandOutcome all = RunMeasure(folder_, "--labels " + name);
        const CommandOutcome kept = RunMeasure(folder_, "--labels --exclude-edge " + name);
        ASSERT_EQ(all.Status, 0) << all.Err;
        // The header, the edge cell 3 and the inner cell 7. Without this check a plain run that
        // lost a row could still agree with the filtered one.
        ASSERT_EQ(Lines(all.Out).size(), 3u);
        EXPECT_EQ(kept.Status, 0);
        EXPECT_EQ(kept.Out, RowsAwayFromTheEdge(all.Out));
        EXPECT_EQ(Lines(kept.Out).size(), 2u);
        // The 13 is the comma between the two names plus the 12 characters of ",measured,7,": for
        // left.png the prefix is 8 + 8 + 13 = 29 long.
        EXPECT_EQ(Lines(kept.Out)[1].substr(0, name.size() * 2 + 13),
                  name + "," + name + ",measured,7,");
        EXPECT_EQ(kept.Err,
                  "korvane-measure: 1 measured, 0 without measures, 0 errors, 1 object left out "
                  "at the edge\n");
    }
}

TEST_F(ExcludeEdge, ManyImagesAndPiecesAreCountedTogether) {
    // Every edge's cell in one image, a corner cell in another, and the same as pieces of a
    // mask; the pieces keep the numbers they have without the option.
    Picture cells;
    unsigned label = 1;
    // Gives the edge cells the labels 1 to 4, one for each edge; the inner cell gets 9.
    for (const Edge& edge : kEdges) {
        cells.Set(edge.X1, edge.Y1, label).Set(edge.X2, edge.Y2, label);
        ++label;
    }
    AddInnerCell(cells, 9);
    Picture corner;
    // Label 1 touches two edges at once but must count as one object left out. Labels 1 and 2 also
    // occur in cells.png, so objects have to be told apart by image as well as by label.
    corner.Set(0, 0, 1).Set(0, 1, 1).Set(2, 2, 2).Set(3, 2, 2);
    folder_.Write("cells.png", cells.Png());
    folder_.Write("corner.png", corner.Png());
    Picture pieces;
    for (std::size_t i = 0; i < cells.Values.size(); ++i) {
        pieces.Values[i] = cells.Values[i] ? 255 : 0;
    }
    folder_.Write("pieces.png", pieces.Png());

    const CommandOutcome allLabels = RunMeasure(folder_, "--labels cells.png corner.png");
    // The plain run has no -j, so the comparison below also requires the rows to keep their order
    // when -j 2 is given.
    const CommandOutcome keptLabels =
        RunMeasure(folder_, "--labels --exclude-edge -j 2 cells.png corner.png");
    ASSERT_EQ(allLabels.Status, 0) << allLabels.Err;
    // One header, five cells from cells.png and two from corner.png. The option then drops four
    // and one of them, the 5 in the summary line, and leaves one row for each image.
    EXPECT_EQ(Lines(allLabels.Out).size(), 8u);
    EXPECT_EQ(keptLabels.Status, 0);
    EXPECT_EQ(keptLabels.Out, RowsAwayFromTheEdge(allLabels.Out));
    EXPECT_EQ(Lines(keptLabels.Out).size(), 3u);
    EXPECT_EQ(keptLabels.Err,
              "korvane-measure: 2 measured, 0 without measures, 0 errors, 5 objects left out at "
              "the edge\n");

    // The report counts them as the summary line does.
    const CommandOutcome reported =
        RunMeasure(folder_, "--labels --exclude-edge --report page.html cells.png corner.png");
    ASSERT_EQ(reported.Status, 0) << reported.Err;
    const std::string page = ReadWholeFile(folder_.File("page.html"));
    const std::size_t counts = page.find("<ul class=\"counts\">");
    ASSERT_NE(counts, std::string::npos);
    // The 5 added to the end position is the length of the closing tag, which the expected text
    // includes.
    EXPECT_EQ(page.substr(counts, page.find("</ul>", counts) + 5 - counts),
              "<ul class=\"counts\"><li><b>2</b>objects</li><li><b>2</b>measured</li>"
              "<li><b>0</b>cut to the pane</li><li><b>0</b>without measures</li>"
              "<li><b>0</b>errors</li><li><b>5</b>objects left out at the edge</li></ul>");

    const CommandOutcome allPieces = RunMeasure(folder_, "--each-piece pieces.png");
    const CommandOutcome keptPieces = RunMeasure(folder_, "--each-piece --exclude-edge pieces.png");
    ASSERT_EQ(allPieces.Status, 0) << allPieces.Err;
    EXPECT_EQ(Lines(allPieces.Out).size(), 6u);
    EXPECT_EQ(keptPieces.Out, RowsAwayFromTheEdge(allPieces.Out));
    EXPECT_EQ(keptPieces.Err,
              "korvane-measure: 1 measured, 0 without measures, 0 errors, 4 objects left out at "
              "the edge\n");
}

TEST_F(ExcludeEdge, AnImageWithEveryCellAtTheEdgeSaysSo) {
    Picture picture;
    picture.Set(0, 0, 1).Set(1, 0, 1).Set(9, 9, 2).Set(8, 9, 2);
    folder_.Write("rim.png", picture.Png());
    const CommandOutcome run = RunMeasure(folder_, "--labels --exclude-edge rim.png");
    // With no object left to measure the status is 1, though the image itself was read. It still
    // gets a row of its own, so the table has two lines.
    EXPECT_EQ(run.Status, 1);
    const std::string reason =
        "every object touches the image's edge: 2 objects left out (--exclude-edge)";
    ASSERT_EQ(Lines(run.Out).size(), 2u);
    // The commas stand for the empty cells up to the reason in the last column, so adding a column
    // to the table changes this text.
    EXPECT_EQ(Lines(run.Out)[1], "rim.png,,no_object,,,,,,,,,,,,,,,,,," + reason);
    EXPECT_EQ(run.Err, "rim.png: " + reason +
                           "\nkorvane-measure: 0 measured, 1 without measures, 0 errors, 2 "
                           "objects left out at the edge\n");
}

TEST_F(ExcludeEdge, OneObjectPerMaskHasNothingToLeaveOut) {
    Picture picture;
    AddInnerCell(picture, 255);
    folder_.Write("mask.png", picture.Png());
    // The mask holds a cell clear of every edge, so the refusal comes from the options alone.
    // Status 2 goes with an empty output, without even a header.
    const CommandOutcome run = RunMeasure(folder_, "--exclude-edge mask.png");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err,
              "korvane-measure: --exclude-edge leaves out objects of an image measured object by "
              "object: give --labels or --each-piece with it (try 'korvane-measure --help')\n");
}

}  // namespace
