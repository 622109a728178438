// korvane-measure on mask sets as they are downloaded: the object found whatever the way the
// mask is stored, ZIP archives, folder trees, and a status and exit code for every case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "MaskFixtures.h"
#include "MaskSetFiles.h"

namespace {

constexpr int kSide = 24;

// A centre block with an arm out to each of the first `edges` sides (top, right, bottom, left);
// blocks and arms lie on 8-pixel boundaries, so a JPEG keeps their edges.
std::vector<bool> TouchingShape(int edges) {
    std::vector<bool> object(kSide * kSide, false);
    auto fill = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                object[static_cast<std::size_t>(y * kSide + x)] = true;
        }
    };
    fill(8, 8, 16, 16);
    if (edges > 0) fill(8, 0, 16, 8);
    if (edges > 1) fill(16, 8, 24, 16);
    if (edges > 2) fill(8, 16, 16, 24);
    if (edges > 3) fill(0, 8, 8, 16);
    return object;
}

Mask BlackMaskOf(const std::vector<bool>& object) {
    Mask mask{kSide, kSide, {}};
    for (int i = 0; i < kSide * kSide; ++i) {
        if (object[static_cast<std::size_t>(i)]) mask.Black.emplace_back(i % kSide, i / kSide);
    }
    return mask;
}

Bytes Levels(const std::vector<bool>& object, unsigned inside, unsigned outside) {
    Bytes samples;
    for (bool in : object) samples.push_back(static_cast<std::uint8_t>(in ? inside : outside));
    return samples;
}

// 1-bit rows of the object's pixels: 1 inside when `inside`, else 1 outside.
Bytes OneBitRows(const std::vector<bool>& object, bool inside) {
    std::vector<unsigned> values;
    for (bool in : object) values.push_back(in == inside ? 1u : 0u);
    return PackRows(values, kSide, kSide, 1);
}

// A 1-bit TIFF in strips: photometric 0 stores white as 0, 1 black as 0.
Bytes OneBitTiff(const Bytes& rows, std::uint16_t photometric) {
    const TemporaryFolder folder;
    const auto side = static_cast<std::uint32_t>(kSide);
    WriteTiffFile(folder.File("mask.tif"), {side, side, 1, 1, photometric, 1, 0, {}, rows});
    const std::string bytes = ReadWholeFile(folder.File("mask.tif"));
    return Bytes(bytes.begin(), bytes.end());
}

