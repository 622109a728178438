// korvane-measure on multi-page TIFFs: each page measured as the image it would be saved alone,
// its page in the rows, the summary and the pictures' names; --pages picks some; the count of
// pages read from one file is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "Limits.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A page of grey samples from text rows: '.' is 0, a digit its value times `scale`.
TiffImage Page(const std::vector<std::string>& rows, unsigned bits, unsigned scale) {
    TiffImage page;
    // The size comes from the first string and the row count, so a page needs at least one row and
    // all its rows must be equally long. Otherwise Width × Height no longer matches the number of
    // samples.
    page.Width = static_cast<std::uint32_t>(rows.front().size());
    page.Height = static_cast<std::uint32_t>(rows.size());
    page.BitsPerSample = static_cast<std::uint16_t>(bits);
    std::vector<unsigned> values;
    for (const std::string& row : rows) {
        // With scale 255 a '1' becomes 255; with scale 1000 a '4' becomes 4000. On an 8-bit page
        // the digit times the scale must stay below 256, since the value is narrowed to a byte
        // when the samples are copied.
        for (const char c : row) values.push_back(c == '.' ? 0 : (c - '0') * scale);
    }
    page.Samples = bits == 16 ? Samples16(values) : Bytes(values.begin(), values.end());
    return page;
}

// Three pages, each unlike the others; the third of another size and, for labels, depth.
std::vector<TiffImage> MaskPages() {
    // The first page has two separate pieces, the second a ring around a hole, and the third two
    // pieces on 11 columns instead of 8. A mixed-up page therefore shows in the measured rows.
    return {
        Page({"........", ".111....", ".111..1.", "......1.", "........"}, 8, 255),
        Page({"........", "..1111..", "..1..1..", "..1111..", "........"}, 8, 255),
        Page({"...........", ".11........", ".11....111.", ".......111.", "..........."}, 8, 255)};
}
// No label occurs on two pages: 1000 to 3000 are on the first, 4000 on the second, 5 to 7 on the
// third. A label in a row thus tells which page was really read. Labels 6 and 7 touch but must
// still be measured apart.
std::vector<TiffImage> LabelPages() {
    return {
        Page({"........", ".11.22..", ".11.22..", "......3.", "......3."}, 16, 1000),
        Page({"........", "..4444..", "..4..4..", "..4444..", "........"}, 16, 1000),
        Page({"...........", ".55........", ".55....667.", ".......667.", "..........."}, 8, 1)};
}

// The newline that ends the text adds no empty last line: "a\nb\n" gives two lines. Empty text
// gives an empty vector, so a caller that indexes the result relies on the command having printed
// something.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The CSV of a single-page file as a page of stack.tif would have it: the file and image name
// of the stack, and the page after them.
std::string AsPageOfTheStack(const std::string& row, const std::string& single, int page) {
    // Both leading columns of a single file's row hold its name. "page2.tif,page2.tif,measured"
    // becomes "stack.tif,stack.tif,2,measured", and everything after the prefix is kept unchanged.
    const std::string prefix = single + "," + single + ",";
    EXPECT_EQ(row.substr(0, prefix.size()), prefix);
    return "stack.tif,stack.tif," + std::to_string(page) + "," + row.substr(prefix.size());
}

// Pages is a pointer to the function that builds the images, so a case holds no images itself and
// the test builds them when it reaches that case.
struct StackCase {
    const char* What;
    const char* Options;
    std::vector<TiffImage> (*Pages)();
};

class StackCommand : public ::testing::Test {
  protected:
    TemporaryFolder folder_;
};

