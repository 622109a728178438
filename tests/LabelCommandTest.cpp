// korvane-measure --labels and --each-piece as a user runs them: a row per object, the same
// numbers in every container of the same labels and as measuring each label's own mask file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CellLabelFixture.h"
#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "JsonRows.h"

namespace {

using Json = nlohmann::json;

// The cells of kCellPicture: touching 1 and 2, 3 in two pieces down the left edge, 5 in the
// corner, 7 with a hole, s and z (on the right edge) as given.
constexpr int kWidth = 12;
// With kWidth this gives 96 pixels, the total quoted in the photo test's expected reason.
// CellLabelSamples must return exactly that many, row by row, or the image headers below no longer
// fit their samples.
constexpr int kHeight = 8;

// Copies the 32-bit samples into the unsigned vector the builders below take. The arguments become
// the values of two of the seven cells, so a test chooses labels that fit the sample size it
// stores.
std::vector<unsigned> CellValues(unsigned s, unsigned z) {
    const std::vector<std::uint32_t> samples = CellLabelSamples(s, z);
    return {samples.begin(), samples.end()};
}

// At 16 bits the values go through Samples16; otherwise each is narrowed to one byte, which keeps
// only its value modulo 256. Labels above 255 therefore need 16 bits here, or Tiff32.
Bytes GreyPng(const std::vector<unsigned>& values, std::uint8_t bits) {
    PngImage png{kWidth, kHeight, 0, bits, false, {}, {}};
    png.Samples = bits == 16 ? Samples16(values) : Bytes(values.begin(), values.end());
    return PngFile(png);
}

// The labels as palette indices; the colours say nothing (index 0 is not even black).
Bytes PalettePng(const std::vector<unsigned>& values) {
    // Colour type 3 is PNG's indexed colour: the samples are positions in the palette, and those
    // positions are the labels expected back.
    PngImage png{kWidth, kHeight, 3, 8, false, {}, Bytes(values.begin(), values.end())};
    // All 256 entries are filled, so every byte is a valid index. Entry 0 is 0xFFFFFF and entry 1
    // is 0xFEFDFC: a reader that took labels from the colours would give other numbers.
    for (unsigned i = 0; i < 256; ++i)
        png.Palette.push_back(static_cast<TColor>(0x00FFFFFFu - i * 0x010203u));
    return PngFile(png);
}

// Lays each label out as four bytes in the host's byte order, so 96 labels become 384 bytes. The
// copy into std::uint32_t fixes the element size that memcpy relies on.
Bytes Tiff32(const std::vector<unsigned>& values) {
    const std::vector<std::uint32_t> wide(values.begin(), values.end());
    Bytes samples(wide.size() * 4);
    std::memcpy(samples.data(), wide.data(), samples.size());
    return samples;
}

// GoogleTest builds a new fixture object for each test, so each has its own folder_ and names such
// as cells.png can be reused between tests.
class LabelCommand : public ::testing::Test {
  protected:
    TemporaryFolder folder_;
};

TEST_F(LabelCommand, EveryContainerOfTheSameLabelsGivesTheSameRows) {
    // 200 fits in 8 bits and is still positive as a signed 16-bit number, so one set of values can
    // be stored unchanged in all five files.
    const std::vector<unsigned> values = CellValues(9, 200);
    folder_.Write("cells8.png", GreyPng(values, 8));
    folder_.Write("cells16.png", GreyPng(values, 16));
    WriteTiffFile(folder_.File("cells32.tif"),
                  {kWidth, kHeight, 32, 1, 1, 1, 0, {}, Tiff32(values)});
    folder_.Write("palette.png", PalettePng(values));
    TiffImage signed16{kWidth, kHeight, 16, 1, 1, 1, 0, {}, Samples16(values)};
    // Sample format 2 is TIFF's signed integer.
    signed16.SampleFormat = 2;
    WriteTiffFile(folder_.File("signed16.tif"), signed16);
    const CommandOutcome run = RunMeasure(folder_,
                                          "--labels --descriptors --format json cells8.png "
                                          "cells16.png cells32.tif palette.png signed16.tif");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<Json> rows = JsonLines(run.Out);
    // Five files with seven labels each.
    ASSERT_EQ(rows.size(), 35u);
    for (std::size_t i = 0; i < 7; ++i) {
        // Rows follow the order of the files on the command line, seven to a file, so the first
        // file is the reference for the others. Row 2 of file 3, for example, is index 2 + 7 * 3 =
        // 23: label 3 in palette.png.
        for (std::size_t file = 1; file < 5; ++file) {
            EXPECT_EQ(WithoutFileNames(rows[i + 7 * file]), WithoutFileNames(rows[i]))
                << "file " << file << " row " << i;
        }
    }
    // Rows come in ascending label order, and unused values such as 4 and 6 get no row.
    const std::vector<unsigned> labels = {1, 2, 3, 5, 7, 9, 200};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(rows[i]["label"], labels[i]);
    // The box is x, y, width, height: columns 0-1 and rows 4-7. It spans both pieces of label 3,
    // which stay one object with one row.
    EXPECT_EQ(rows[2]["bbox"], Json::parse("[0,4,2,4]"));
    EXPECT_EQ(rows[2]["pieces"], 2);
    EXPECT_EQ(rows[4]["holes"], 1);
    EXPECT_EQ(run.Err, "korvane-measure: 35 measured, 0 without measures, 0 errors\n");
}

TEST_F(LabelCommand, AMinIsWhiteTiffHoldsItsLabelsAsStored) {
    // White at 0 says how the integers would be shown; the integers are still the labels.
    const std::vector<unsigned> values = CellValues(9, 200);
    folder_.Write("cells.png", GreyPng(values, 8));
    WriteTiffFile(folder_.File("white8.tif"),
                  {kWidth, kHeight, 8, 1, 0, 1, 0, {}, Bytes(values.begin(), values.end())});
    // The fifth value, 0, is the min-is-white interpretation, and the sixth is the compression: 8
    // is deflate, where the other two files use 1, none.
    WriteTiffFile(folder_.File("white16.tif"),
                  {kWidth, kHeight, 16, 1, 0, 8, 0, {}, Samples16(values)});
    WriteTiffFile(folder_.File("white32.tif"),
                  {kWidth, kHeight, 32, 1, 0, 1, 0, {}, Tiff32(values)});
    const CommandOutcome run =
        RunMeasure(folder_, "--labels --format json cells.png white8.tif white16.tif white32.tif");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<Json> rows = JsonLines(run.Out);
    ASSERT_EQ(rows.size(), 28u);
    for (std::size_t i = 0; i < 7; ++i) {
        for (std::size_t file = 1; file < 4; ++file) {
            EXPECT_EQ(WithoutFileNames(rows[i + 7 * file]), WithoutFileNames(rows[i]))
                << "file " << file << " row " << i;
        }
    }
    EXPECT_EQ(run.Err, "korvane-measure: 28 measured, 0 without measures, 0 errors\n");
}

TEST_F(LabelCommand, MoreLabelsThanTheLimitAreTooLarge) {
    // Dominoes of two pixels, each its own label, one row more than the limit holds.
    constexpr std::uint32_t kSide = 1024;
    std::vector<unsigned> values;
    // The added 1 keeps 0, the background, out of the values. The side is even, so no domino wraps
    // to the next row: 1024 * 1025 / 2 = 524800 labels, 512 over the limit. Each pixel shares its
    // value with its partner, so the image does not look like the noise that the photo test has
    // refused.
    for (std::uint32_t i = 0; i < kSide * (kSide + 1); ++i) values.push_back(i / 2 + 1);
    WriteTiffFile(folder_.File("many.tif"), {kSide, kSide + 1, 32, 1, 1, 8, 0, {}, Tiff32(values)});
    const CommandOutcome run = RunMeasure(folder_, "--labels --format csv many.tif");
    EXPECT_EQ(run.Status, 1);
    const std::string reason =
        "the label image has more than 524288 labels: at most 524288 objects of one image are "
        "measured.";
    // The whole file gets one row with its label and box columns empty; no labels below the limit
    // are reported.
    EXPECT_EQ(run.Out.substr(run.Out.find('\n') + 1),
              "many.tif,,too_large,,,,,,,,,,,,,,,,,," + reason + "\n");
    EXPECT_EQ(run.Err, "many.tif: " + reason +
                           "\nkorvane-measure: 0 measured, 0 without measures, 1 error\n");
}

TEST_F(LabelCommand, EachLabelIsWhatItsOwnMaskFileGives) {
    // Sparse values: 70,001 and the largest 32-bit label.
    const std::vector<unsigned> values = CellValues(70001, 4294967295u);
    // Both large labels need 32-bit samples: 70001 is beyond 16 bits, and 4294967295 would read as
    // -1 if taken as signed.
    WriteTiffFile(folder_.File("cells.tif"), {kWidth, kHeight, 32, 1, 1, 1, 0, {}, Tiff32(values)});
    std::string masks;
    const unsigned labels[] = {1, 2, 3, 5, 7, 70001, 4294967295u};
    for (const unsigned label : labels) {
        std::vector<unsigned> mask;
        // The label's pixels become 255 and all others 0, neighbouring cells included, which is
        // why the second run asks for --object white.
        for (const unsigned value : values) mask.push_back(value == label ? 255 : 0);
        // Appended piece by piece: GCC 12 at -O3 takes `"literal" + std::string` for an
        // overlapping copy (a false -Wrestrict).
        const std::string name = std::string("label").append(std::to_string(label)).append(".png");
        // What Write returns goes straight onto the command line. Files are added in the order of
        // labels, so row i of both runs is the same cell.
        masks.append(" ").append(folder_.Write(name, GreyPng(mask, 8)));
    }
    const CommandOutcome objects =
        RunMeasure(folder_, "--labels --descriptors --pixel-size 0.5 --format json cells.tif");
    const CommandOutcome files =
        RunMeasure(folder_, "--object white --descriptors --pixel-size 0.5 --format json" + masks);
    ASSERT_EQ(objects.Status, 0) << objects.Err;
    ASSERT_EQ(files.Status, 0) << files.Err;
    const std::vector<Json> objectRows = JsonLines(objects.Out);
    const std::vector<Json> fileRows = JsonLines(files.Out);
    ASSERT_EQ(objectRows.size(), 7u);
    ASSERT_EQ(fileRows.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        Json object = WithoutFileNames(objectRows[i]);
        EXPECT_EQ(object["label"], labels[i]);
        // These fields differ by design: a mask file's row has no label or box, and its object is
        // a colour. Everything else must match, descriptors and millimetres included, so a field
        // present on one side only fails the comparison.
        for (const char* name : {"label", "bbox", "object"}) object.erase(name);
        Json file = WithoutFileNames(fileRows[i]);
        file.erase("object");
        EXPECT_EQ(object, file) << "label " << labels[i];
    }
}

// Cell 1 worked through: five boundary pixels at 1.115 each give 5.575, rounded to a perimeter of
// 6; the shape factor is 36 / (12.56 x 5) = 0.573, printed as 0.5700.
TEST_F(LabelCommand, CsvRowsCarryTheLabelAndBox) {
    folder_.Write("cells.png", GreyPng(CellValues(9, 200), 8));
    const CommandOutcome run = RunMeasure(folder_, "--labels cells.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::istringstream out(run.Out);
    std::string header, first;
    std::getline(out, header);
    std::getline(out, first);
    EXPECT_EQ(header,
              "file,image_name,status,label,bbox_x,bbox_y,bbox_width,bbox_height,area,perimeter,"
              "ra_metric,pa_metric,shape_factor,object,object_uncertain,object_from_set,cut_to_"
              "pane,pieces,holes,"
              "touches_edge,reason");
    // Cell 1: five pixels in columns 3-4, rows 1-3.
    EXPECT_EQ(
        first,
        R"(cells.png,cells.png,measured,1,3,1,2,3,5,6,20.000,40.000,0.5700,label,false,false,false,)"
        R"(1,0,false,)");
}

TEST_F(LabelCommand, EachPieceNumbersPiecesInScanOrder) {
    // Two pixels touching at a corner are one piece; the piece starting in the top row is 1.
    std::vector<unsigned> values(kWidth * kHeight, 0);
    // Samples are stored row by row. The order of the calls below has no effect on the numbering:
    // the scan reaches row 1 before row 3, so the piece at column 9 comes first.
    auto set = [&](int x, int y) { values[static_cast<std::size_t>(y * kWidth + x)] = 255; };
    set(2, 3);
    set(3, 4);
    set(9, 1);
    set(10, 1);
    folder_.Write("pieces.png", GreyPng(values, 8));
    const CommandOutcome run = RunMeasure(folder_, "--each-piece --format json pieces.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<Json> rows = JsonLines(run.Out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["label"], 1);
    EXPECT_EQ(rows[0]["bbox"], Json::parse("[9,1,2,1]"));
    EXPECT_EQ(rows[1]["label"], 2);
    EXPECT_EQ(rows[1]["bbox"], Json::parse("[2,3,2,2]"));
    // The box covers four pixels, but only the two on its diagonal belong to the piece.
    EXPECT_EQ(rows[1]["area"], 2);
    EXPECT_EQ(rows[1]["pieces"], 1);
}

// Grey noise: neighbours rarely share a value.
Bytes NoisePng() {
    std::vector<unsigned> values;
    // A fixed seed gives the same picture on each run, which the exact count of 92 in the expected
    // reason depends on.
    unsigned state = 12345;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the upper bits of the state and maps them to 1-255, never 0, so all 96 pixels
        // count as non-zero. The first state gives 54236, and 1 + 54236 % 255 = 177.
        values.push_back(1 + (state >> 16) % 255);
    }
    return GreyPng(values, 8);
}

TEST_F(LabelCommand, APhotoIsRefusedWhenNamedAndCountedInAFolder) {
    folder_.Write("photo.png", NoisePng());
    const CommandOutcome named = RunMeasure(folder_, "--labels photo.png");
    // Naming the photo makes the run fail; the same picture met while reading a folder, below,
    // leaves the status at 0.
    EXPECT_EQ(named.Status, 1);
    EXPECT_EQ(named.Out.substr(named.Out.find('\n') + 1),
              R"(photo.png,,not_a_mask,,,,,,,,,,,,,,,,,,)"
              R"("not a label image: 92 of 96 non-zero pixels share their value with no neighbour,)"
              R"( as in a photo")"
              "\n");
    // In JSON its reason, not the window's text for a mask without object pixels.
    EXPECT_EQ(RunMeasure(folder_, "--labels --format json photo.png").Out,
              R"({"file":"photo.png","status":"not_a_mask",)"
              R"("reason":"not a label image: 92 of 96 non-zero pixels share their value with no)"
              R"( neighbour, as in a photo"})"
              "\n");

    std::filesystem::create_directory(folder_.File("set"));
    folder_.Write("set/000_img.png", NoisePng());
    folder_.Write("set/000_masks.png", GreyPng(CellValues(9, 200), 8));
    const CommandOutcome found = RunMeasure(folder_, "--labels --format json set");
    EXPECT_EQ(found.Status, 0) << found.Err;
    // The photo's row, then one per cell; the photo is counted, not an error.
    const std::vector<Json> rows = JsonLines(found.Out);
    // One row for the photo and seven for the cells. The photo comes first, and file names keep
    // the folder as it was given.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0]["file"], "set/000_img.png");
    EXPECT_EQ(rows[0]["status"], "not_a_mask");
    EXPECT_EQ(found.Err,
              "korvane-measure: 7 measured, 0 without measures, 0 errors, 1 photo-like image not "
              "measured\n");
}