// The same object in every way a set stores it: the file, and the object field it must get.
std::vector<std::pair<Bytes, std::string>> StoredForms(const std::vector<bool>& object) {
    const auto side = static_cast<std::uint32_t>(kSide);
    std::vector<std::pair<Bytes, std::string>> forms;
    for (const bool light : {true, false}) {
        const std::string field = light ? "white" : "black";
        const unsigned in = light ? 255 : 0;
        const unsigned out = 255 - in;
        forms.emplace_back(PngFile({side, side, 0, 8, false, {}, Levels(object, in, out)}), field);
        // Two levels on one side of mid-scale, as label-like masks store them.
        forms.emplace_back(
            PngFile({side, side, 0, 8, false, {}, Levels(object, in / 255, out / 255)}), field);
        // 16-bit, soft levels either side of mid-scale.
        std::vector<unsigned> deep;
        for (bool o : object) deep.push_back(o == light ? 50000u : 9000u);
        forms.emplace_back(PngFile({side, side, 0, 16, false, {}, Samples16(deep)}), field);
        // Grey with alpha, opaque throughout.
        Bytes greyAlpha;
        for (bool o : object) {
            const std::uint8_t grey = o == light ? 255 : 0;
            greyAlpha.insert(greyAlpha.end(), {grey, 255});
        }
        forms.emplace_back(PngFile({side, side, 4, 8, false, {}, greyAlpha}), field);
        // Colour: every channel light, or not.
        Bytes rgb;
        for (bool o : object) {
            const bool isLight = o == light;
            for (std::uint8_t c : isLight ? std::array<std::uint8_t, 3>{200, 230, 160}
                                          : std::array<std::uint8_t, 3>{30, 90, 10}) {
                rgb.push_back(c);
            }
        }
        forms.emplace_back(PngFile({side, side, 2, 8, false, {}, rgb}), field);
        // Colour: red and black, neither light but red the lighter.
        Bytes redAndBlack;
        for (bool o : object) {
            const std::uint8_t red = o == light ? 255 : 0;
            redAndBlack.insert(redAndBlack.end(), {red, 0, 0});
        }
        forms.emplace_back(PngFile({side, side, 2, 8, false, {}, redAndBlack}), field);
        // 1-bit palette, counted a word at a time: black and white either way round, and red
        // and black, index 0 the lighter.
        for (const bool interlaced : {false, true}) {
            forms.emplace_back(
                PngFile(
                    {side, side, 3, 1, interlaced, {clBlack, clWhite}, OneBitRows(object, light)}),
                field);
        }
        forms.emplace_back(
            PngFile({side, side, 3, 1, false, {clWhite, clBlack}, OneBitRows(object, !light)}),
            field);
        forms.emplace_back(
            PngFile({side, side, 3, 1, false, {clRed, clBlack}, OneBitRows(object, !light)}),
            field);
        forms.emplace_back(GreyJpegFile(Levels(object, in, out), kSide, kSide), field);
        // 1 bit a pixel, read a word at a time: the light pixels' bits set, or clear where white
        // is stored as 0.
        for (const bool interlaced : {false, true}) {
            forms.emplace_back(
                PngFile({side, side, 0, 1, interlaced, {}, OneBitRows(object, light)}), field);
        }
        forms.emplace_back(OneBitTiff(OneBitRows(object, light), 1), field);
        forms.emplace_back(OneBitTiff(OneBitRows(object, !light), 0), field);
    }
    // Drawn only in alpha: one colour everywhere, the object opaque.
    Bytes rgba;
    for (bool o : object) {
        for (std::uint8_t c : {std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
            rgba.push_back(c);
        rgba.push_back(o ? 255 : 0);
    }
    forms.emplace_back(PngFile({side, side, 6, 8, false, {}, rgba}), "opaque");
    return forms;
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream stream(row);
    for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
    return cells;
}

// The row's cells less the file, image name and object columns.
std::vector<std::string> MeasuredCells(const std::string& row) {
    std::vector<std::string> cells = Cells(row);
    if (cells.size() > 8) cells.erase(cells.begin() + 8);
    if (cells.size() > 2) cells.erase(cells.begin(), cells.begin() + 2);
    return cells;
}

std::string SecondLine(const std::string& text) {
    const auto start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// Light or dark, in any depth or colour (of two colours, the lighter is the light class even
// where neither has every channel light), touching 0 to 4 edges: the object found is the one
// drawn, measured exactly as the same shape in black in a 1-bit BMP.
TEST(MaskSetCommand, TheObjectIsFoundWhateverTheForm) {
    TemporaryFolder folder;
    for (int edges = 0; edges <= 4; ++edges) {
        const std::vector<bool> object = TouchingShape(edges);
        folder.Write("reference.bmp", OneBitBmp(BlackMaskOf(object)));
        const CommandOutcome reference = RunMeasure(folder, "reference.bmp");
        ASSERT_EQ(reference.Status, 0) << reference.Err;
        const std::vector<std::string> expected = MeasuredCells(SecondLine(reference.Out));
        int form = 0;
        for (const auto& [file, field] : StoredForms(object)) {
            const std::string name = "form" + std::to_string(form++);
            folder.Write(name, file);
            const CommandOutcome run = RunMeasure(folder, name);
            const std::string row = SecondLine(run.Out);
            EXPECT_EQ(run.Status, 0) << name << " touching " << edges << ": " << run.Err;
            EXPECT_EQ(MeasuredCells(row), expected) << name << " touching " << edges;
            EXPECT_EQ(Cells(row).at(8), field) << name << " " << edges;
        }
    }
}

// A photo-like image is refused, never measured, unless a threshold is given.
TEST(MaskSetCommand, PhotosAreRefusedUnlessAThresholdIsGiven) {
    TemporaryFolder folder;
    Bytes photo;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            photo.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % 200 + 20));
    }
    folder.Write("photo.png", PngFile({32, 32, 0, 8, false, {}, photo}));
    const CommandOutcome refused = RunMeasure(folder, "photo.png");
    EXPECT_EQ(refused.Status, 1);
    const std::string reason =
        "not a mask: a photo-like image with 200 grey levels; give --threshold to measure it "
        "anyway";
    EXPECT_EQ(SecondLine(refused.Out), "photo.png,,not_a_mask,,,,,,,,,,,,," + reason);
    EXPECT_EQ(refused.Err, "photo.png: " + reason +
                               "\nkorvane-measure: 0 measured, 1 without measures, 0 errors\n");
    // What is kept of an object does not make a photo a mask without an object.
    for (const char* keeping : {"--largest", "--fill-holes", "--largest --fill-holes"}) {
        const CommandOutcome kept = RunMeasure(folder, std::string(keeping) + " photo.png");
        EXPECT_EQ(kept.Status, 1) << keeping;
        EXPECT_EQ(SecondLine(kept.Out), SecondLine(refused.Out)) << keeping;
        EXPECT_EQ(kept.Err, refused.Err) << keeping;
    }
    const CommandOutcome measured = RunMeasure(folder, "--threshold 120 photo.png");
    EXPECT_EQ(
        SecondLine(measured.Out),
        R"(photo.png,photo.png,measured,464,106,72.400,11.000,1.9300,white,false,false,false,2,0,)"
        R"(true,)");

    // Beside a mask in a case folder, a photo has its row but is no error.
    std::filesystem::create_directory(folder.File("case"));
    std::filesystem::copy(folder.File("photo.png"), folder.File("case/photo.png"));
    folder.Write("case/mask.bmp", OneBitBmp(FilledRectangle(2, 2, 4, 4, 12, 12)));
    const CommandOutcome found = RunMeasure(folder, "case");
    EXPECT_EQ(found.Status, 0);
    EXPECT_EQ(
        found.Out.substr(found.Out.find('\n') + 1),
        std::string(
            R"(case/mask.bmp,mask.bmp,measured,16,13,31.200,43.800,0.8400,black,false,false,false,1,0,)"
            R"(false,)"
            "\n"
            "case/photo.png,,not_a_mask,,,,,,,,,,,,,") +
            reason + "\n");
    EXPECT_EQ(found.Err, "case/photo.png: " + reason +
                             "\nkorvane-measure: 1 measured, 0 without measures, 0 errors, 1 "
                             "photo-like image not measured\n");

    // The report counts as the summary line does: the photo is not a mask without measures.
    folder.Write("case/notes.txt", std::string("a text, not an image"));
    const CommandOutcome reported = RunMeasure(folder, "--format log --report page.html case");
    EXPECT_EQ(reported.Status, 0);
    EXPECT_EQ(reported.Err, "case/photo.png: " + reason +
                                "\nkorvane-measure: case: skipped 1 file that is not an image\n"
                                "korvane-measure: 1 measured, 0 without measures, 0 errors, 1 "
                                "photo-like image not measured, 1 file skipped\n");
    const std::string page = ReadWholeFile(folder.File("page.html"));
    const std::size_t counts = page.find("<ul class=\"counts\">");
    ASSERT_NE(counts, std::string::npos);
    EXPECT_EQ(page.substr(counts, page.find("</ul>", counts) + 5 - counts),
              "<ul class=\"counts\"><li><b>2</b>masks</li><li><b>1</b>measured</li>"
              "<li><b>0</b>cut to the pane</li><li><b>0</b>without measures</li>"
              "<li><b>0</b>errors</li><li><b>1</b>photo-like image not measured</li>"
              "<li><b>1</b>file skipped</li></ul>");

    // Nothing measured at all fails the batch, though a photo beside masks is no error.
    std::filesystem::remove(folder.File("case/mask.bmp"));
    const CommandOutcome photosOnly = RunMeasure(folder, "--format log case");
    EXPECT_EQ(photosOnly.Status, 1);
    EXPECT_EQ(photosOnly.Err, "case/photo.png: " + reason +
                                  "\nkorvane-measure: case: skipped 1 file that is not an image\n"
                                  "korvane-measure: 0 measured, 0 without measures, 0 errors, 1 "
                                  "photo-like image not measured, 1 file skipped\n");
}