// The expected text is not written out by hand: each page is saved and measured as its own file,
// and those rows, renamed, must equal the output for the whole stack. A change to the measurements
// therefore leaves this test passing as long as both ways agree.
TEST_F(StackCommand, EachPageHasTheRowsOfThatPageSavedAlone) {
    const StackCase cases[] = {
        {"a mask per page", "", MaskPages},
        {"pieces of a mask per page", "--each-piece", MaskPages},
        {"labels per page", "--labels", LabelPages},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<TiffImage> pages = c.Pages();
        WriteTiffStack(folder_.File("stack.tif"), pages);
        std::string expected;
        std::string header;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // Pages count from 1 in names and rows while the vector counts from 0, hence p + 1
            // here and below.
            const std::string single = "page" + std::to_string(p + 1) + ".tif";
            WriteTiffFile(folder_.File(single), pages[p]);
            const CommandOutcome alone =
                RunMeasure(folder_, std::string(c.Options) + " --format csv " + single);
            ASSERT_EQ(alone.Status, 0) << alone.Err;
            const std::vector<std::string> lines = Lines(alone.Out);
            // One header and at least one measured row; without this check a page that gave no
            // rows would silently add nothing to the expected text.
            ASSERT_GE(lines.size(), 2u);
            header = lines[0];
            for (std::size_t i = 1; i < lines.size(); ++i)
                expected += AsPageOfTheStack(lines[i], single, static_cast<int>(p + 1)) + "\n";
        }
        // The page column goes directly before status, which is where AsPageOfTheStack puts the
        // number. The header is the one left by the last single page, as all runs of a case use
        // the same options.
        const std::string pageHeader = header.substr(0, header.find(",status")) + ",page" +
                                       header.substr(header.find(",status"));
        // No --format is given here, though the single pages were run with --format csv, so the
        // comparison also requires CSV to be the default.
        const CommandOutcome stack = RunMeasure(folder_, std::string(c.Options) + " stack.tif");
        EXPECT_EQ(stack.Status, 0) << stack.Err;
        EXPECT_EQ(stack.Out, pageHeader + "\n" + expected);
    }
}

TEST_F(StackCommand, PagesPicksSomeAndOnePastTheLastSaysHowManyThereAre) {
    WriteTiffStack(folder_.File("stack.tif"), LabelPages());
    // Runs one choice of pages and returns its rows in output order, so the comparisons below
    // check the order as well as the content.
    const auto pagesOf = [&](const std::string& choice) {
        const CommandOutcome run =
            RunMeasure(folder_, "--labels --format json --pages " + choice + " stack.tif");
        std::vector<Json> rows;
        for (const std::string& line : Lines(run.Out)) {
            const Json row = Json::parse(line);
            // A measured row is cut down to page and label to keep the expected lists short. Any
            // other row stays whole, so its status and reason are compared too.
            rows.push_back(row.value("status", "") == "measured"
                               ? Json{{"page", row["page"]}, {"label", row["label"]}}
                               : row);
        }
        return rows;
    };
    const Json noPage4 = {{"file", "stack.tif"},
                          {"page", 4},
                          {"status", "not_found"},
                          {"reason", "no page 4: the file has 3 pages"}};
    const auto object = [](int page, int label) { return Json{{"page", page}, {"label", label}}; };
    EXPECT_EQ(pagesOf("2"), std::vector<Json>{object(2, 4000)});
    // Pages come in the order asked for, not in file order: all labels of page 3 precede those of
    // page 1.
    EXPECT_EQ(pagesOf("3,1"),
              (std::vector<Json>{object(3, 5), object(3, 6), object(3, 7), object(1, 1000),
                                 object(1, 2000), object(1, 3000)}));
    // Pages 4 and 5 are both past the end, but only the first missing one is reported; there is no
    // row for page 5.
    EXPECT_EQ(pagesOf("2-5"), (std::vector<Json>{object(2, 4000), object(3, 5), object(3, 6),
                                                 object(3, 7), noPage4}));
    EXPECT_EQ(pagesOf("4"), std::vector<Json>{noPage4});

    // A file of one page is page 1 and has no page of its own.
    WriteTiffFile(folder_.File("single.tif"), LabelPages()[1]);
    const CommandOutcome single =
        RunMeasure(folder_, "--labels --format json --pages 1-2 single.tif");
    // One row for the single label of page 1 and one for the missing page 2.
    EXPECT_EQ(Lines(single.Out).size(), 2u);
    EXPECT_FALSE(Json::parse(Lines(single.Out)[0]).contains("page"));
    EXPECT_EQ(Json::parse(Lines(single.Out)[1]),
              (Json{{"file", "single.tif"},
                    {"page", 2},
                    {"status", "not_found"},
                    {"reason", "no page 2: the file has 1 page"}}));

    // In turn: a number below the first page, a range running backwards, an empty item after a
    // comma, something that is no number, and a range without an end. The file itself exists, so
    // the failure can only come from the option.
    for (const char* wrong : {"0", "3-1", "1,", "a", "2-"}) {
        const CommandOutcome run =
            RunMeasure(folder_, std::string("--pages ") + wrong + " stack.tif");
        EXPECT_EQ(run.Status, 2) << wrong;
        EXPECT_EQ(run.Err,
                  "korvane-measure: --pages takes page numbers from 1, such as 3, 3-7 or 1,4-6 "
                  "(try 'korvane-measure --help')\n")
            << wrong;
    }
}

