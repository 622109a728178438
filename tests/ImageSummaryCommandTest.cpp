// korvane-measure --summary: a row per image whose statistics are those of the image's own rows,
// computed here again from the rows as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"

namespace {

using Json = nlohmann::json;

// Every rectangle in this file must lie inside this 20 by 12 grid, because LabelPng does no bounds
// check: one that ran past the right side would carry on at the left of the next row.
constexpr int kWidth = 20;
constexpr int kHeight = 12;

struct Rectangle {
    int X, Y, Width, Height;
    unsigned Value;
};

// Paints the rectangles in list order onto a background of 0, so where two overlap the later one
// wins. An empty list gives a picture with no labels at all.
Bytes LabelPng(const std::vector<Rectangle>& cells) {
    std::vector<unsigned> values(kWidth * kHeight, 0);
    for (const Rectangle& cell : cells) {
        for (int y = cell.Y; y < cell.Y + cell.Height; ++y) {
            for (int x = cell.X; x < cell.X + cell.Width; ++x) {
                // Row by row from the top: the cell at (8, 2) starts at element 2 * 20 + 8 = 48.
                values[static_cast<std::size_t>(y * kWidth + x)] = cell.Value;
            }
        }
    }
    PngImage png{kWidth, kHeight, 0, 8, false, {}, {}};
    png.Samples = Bytes(values.begin(), values.end());
    return PngFile(png);
}

// Four cells of different shapes, one on the left edge: an even count, so the median is the
// mean of the middle two.
const std::vector<Rectangle> kFourCells = {
    {2, 2, 3, 2, 1}, {8, 2, 4, 4, 2}, {14, 3, 2, 5, 3}, {0, 8, 2, 3, 4}};

// Expects one JSON document per line. A blank or malformed line makes the parser throw, which
// fails the test; the newline after the last row adds no extra row.
std::vector<Json> JsonRows(const std::string& out) {
    std::vector<Json> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) rows.push_back(Json::parse(line));
    return rows;
}

// to_chars without a precision writes the fewest digits that read back as the same double,
// whatever the locale: 9.5 gives "9.5" and 16 gives "16". It adds no terminating zero, so the
// string is cut at the returned pointer.
std::string Shortest(double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Mean, median and sample deviation of the values, as three cells.
std::string Statistics(std::vector<double> values) {
    const std::size_t n = values.size();
    // Two commas are three empty cells, which keeps the later columns in place.
    if (n == 0) return ",,";
    long double sum = 0;
    for (const double v : values) sum += v;
    const long double mean = sum / n;
    // The median needs sorted values; the vector is this function's own copy, so the caller's
    // order is untouched. Areas 6, 16, 10, 6 become 6, 6, 10, 16, and the median is (6 + 10) / 2 =
    // 8.
    std::sort(values.begin(), values.end());
    const double median =
        n % 2 ? values[n / 2]
              : static_cast<double>(((long double)values[n / 2 - 1] + values[n / 2]) / 2);
    std::string cells = Shortest(static_cast<double>(mean)) + "," + Shortest(median) + ",";
    // One value has no sample deviation, since the divisor n - 1 would be 0. The comma before the
    // cell is already written, so the cell just stays empty: a lone 9 gives "9,9,".
    if (n > 1) {
        long double squares = 0;
        for (const double v : values) squares += (v - mean) * (v - mean);
        cells += Shortest(static_cast<double>(std::sqrt(squares / (n - 1))));
    }
    return cells;
}

// The summary expected of a batch's JSON rows, in the order the files come; `status` and
// `edgeLeftOut` are what each file's rows cannot say when it has none.
struct ImageExpected {
    std::string File;
    std::string Status;
    // False leaves the object and edge counts empty, which is different from an image that was
    // read and holds 0 objects.
    bool Read;
    std::size_t EdgeLeftOut;
};

// File names are written without quotes, so they must hold nothing that CSV would quote. Each
// measure has to be a key of every measured row, as it is looked up there by name.
std::string ExpectedSummary(const std::vector<Json>& rows, const std::vector<ImageExpected>& images,
                            const std::vector<std::string>& measures) {
    std::string table = "file,status,objects";
    for (const std::string& measure : measures) {
        table += "," + measure + "_mean," + measure + "_median," + measure + "_sd";
    }
    table += ",touching_edge\n";
    for (const ImageExpected& image : images) {
        // Pointers into `rows`, which stays unchanged while they are in use. Rows are matched by
        // file name and only measured ones count, so a row that just reports a failure adds
        // nothing to the statistics.
        std::vector<const Json*> own;
        for (const Json& row : rows) {
            if (row["file"] == image.File && row["status"] == "measured") own.push_back(&row);
        }
        table += image.File + "," + image.Status + ",";
        if (image.Read) table += std::to_string(own.size());
        for (const std::string& measure : measures) {
            std::vector<double> values;
            for (const Json* row : own) values.push_back((*row)[measure].get<double>());
            table.append(",").append(Statistics(values));
        }
        table += ",";
        if (image.Read) {
            // Objects left out at the edge have no row to count, so their number is the starting
            // value.
            std::size_t touching = image.EdgeLeftOut;
            for (const Json* row : own) touching += (*row)["touches_edge"].get<bool>() ? 1 : 0;
            table += std::to_string(touching);
        }
        table += "\n";
    }
    return table;
}

// Both the rows' JSON keys and the prefixes of the summary's columns, in column order.
const std::vector<std::string> kMeasures = {"area", "perimeter", "ra_metric", "pa_metric",
                                            "shape_factor"};

class ImageSummary : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.Write("four.png", LabelPng(kFourCells));
        folder_.Write("one.png", LabelPng({{5, 5, 3, 3, 9}}));
        folder_.Write("none.png", LabelPng({}));
    }
    TemporaryFolder folder_;
};