// The archive of the members, written where the set lies.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& members) {
    const Bytes archive = ZipFile(members);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
}

// The row from its status on.
std::string WithoutNames(const std::string& row) {
    return row.substr(row.find(',', row.find(',') + 1));
}

// A downloaded archive: its members in name order, a folder inside it, a licence skipped, a
// member whose name climbs out of the archive read as any other (nothing is ever written), and
// a member that inflates to more than is read refused before it is inflated.
TEST(MaskSetCommand, ZipMembersAreMeasuredInNameOrderWithoutUnpacking) {
    TemporaryFolder folder;
    const Bytes square = OneBitBmp(FilledRectangle(3, 3, 4, 4, 12, 12));
    const Bytes bar = OneBitBmp(FilledRectangle(2, 5, 8, 2, 12, 12));
    const Bytes bomb(static_cast<std::size_t>(129) << 20, 0);
    std::filesystem::create_directory(folder.File("set"));
    WriteZip(folder.File("set/masks.zip"), {{"set/sub/b.bmp", bar},
                                            {"LICENSE.txt", Bytes{'f', 'r', 'e', 'e'}},
                                            {"set/a.bmp", square},
                                            {"../up.bmp", square},
                                            {"set/zeros.bmp", bomb}});
    folder.Write("a.bmp", square);
    folder.Write("b.bmp", bar);
    const std::string squareRow = WithoutNames(SecondLine(RunMeasure(folder, "a.bmp").Out));
    const std::string barRow = WithoutNames(SecondLine(RunMeasure(folder, "b.bmp").Out));
    const auto before = std::distance(std::filesystem::recursive_directory_iterator(folder.Path()),
                                      std::filesystem::recursive_directory_iterator());

    const CommandOutcome run = RunMeasure(folder, "set/masks.zip");
    EXPECT_EQ(run.Status, 1);  // the oversized member
    const std::string header = run.Out.substr(0, run.Out.find('\n') + 1);
    EXPECT_EQ(run.Out, header + "set/masks.zip/../up.bmp,up.bmp" + squareRow + "\n" +
                           "set/masks.zip/set/a.bmp,a.bmp" + squareRow + "\n" +
                           "set/masks.zip/set/sub/b.bmp,b.bmp" + barRow + "\n" +
                           "set/masks.zip/set/zeros.bmp,,too_large,,,,,,,,,,,,,ZIP member of "
                           "135266304 bytes is larger than the tool reads (128 MiB)\n");
    EXPECT_EQ(run.Err,
              "set/masks.zip/set/zeros.bmp: ZIP member of 135266304 bytes is larger than the tool "
              "reads (128 MiB)\n"
              "korvane-measure: set/masks.zip: skipped 1 file that is not an image\n"
              "korvane-measure: 3 measured, 1 without measures, 0 errors, 1 file skipped\n");
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(folder.Path()),
                            std::filesystem::recursive_directory_iterator()),
              before);

    // An archive found in a folder stands for its members too.
    const CommandOutcome inFolder = RunMeasure(folder, "--format log set");
    EXPECT_EQ(inFolder.Out, "up.bmp" + kSquare4x4LogFields + "\n" + "a.bmp" + kSquare4x4LogFields +
                                "\n" + RunMeasure(folder, "--format log b.bmp").Out);
}