TEST_F(StackCommand, AFileOfMorePagesThanTheLimitIsRefusedWhole) {
    const TiffImage dot = Page({"...", ".1.", "..."}, 8, 255);
    // One file holds exactly the limit and the other one page more, so a bound that is off by one
    // in either direction fails.
    WriteTiffStack(folder_.File("limit.tif"), std::vector<TiffImage>(kMaxStackPages, dot));
    WriteTiffStack(folder_.File("over.tif"), std::vector<TiffImage>(kMaxStackPages + 1, dot));
    const std::string last = std::to_string(kMaxStackPages);
    // Asking for just the last allowed page keeps the output to one row a file. That page lies
    // within the limit in over.tif too, which shows that the file is refused whole and not merely
    // cut at the limit.
    const CommandOutcome run =
        RunMeasure(folder_, "--format json --pages " + last + " limit.tif over.tif");
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2u) << run.Err;
    // The fallback values make a missing key fail the comparison instead of throwing.
    EXPECT_EQ(Json::parse(lines[0]).value("page", 0), static_cast<int>(kMaxStackPages));
    EXPECT_EQ(Json::parse(lines[0]).value("status", ""), "measured");
    EXPECT_EQ(Json::parse(lines[1]),
              (Json{{"file", "over.tif"},
                    {"status", "too_large"},
                    {"reason", "TIFF: more than " + last + " pages (the most read of one file)"}}));
}