TEST_F(ImageSummary, EachImageRowSummarisesItsOwnRows) {
    const CommandOutcome run = RunMeasure(
        folder_, "--labels --format json --summary images.csv four.png one.png none.png gone.png");
    EXPECT_EQ(run.Status, 1) << run.Err;  // the image without labels, the missing file
    const std::vector<Json> rows = JsonRows(run.Out);
    // Four cells, one cell, and a row each for the image without labels and the missing file.
    ASSERT_EQ(rows.size(), 7u);
    const std::string expected = ExpectedSummary(rows,
                                                 {{"four.png", "measured", true, 0},
                                                  {"one.png", "measured", true, 0},
                                                  {"none.png", "no_object", true, 0},
                                                  {"gone.png", "not_found", false, 0}},
                                                 kMeasures);
    EXPECT_EQ(ReadWholeFile(folder_.File("images.csv")), expected);
    // Checked by hand too: areas 6, 16, 10 and 6, one cell on the edge; one cell of 9 pixels
    // has no deviation; an image without labels has no statistics.
    std::istringstream lines(expected);
    std::vector<std::string> table;
    for (std::string line; std::getline(lines, line);) table.push_back(line);
    // Guards the indexing below: the header and four images.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[1].substr(0, 24), "four.png,measured,4,9.5,");
    EXPECT_EQ(table[1].substr(24, 2), "8,");
    // Only the cell at x = 0 touches an edge.
    EXPECT_EQ(table[1].substr(table[1].size() - 2), ",1");
    EXPECT_EQ(table[2].substr(0, 24), "one.png,measured,1,9,9,,");
    // Five measures of three statistics leave 15 empty cells between the two counts.
    EXPECT_EQ(table[3], "none.png,no_object,0,,,,,,,,,,,,,,,,0");
    EXPECT_EQ(table[4], "gone.png,not_found,,,,,,,,,,,,,,,,,");
}

TEST_F(ImageSummary, MillimetresAndCellsLeftOutAtTheEdge) {
    const CommandOutcome run =
        RunMeasure(folder_,
                   "--labels --exclude-edge --pixel-size 0.5 --format json --summary images.csv "
                   "four.png one.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<Json> rows = JsonRows(run.Out);
    // The edge cell of four.png is gone, which leaves three rows there and one for one.png.
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> measures = kMeasures;
    // The millimetre columns follow the five others, in this order.
    measures.insert(measures.end(), {"area_mm2", "perimeter_mm"});
    EXPECT_EQ(
        ReadWholeFile(folder_.File("images.csv")),
        ExpectedSummary(rows, {{"four.png", "measured", true, 1}, {"one.png", "measured", true, 0}},
                        measures));
}

TEST_F(ImageSummary, AMaskPerImageIsAnImageOfOneObject) {
    folder_.Write("mask.png", LabelPng({{4, 4, 6, 3, 255}}));
    const CommandOutcome run = RunMeasure(folder_, "--format json --summary images.csv mask.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<Json> rows = JsonRows(run.Out);
    ASSERT_EQ(rows.size(), 1u);
    const std::string summary = ReadWholeFile(folder_.File("images.csv"));
    EXPECT_EQ(summary, ExpectedSummary(rows, {{"mask.png", "measured", true, 0}}, kMeasures));
    // Skips the header line. The area is 6 * 3 = 18, so mean and median are both 18 and the
    // deviation is empty.
    EXPECT_EQ(summary.substr(summary.find('\n') + 1, 27), "mask.png,measured,1,18,18,,");
}

// The image itself is still counted as measured with 0 errors; the unwritten table shows only in
// the exit status and in its own message, which comes before the tally.
TEST_F(ImageSummary, ATableThatCannotBeWrittenFailsTheBatch) {
    const CommandOutcome run =
        RunMeasure(folder_, "--labels --summary no/such/folder/images.csv one.png");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "korvane-measure: Cannot write \"no/such/folder/images.csv\": No such file or "
              "directory\nkorvane-measure: 1 measured, 0 without measures, 0 errors\n");
}

}  // namespace