// Subfolders are entered with -r only, depth first in name order, each folder once however many
// links lead to it; without -r they are counted.
TEST(MaskSetCommand, FolderTreesWithAndWithoutRecursion) {
    TemporaryFolder folder;
    const Bytes square = OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
    for (const char* sub : {"tree", "tree/a", "tree/b"}) {
        std::filesystem::create_directory(folder.File(sub));
    }
    folder.Write("tree/a/x.bmp", square);
    folder.Write("tree/b/y.bmp", square);
    folder.Write("tree/z.bmp", square);
    folder.Write("tree/b/README.txt", std::string("notes"));
    std::filesystem::create_directory_symlink("..", folder.File("tree/a/up"));  // a loop
    std::filesystem::create_directory_symlink("a", folder.File("tree/c"));      // a second way in

    const CommandOutcome deep = RunMeasure(folder, "--format log -r tree");
    EXPECT_EQ(deep.Status, 0);
    EXPECT_EQ(deep.Out, "x.bmp" + kSquare4x4LogFields + "\n" + "y.bmp" + kSquare4x4LogFields +
                            "\n" + "z.bmp" + kSquare4x4LogFields + "\n");
    EXPECT_EQ(deep.Err,
              "korvane-measure: tree: skipped 1 file that is not an image; 2 folders reached "
              "again through a symbolic link, entered once\n"
              "korvane-measure: 3 measured, 0 without measures, 0 errors, 1 file skipped\n");

    const CommandOutcome flat = RunMeasure(folder, "--format log tree");
    EXPECT_EQ(flat.Status, 0);
    EXPECT_EQ(flat.Out, "z.bmp" + kSquare4x4LogFields + "\n");
    EXPECT_EQ(flat.Err,
              "korvane-measure: tree: 3 subfolders not entered; -r enters subfolders\n"
              "korvane-measure: 1 measured, 0 without measures, 0 errors\n");

    // A folder named twice, or named inside another named one, is measured as named: no link
    // was followed to reach it again.
    const CommandOutcome twice = RunMeasure(folder, "--format log -r tree tree/b tree/b");
    EXPECT_EQ(twice.Status, 0);
    EXPECT_EQ(twice.Out, deep.Out + "y.bmp" + kSquare4x4LogFields + "\n" + "y.bmp" +
                             kSquare4x4LogFields + "\n");
    EXPECT_EQ(twice.Err,
              "korvane-measure: tree: skipped 1 file that is not an image; 2 folders reached "
              "again through a symbolic link, entered once\n"
              "korvane-measure: tree/b: skipped 1 file that is not an image\n"
              "korvane-measure: tree/b: skipped 1 file that is not an image\n"
              "korvane-measure: 5 measured, 0 without measures, 0 errors, 3 files skipped\n");
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The start of a PNG claiming width x height grey pixels, with nothing after its header.
Bytes PngStart(std::uint32_t width, std::uint32_t height) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<std::uint8_t>(side >> shift));
        }
    }
    for (const int field : {8, 0, 0, 0, 0}) file.push_back(static_cast<std::uint8_t>(field));
    const std::uint32_t crc = Crc32(file.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<std::uint8_t>(crc >> shift));
    return file;
}