TEST_F(StackCommand, SummaryAndPicturesNameThePage) {
    WriteTiffStack(folder_.File("stack.tif"), LabelPages());
    const CommandOutcome run =
        RunMeasure(folder_, "--labels --pages 1,3 --summary images.csv --panes out stack.tif");
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Each page's summary row is that of the page saved alone.
    WriteTiffFile(folder_.File("page1.tif"), LabelPages()[0]);
    WriteTiffFile(folder_.File("page3.tif"), LabelPages()[2]);
    ASSERT_EQ(RunMeasure(folder_, "--labels --summary alone.csv page1.tif page3.tif").Status, 0);
    const std::vector<std::string> alone = Lines(ReadWholeFile(folder_.File("alone.csv")));
    // The header and one row for each of the two files.
    ASSERT_EQ(alone.size(), 3u);
    const auto asPage = [](const std::string& row, const std::string& single, int page) {
        EXPECT_EQ(row.substr(0, single.size() + 1), single + ",");
        // Cutting only the name keeps the comma after it: "page3.tif,..." becomes
        // "stack.tif,3,...".
        return "stack.tif," + std::to_string(page) + row.substr(single.size());
    };
    // substr(4) drops the word "file" from the header so that the page column can be put right
    // behind it.
    EXPECT_EQ(Lines(ReadWholeFile(folder_.File("images.csv"))),
              (std::vector<std::string>{"file,page" + alone[0].substr(4),
                                        asPage(alone[1], "page1.tif", 1),
                                        asPage(alone[2], "page3.tif", 3)}));
    // A directory is listed in no fixed order, so the names are compared as a set. Page 2 was not
    // picked and must leave no picture.
    std::set<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(folder_.File("out")))
        pictures.insert(entry.path().filename().string());
    EXPECT_EQ(pictures, (std::set<std::string>{"stack.p1.label-1000.png", "stack.p1.label-2000.png",
                                               "stack.p1.label-3000.png", "stack.p1.objects.png",
                                               "stack.p3.label-5.png", "stack.p3.label-6.png",
                                               "stack.p3.label-7.png", "stack.p3.objects.png"}));

    // The pictures of a page are checked against the masks as any other.
    fs::create_directory(folder_.File("masks"));
    WriteTiffStack(folder_.File("masks/cells.tif"), MaskPages());
    // This mask bears the very name that the picture of page 2 of cells.tif would get. The clash
    // only shows if the page number is part of the name that is checked.
    folder_.Write("masks/cells.p2.initial.png", PngFile(PngImage{1, 1, 0, 8, false, {}, {255}}));
    const CommandOutcome conflict = RunMeasure(folder_, "--panes masks masks");
    EXPECT_EQ(conflict.Status, 2);
    EXPECT_EQ(conflict.Err,
              "korvane-measure: --panes would write over one of the masks: "
              "masks/cells.p2.initial.png (try 'korvane-measure --help')\n");
}

// A set's pages: five white ellipses on black that tell their object by their border, and a
// mask whose right half is white, which shares the border evenly and so cannot tell its
// object alone. The pages of one file are masks of its set, and the set tells the last.
TEST_F(StackCommand, ThePagesOfAFileAreMasksOfItsSet) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 30;
    // Builds a page by asking `inside` about each pixel, row by row: white where it holds, black
    // elsewhere.
    const auto page = [&](auto inside) {
        TiffImage image;
        image.Width = kWidth;
        image.Height = kHeight;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) image.Samples.push_back(inside(x, y) ? 255 : 0);
        }
        return image;
    };
    std::vector<TiffImage> pages;
    for (int i = 0; i < 5; ++i) {
        pages.push_back(page([i](int x, int y) {
            const int dx = x - 20 + i, dy = y - 15;
            // An ellipse with half axes 12 and 8, in whole numbers to avoid rounding. Its centre
            // moves from column 20 to 16 as i goes from 0 to 4, so it covers columns 4 to 32 at
            // most and never touches the border.
            return dx * dx * 64 + dy * dy * 144 <= 64 * 144;
        }));
    }
    // Columns 0 to 19 are black and 20 to 39 white, so of the 136 border pixels 68 have each
    // colour.
    const TiffImage halves = page([&](int x, int) { return x >= kWidth / 2; });
    pages.push_back(halves);
    WriteTiffStack(folder_.File("set.tif"), pages);
    WriteTiffFile(folder_.File("alone.tif"), halves);

    const auto objectOf = [&](const std::string& arguments) {
        const CommandOutcome run = RunMeasure(folder_, "--format json " + arguments);
        // Only the last row is looked at. For set.tif that must be the half-white page, which is
        // why it was added after the ellipses. An absent key gives 0, an empty text or false.
        const Json last = Json::parse(Lines(run.Out).back());
        return std::make_tuple(last.value("page", 0), last.value("object", ""),
                               last.value("object_uncertain", false),
                               last.value("object_from_set", false));
    };
    // Page 0 stands for a row without a page, as the file has only one.
    EXPECT_EQ(objectOf("alone.tif"), std::make_tuple(0, std::string("black"), true, false));
    // The same picture now gets the other colour, taken from the five ellipses. It still counts as
    // uncertain, since its own border has not changed.
    EXPECT_EQ(objectOf("set.tif"), std::make_tuple(6, std::string("white"), true, true));
}

}  // namespace