TEST_F(LabelCommand, ALabelImageMeasuredAsAMaskSaysWhatItIs) {
    // Seven cells with the values 1, 2, 3, 5, 7, 9 and 11: the count in the reason is of distinct
    // labels, not the highest one.
    folder_.Write("cells.png", GreyPng(CellValues(9, 11), 8));
    const CommandOutcome run = RunMeasure(folder_, "cells.png");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out.substr(run.Out.find('\n') + 1),
              "cells.png,,label_image,,,,,,,,,,,,,7 labels; --labels measures each\n");
    EXPECT_EQ(RunMeasure(folder_, "--format json cells.png").Out,
              R"({"file":"cells.png","status":"label_image",)"
              R"("reason":"7 labels; --labels measures each"})"
              "\n");
    // Through a pipe, which can be read only once: the label check decodes the bytes read.
    const std::string out = folder_.File("piped.csv");
    const std::string command = "cd '" + folder_.Path().string() + "' && cat cells.png | " +
                                KORVANE_MEASURE + " /dev/stdin > " + out + " 2> /dev/null";
    // A pipeline's status is that of its last command, so this is korvane-measure's and not cat's.
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    const std::string piped = ReadWholeFile(out);
    EXPECT_EQ(piped.substr(piped.find('\n') + 1),
              "/dev/stdin,,label_image,,,,,,,,,,,,,7 labels; --labels measures each\n");
}

TEST_F(LabelCommand, UsageErrors) {
    folder_.Write("cells.png", GreyPng(CellValues(9, 200), 8));
    // The image is a valid label image, so status 2 comes from the options alone; a mask that
    // cannot be measured gives 1 instead.
    for (const char* arguments :
         {"--labels --each-piece cells.png", "--labels --format log cells.png",
          "--labels --threshold 1 cells.png", "--each-piece --pane cells.png"}) {
        EXPECT_EQ(RunMeasure(folder_, arguments).Status, 2) << arguments;
    }
}

}  // namespace