// Each status once, named on the command line and found in a folder, with the exit status.
TEST(MaskSetCommand, EveryStatusAndItsExitStatus) {
    TemporaryFolder folder;
    folder.Write("square.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    folder.Write("notes.txt", std::string("a text, not an image"));
    folder.Write("blank.png", PngFile({8, 8, 0, 8, false, {}, Bytes(64, 255)}));
    // Within a side's limit, beyond the pixels the decoders take.
    folder.Write("huge.png", PngStart(20000, 20000));
    // Beyond a side's limit, within the pixels.
    folder.Write("wide.png", PngStart(40000, 1));
    // Left half dark, right half light: the border is shared evenly.
    Bytes halves;
    for (int i = 0; i < 64; ++i) halves.push_back(i % 8 < 4 ? 0 : 255);
    folder.Write("halves.png", PngFile({8, 8, 0, 8, false, {}, halves}));
    // Every grey level, spread through the image as a photo's are.
    Bytes photo;
    for (int i = 0; i < 32 * 32; ++i)
        photo.push_back(static_cast<std::uint8_t>(i % 32 * 37 + i / 32 * 101));
    folder.Write("photo.png", PngFile({32, 32, 0, 8, false, {}, photo}));
    std::filesystem::create_symlink("loop.bmp", folder.File("loop.bmp"));
    std::filesystem::create_directory(folder.File("found"));
    folder.Write("found/square.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    folder.Write("found/notes.txt", std::string("a text, not an image"));

    // The 4 x 4 square's row, however it is named.
    const auto Square = [](const std::string& names) {
        return names +
               R"("area":16,"perimeter":13,"ra_metric":31.2,"pa_metric":43.8,"shape_factor":0.84,)"
               R"("centroid":[12,12],"boundary_count":12,"inner_radius":1,"radial_count":11,)"
               R"("point_count":9,"width":20,"height":20,"object":"black","object_uncertain":false,"object_from_set":false,)"
               R"("cut_to_pane":false,"pieces":1,"holes":0,"touches_edge":false})"
               "\n";
    };
    const std::tuple<std::string, int, std::string> cases[] = {
        {"square.bmp", 0,
         Square(R"({"file":"square.bmp","status":"measured","image_name":"square.bmp",)")},
        {"missing.bmp", 1,
         R"({"file":"missing.bmp","status":"not_found",)"
         R"("reason":"file not found"})"
         "\n"},
        {"notes.txt", 1,
         R"({"file":"notes.txt","status":"not_an_image",)"
         R"("reason":"not an image: a BMP, PNG, TIFF, JPEG or NPY file was expected (it begins with)"
         R"-( bytes 61 20 74 65 78 74 2C 20)"})-"
         "\n"},
        // The text beside the mask is skipped, no row.
        {"found", 0,
         Square(R"({"file":"found/square.bmp","status":"measured","image_name":"square.bmp",)")},
        {"blank.png", 1,
         R"({"file":"blank.png","status":"no_object",)"
         R"("message":"No object pixels, check whether you use 1-bit image",)"
         R"("reason":"the whole image is one colour: no object to tell from the background"})"
         "\n"},
        {"loop.bmp", 1,
         R"({"file":"loop.bmp","status":"unreadable",)"
         R"-("reason":"a symbolic link loop (Too many levels of symbolic links)"})-"
         "\n"},
        {"huge.png", 1,
         R"({"file":"huge.png","status":"too_large",)"
         R"("error":"PNG: image of 20000 x 20000 pixels is larger than the decoder takes (32768)"
         R"-( a side, 2^28 pixels)"})-"
         "\n"},
        {"wide.png", 1,
         R"({"file":"wide.png","status":"too_large",)"
         R"("error":"PNG: image of 40000 x 1 pixels is larger than the decoder takes (32768)"
         R"-( a side, 2^28 pixels)"})-"
         "\n"},
        {"photo.png", 1,
         R"({"file":"photo.png","status":"not_a_mask",)"
         R"("reason":"not a mask: a photo-like image with 240 grey levels; give --threshold to)"
         R"( measure it anyway"})"
         "\n"},
        // Measured, but the object is uncertain.
        {"halves.png", 1,
         R"({"file":"halves.png","status":"measured","image_name":"halves.png","area":32,)"
         R"("perimeter":22,"ra_metric":62.5,"pa_metric":34.4,"shape_factor":1.2,)"
         R"("centroid":[2,4],"boundary_count":20,"inner_radius":1,"radial_count":12,)"
         R"("point_count":21,"width":8,"height":8,"object":"black","object_uncertain":true,"object_from_set":false,)"
         R"("cut_to_pane":false,"pieces":1,"holes":0,"touches_edge":true})"
         "\n"},
        {"/dev/stdin < square.bmp", 0,
         Square(R"({"file":"/dev/stdin","status":"measured","image_name":"stdin",)")},
    };
    for (const auto& [arguments, exit, line] : cases) {
        const CommandOutcome run = RunMeasure(folder, "--format json " + arguments);
        EXPECT_EQ(run.Status, exit) << arguments << ": " << run.Err;
        EXPECT_EQ(run.Out, line) << arguments;
    }
    EXPECT_EQ(RunMeasure(folder, "loop.bmp").Err,
              "loop.bmp: a symbolic link loop (Too many levels of symbolic links)\n"
              "korvane-measure: 0 measured, 1 without measures, 0 errors\n");
    EXPECT_EQ(RunMeasure(folder, "halves.png").Err,
              "halves.png: the light and dark pixels share the image's border almost evenly; the "
              "black ones were measured as the object (--object black or white decides)\n"
              "korvane-measure: 1 measured, 0 without measures, 0 errors\n");
    // Each piece of an uncertain object is as uncertain as the object.
    EXPECT_EQ(RunMeasure(folder, "--format json --each-piece halves.png").Out,
              R"({"file":"halves.png","status":"measured","image_name":"halves.png","label":1,)"
              R"("bbox":[0,0,4,8],"area":32,"perimeter":22,"ra_metric":62.5,"pa_metric":34.4,)"
              R"("shape_factor":1.2,"centroid":[2,4],"boundary_count":20,"inner_radius":1,)"
              R"("radial_count":12,"point_count":21,"width":8,"height":8,"object":"black",)"
              R"("object_uncertain":true,"object_from_set":false,"cut_to_pane":false,"pieces":1,)"
              R"("holes":0,"touches_edge":true})"
              "\n");
}

// Millimetres per mask from a table, looked up by path, file name or stem; a mask missing from
// it is measured but fails the batch.
TEST(MaskSetCommand, PixelSizesFromATable) {
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.File("m"));
    for (const char* name : {"m/a.bmp", "m/b.bmp", "m/c.bmp", "m/d.bmp"}) {
        folder.Write(name, OneBitBmp(FilledRectangle(2, 2, 2, 2, 8, 8)));
    }
    folder.Write("sizes.csv", std::string("camera,image_name,mm\nx,a.bmp,0.5\ny,b,0.25\n"
                                          "z,\"m/c.bmp\",2\n"));
    const CommandOutcome run = RunMeasure(folder, "--format json --pixel-size sizes.csv m");
    EXPECT_EQ(run.Status, 1);
    // The same 2 x 2 square each time; descriptors come with a pixel size.
    const auto Row = [](const std::string& name, const std::string& rest) {
        return std::string(R"({"file":"m/)") + name + R"(","status":"measured","image_name":")" +
               name +
               R"(",)"
               R"("area":4,"perimeter":4,"ra_metric":25,"pa_metric":75,"shape_factor":0.32,)"
               R"("centroid":[2,2],"boundary_count":4,"inner_radius":0,"radial_count":3,)"
               R"("point_count":1,"width":8,"height":8,"object":"black","object_uncertain":false,"object_from_set":false,)"
               R"("cut_to_pane":false,"pieces":1,"holes":0,"touches_edge":false,)" +
               rest + "}\n";
    };
    const std::string shape =
        R"("axis_major":2,"axis_minor":2,"eccentricity":0,"orientation":0,"asymmetry_major":0,)"
        R"("asymmetry_minor":0,"feret_max":2.8284271247461903,"feret_max_angle":45,)"
        R"("feret_min":2,"convex_area":4,"solidity":1,"perimeter_crofton":6.473754857208568,)"
        R"("circularity":1.1993815272710397,"equivalent_diameter":2.256758334191025,)"
        R"("euler_number":1,)";
    EXPECT_EQ(
        run.Out,
        Row("a.bmp",
            shape + R"("pixel_size_mm":0.5,"area_mm2":1,"perimeter_mm":2,)"
                    R"("perimeter_crofton_mm":3.236877428604284,"feret_max_mm":1.4142135623730951,)"
                    R"("feret_min_mm":1,"axis_major_mm":1,"axis_minor_mm":1,)"
                    R"("equivalent_diameter_mm":1.1283791670955126)") +
            Row("b.bmp",
                shape +
                    R"("pixel_size_mm":0.25,"area_mm2":0.25,"perimeter_mm":1,)"
                    R"("perimeter_crofton_mm":1.618438714302142,"feret_max_mm":0.7071067811865476,)"
                    R"("feret_min_mm":0.5,"axis_major_mm":0.5,"axis_minor_mm":0.5,)"
                    R"("equivalent_diameter_mm":0.5641895835477563)") +
            Row("c.bmp",
                shape +
                    R"("pixel_size_mm":2,"area_mm2":16,"perimeter_mm":8,)"
                    R"("perimeter_crofton_mm":12.947509714417135,"feret_max_mm":5.656854249492381,)"
                    R"("feret_min_mm":4,"axis_major_mm":4,"axis_minor_mm":4,)"
                    R"("equivalent_diameter_mm":4.51351666838205)") +
            Row("d.bmp", R"("reason":"no pixel size for this mask in sizes.csv")"));
    EXPECT_EQ(run.Err,
              "m/d.bmp: no pixel size for this mask in sizes.csv\n"
              "korvane-measure: 4 measured, 0 without measures, 0 errors\n");
}

// A table saved as "CSV UTF-8" starts with a byte order mark: it is read as the same table
// without one.
TEST(MaskSetCommand, APixelSizeTableWithAByteOrderMarkIsReadAsWithout) {
    TemporaryFolder folder;
    folder.Write("a.bmp", OneBitBmp(FilledRectangle(2, 2, 2, 2, 8, 8)));
    folder.Write("plain.csv", std::string("file,mm\r\na.bmp,0.5\r\n"));
    folder.Write("marked.csv", std::string("\xEF\xBB\xBF"
                                           "file,mm\r\na.bmp,0.5\r\n"));
    const CommandOutcome plain = RunMeasure(folder, "--format json --pixel-size plain.csv a.bmp");
    const CommandOutcome marked = RunMeasure(folder, "--format json --pixel-size marked.csv a.bmp");
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(marked.Status, 0);
    EXPECT_EQ(marked.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n");
    EXPECT_EQ(marked.Out, plain.Out);
}

// A table that gives one name two sizes cannot say which is meant: refused, naming both lines.
// The same size written twice, however it is written, is one size.
TEST(MaskSetCommand, APixelSizeTableGivingANameTwoSizesIsRefused) {
    TemporaryFolder folder;
    folder.Write("a.bmp", OneBitBmp(FilledRectangle(2, 2, 2, 2, 8, 8)));
    folder.Write("once.csv", std::string("file,mm\na.bmp,0.5\n"));
    folder.Write("twice.csv", std::string("file,mm\na.bmp,0.5\nb.bmp,1\na.bmp,0.50\n"));
    folder.Write("two.csv", std::string("file,mm\na.bmp,0.5\nb.bmp,1\nb.bmp,1.0\na.bmp,0.25\n"));
    const CommandOutcome once = RunMeasure(folder, "--format json --pixel-size once.csv a.bmp");
    ASSERT_EQ(once.Status, 0) << once.Err;
    const CommandOutcome twice = RunMeasure(folder, "--format json --pixel-size twice.csv a.bmp");
    EXPECT_EQ(twice.Status, 0);
    EXPECT_EQ(twice.Out, once.Out);
    const CommandOutcome two = RunMeasure(folder, "--format json --pixel-size two.csv a.bmp");
    EXPECT_EQ(two.Status, 2);
    EXPECT_EQ(two.Out, "");
    EXPECT_EQ(two.Err,
              "korvane-measure: --pixel-size table two.csv line 5: gives a.bmp 0.25 mm, where "
              "line 2 gives it 0.5 mm (try 'korvane-measure --help')\n");
}

// A folder named as the table is said to be one, not "empty".
TEST(MaskSetCommand, AFolderAsThePixelSizeTableIsNamedAsOne) {
    TemporaryFolder folder;
    folder.Write("a.bmp", OneBitBmp(FilledRectangle(2, 2, 2, 2, 8, 8)));
    std::filesystem::create_directory(folder.File("sizes.csv"));
    const CommandOutcome run = RunMeasure(folder, "--pixel-size sizes.csv a.bmp");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err,
              "korvane-measure: --pixel-size table sizes.csv is a folder, not a regular file "
              "(try 'korvane-measure --help')\n");
}

// A file that cannot be opened is an error with the system's reason, never "not an image".
// Root opens any file, so the command runs as another user.
TEST(MaskSetCommand, AnUnreadableFileIsAnErrorWithTheSystemsReason) {
    if (::geteuid() != 0 && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    TemporaryFolder folder;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    std::filesystem::create_directory(folder.File("masks"));
    std::filesystem::permissions(folder.File("masks"), std::filesystem::perms::all);
    folder.Write("masks/closed.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    std::filesystem::permissions(folder.File("masks/closed.bmp"), std::filesystem::perms::none);
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string command =
        "cd '" + folder.Path().string() + "' && " + asUser + KORVANE_MEASURE " masks > out 2> err";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadWholeFile(folder.File("out")),
              "file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,"
              "object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,reason\n"
              "masks/closed.bmp,,unreadable,,,,,,,,,,,,,Permission denied\n");
    EXPECT_EQ(ReadWholeFile(folder.File("err")),
              "masks/closed.bmp: Permission denied\n"
              "korvane-measure: 0 measured, 1 without measures, 0 errors\n");
}

// A ZIP archive or a folder that cannot be listed fails the batch, and the summary counts it
// among the errors. Root lists any folder, so the command runs as another user.
TEST(MaskSetCommand, AnInputThatCannotBeListedIsCountedAsAnError) {
    TemporaryFolder folder;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    folder.Write("square.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    folder.Write("broken.zip", std::string("not a zip at all"));
    const CommandOutcome zip = RunMeasure(folder, "--format log square.bmp broken.zip");
    EXPECT_EQ(zip.Status, 1);
    EXPECT_EQ(zip.Out, "square.bmp" + kSquare4x4LogFields + "\n");
    EXPECT_EQ(zip.Err,
              "broken.zip: ZIP: Not a zip archive\n"
              "korvane-measure: 1 measured, 0 without measures, 1 error\n");
    // The report counts it too, and says why.
    ASSERT_EQ(RunMeasure(folder, "--report page.html square.bmp broken.zip").Status, 1);
    const std::string page = ReadWholeFile(folder.File("page.html"));
    const std::size_t counts = page.find("<ul class=\"counts\">");
    ASSERT_NE(counts, std::string::npos);
    EXPECT_EQ(page.substr(counts, page.find("</header>", counts) - counts),
              "<ul class=\"counts\"><li><b>1</b>mask</li><li><b>1</b>measured</li><li><b>0</b>"
              "cut to the pane</li><li><b>0</b>without measures</li><li class=\"bad\"><b>1</b>"
              "error</li></ul><details class=\"warnings\" open><summary>1 warning</summary><ul>"
              "<li>broken.zip: ZIP: Not a zip archive</li></ul></details>");

    if (::geteuid() != 0 && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    std::filesystem::create_directory(folder.File("closed"));
    std::filesystem::permissions(folder.File("closed"), std::filesystem::perms::none);
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string command = "cd '" + folder.Path().string() + "' && " + asUser +
                                KORVANE_MEASURE
                                " --format log square.bmp closed broken.zip"
                                " > out 2> err";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    EXPECT_EQ(ReadWholeFile(folder.File("out")), "square.bmp" + kSquare4x4LogFields + "\n");
    EXPECT_EQ(ReadWholeFile(folder.File("err")),
              "closed: Permission denied\n"
              "broken.zip: ZIP: Not a zip archive\n"
              "korvane-measure: 1 measured, 0 without measures, 2 errors\n");
}

}  // namespace
