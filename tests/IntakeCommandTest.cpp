// korvane-measure on masks as studies have them: every format, light or dark objects, larger
// than the pane, several pieces and holes, descriptors, and the causes it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <map>
#include <tuple>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "MaskFixtures.h"

namespace {

// A ring around a hole with a dot in it, and a speck: 3 pieces, 1 hole; nothing on the image's
// edges.
const std::vector<std::string> kLesion = {
    "..............",  //
    "....#####.....",  //
    "...#######....",  //
    "...##...##....",  //
    "...##.#.##....",  //
    "...##...##....",  //
    "....#####.....",  //
    "...........#..",  //
    "..............",  //
};

// The log line less the image name: what must not depend on how the mask was stored.
std::string MeasuresOf(const std::string& logLine) {
    return logLine.substr(logLine.find("   "));
}

Bytes GreySamples(const Picture& picture, TColor objectColour, unsigned object, unsigned rest) {
    Bytes samples;
    for (TColor colour : picture.Colours) {
        samples.push_back(static_cast<std::uint8_t>(colour == objectColour ? object : rest));
    }
    return samples;
}

std::vector<unsigned> BilevelValues(const Picture& picture, unsigned object) {
    std::vector<unsigned> values;
    for (TColor colour : picture.Colours) values.push_back(colour == clBlack ? object : 1 - object);
    return values;
}

Mask MaskOfPicture(const Picture& picture) {
    Mask mask{picture.Width, picture.Height, {}};
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            if (picture.At(x, y) == clBlack) mask.Black.emplace_back(x, y);
        }
    }
    return mask;
}

// The same lesion in every form a study's masks come in gives the same measures, to the byte,
// once the object rule says which pixels are the lesion.
TEST(IntakeCommand, EveryFormatGivesTheSameLogLine) {
    TemporaryFolder folder;
    const Picture dark = PictureFromRows(kLesion);  // the lesion black on white
    const auto width = static_cast<std::uint32_t>(dark.Width);
    const auto height = static_cast<std::uint32_t>(dark.Height);
    folder.Write("one-bit.bmp", OneBitBmp(MaskOfPicture(dark)));
    folder.Write("eight-bit.bmp", BmpFile(dark, BmpKind::Indexed8));
    folder.Write("rle8.bmp", BmpFile(dark, BmpKind::Rle8));
    folder.Write("24-bit.bmp", BmpFile(dark, BmpKind::Bgr24));
    folder.Write("grey.png",
                 PngFile({width, height, 0, 8, false, {}, GreySamples(dark, clBlack, 0, 255)}));
    folder.Write("light.png",
                 PngFile({width, height, 0, 8, false, {}, GreySamples(dark, clBlack, 255, 0)}));
    folder.Write("interlaced-1-bit.png",
                 PngFile({width,
                          height,
                          0,
                          1,
                          true,
                          {},
                          PackRows(BilevelValues(dark, 0), dark.Width, dark.Height, 1)}));
    WriteTiffFile(folder.File("grey.tif"),
                  {width, height, 8, 1, 1, 1, 0, {}, GreySamples(dark, clBlack, 0, 255)});
    // Bilevel, group 4, min-is-black: the lesion's samples are 1, drawn white.
    WriteTiffFile(folder.File("bilevel-g4.tif"),
                  {width,
                   height,
                   1,
                   1,
                   1,
                   4,
                   0,
                   {},
                   PackRows(BilevelValues(dark, 1), dark.Width, dark.Height, 1)});

    const CommandOutcome reference = RunMeasure(folder, "--format log one-bit.bmp");
    ASSERT_EQ(reference.Status, 0) << reference.Err;
    const std::string expected = MeasuresOf(reference.Out);
    const std::pair<const char*, const char*> cases[] = {
        {"eight-bit.bmp", ""},
        {"rle8.bmp", ""},
        {"24-bit.bmp", ""},
        {"grey.png", ""},
        {"light.png", "--object white"},
        {"interlaced-1-bit.png", ""},
        {"grey.tif", ""},
        {"bilevel-g4.tif", "--object white"},
    };
    for (const auto& [file, options] : cases) {
        const CommandOutcome run =
            RunMeasure(folder, "--format log " + std::string(options) + " " + file);
        EXPECT_EQ(run.Status, 0) << file << ": " << run.Err;
        EXPECT_EQ(MeasuresOf(run.Out), expected) << file;
    }
}

// Floating-point masks as tifffile and ImageJ save them (0 and 1, a probability, 0 and 255;
// 32 or 64 bits) are measured as the same lesion saved as an 8-bit PNG.
TEST(IntakeCommand, FloatTiffMasksGiveTheLogLineOfTheirPng) {
    TemporaryFolder folder;
    const Picture dark = PictureFromRows(kLesion);
    const auto width = static_cast<std::uint32_t>(dark.Width);
    const auto height = static_cast<std::uint32_t>(dark.Height);
    folder.Write("light.png",
                 PngFile({width, height, 0, 8, false, {}, GreySamples(dark, clBlack, 255, 0)}));
    const auto writeFloats = [&](const std::string& name, std::uint16_t bits, double object,
                                 double rest) {
        Bytes samples;
        for (const TColor colour : dark.Colours) {
            const double value = colour == clBlack ? object : rest;
            std::uint64_t stored = 0;
            if (bits == 32) {
                stored = std::bit_cast<std::uint32_t>(static_cast<float>(value));
            } else {
                stored = std::bit_cast<std::uint64_t>(value);
            }
            for (unsigned i = 0; i < bits / 8u; ++i)
                samples.push_back(static_cast<std::uint8_t>(stored >> (8 * i)));
        }
        TiffImage image{width, height, bits, 1, 1, 8, 0, {}, samples};
        image.SampleFormat = 3;
        WriteTiffFile(folder.File(name), image);
    };
    writeFloats("float32.tif", 32, 1, 0);
    writeFloats("float64.tif", 64, 1, 0);
    writeFloats("probability.tif", 32, 0.875, 0.125);
    writeFloats("float255.tif", 64, 255, 0);

    const CommandOutcome reference = RunMeasure(folder, "--format log light.png");
    ASSERT_EQ(reference.Status, 0) << reference.Err;
    for (const char* file : {"float32.tif", "float64.tif", "probability.tif", "float255.tif"}) {
        const CommandOutcome run = RunMeasure(folder, std::string("--format log ") + file);
        EXPECT_EQ(run.Status, 0) << file << ": " << run.Err;
        EXPECT_EQ(MeasuresOf(run.Out), MeasuresOf(reference.Out)) << file;
    }
    const CommandOutcome labels = RunMeasure(folder, "--labels --format csv float32.tif");
    EXPECT_EQ(labels.Status, 1);
    const std::string reason =
        "not a label image: its samples are floating-point numbers, and a label image holds "
        "integers";
    EXPECT_EQ(labels.Out.substr(labels.Out.find('\n') + 1),
              "float32.tif,,not_a_mask,,,,,,,,,,,,,,,,,,\"" + reason + "\"\n");
    EXPECT_EQ(labels.Err, "float32.tif: " + reason +
                              "\nkorvane-measure: 0 measured, 1 without measures, 0 errors\n");
}

// Soft edges: a threshold decides which grey is the lesion; the default asks for exact black.
TEST(IntakeCommand, ThresholdTakesSoftEdges) {
    TemporaryFolder folder;
    // A 3 x 3 block of 200 around one 255, on black: with --object white only the centre is
    // exactly white; with a threshold of 200 all nine count.
    Bytes samples(7 * 7, 0);
    for (int y = 2; y <= 4; ++y) {
        for (int x = 2; x <= 4; ++x) samples[static_cast<std::size_t>(7 * y + x)] = 200;
    }
    samples[7 * 3 + 3] = 255;
    folder.Write("soft.png", PngFile({7, 7, 0, 8, false, {}, samples}));
    // One pixel: perimeter 1.115 rounds to 1, shape factor 1 / 12.56 to 0.08. The 3 x 3 block:
    // eight boundary pixels, 8.92 rounds to 9, shape factor 81 / (12.56 x 9) to 0.72.
    const std::string header =
        "file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,"
        "object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,reason\n";
    const std::string centre =
        "soft.png,soft.png,measured,1,1,0.000,0.000,0.0800,white,false,false,false,1,0,false,\n";
    const std::string block =
        "soft.png,soft.png,measured,9,9,0.000,0.000,0.7200,white,false,false,false,1,0,false,\n";
    EXPECT_EQ(RunMeasure(folder, "--object white soft.png").Out, header + centre);
    EXPECT_EQ(RunMeasure(folder, "--object white --threshold 200 soft.png").Out, header + block);
    EXPECT_EQ(RunMeasure(folder, "--object white --threshold 201 soft.png").Out, header + centre);
}

// A mask larger than the pane is measured whole, or cut with a warning when asked.
TEST(IntakeCommand, LargerMasksAreMeasuredWholeOrCutWithAWarning) {
    TemporaryFolder folder;
    // A 100 x 10 bar from column 350: 50 columns on the pane, 100 in all.
    folder.Write("wide.bmp", OneBitBmp(FilledRectangle(350, 20, 100, 10, 600, 450)));
    const CommandOutcome cut = RunMeasure(folder, "--format json --pane wide.bmp");
    EXPECT_EQ(cut.Status, 0);
    // 50 of the bar's columns lie on the pane, the cut touching the pane's edge.
    EXPECT_EQ(
        cut.Out,
        R"({"file":"wide.bmp","status":"measured","image_name":"wide.bmp","area":500,)"
        R"("perimeter":129,"ra_metric":84,"pa_metric":11.8,"shape_factor":2.65,)"
        R"("centroid":[374,24],"boundary_count":116,"inner_radius":4,"radial_count":80,)"
        R"("point_count":441,"width":600,"height":450,"object":"black",)"
        R"("object_uncertain":false,"object_from_set":false,"cut_to_pane":true,"pieces":1,"holes":0,)"
        R"("touches_edge":true})"
        "\n");
    EXPECT_EQ(cut.Err,
              "wide.bmp: 600 x 450 mask measured as far as it lies on the 400 x 449 pane; "
              "leave out --pane to measure all of it\n"
              "korvane-measure: 1 measured (1 cut to the pane), 0 without measures, 0 errors\n");

    const std::string whole =
        R"({"file":"wide.bmp","status":"measured","image_name":"wide.bmp","area":1000,)"
        R"("perimeter":241,"ra_metric":92,"pa_metric":10.9,"shape_factor":4.62,)"
        R"("centroid":[400,24],"boundary_count":216,"inner_radius":4,"radial_count":80,)"
        R"("point_count":891,"width":600,"height":450,"object":"black",)"
        R"("object_uncertain":false,"object_from_set":false,"cut_to_pane":false,"pieces":1,"holes":0,)"
        R"("touches_edge":false})"
        "\n";
    for (const char* options : {"", "--whole"}) {
        EXPECT_EQ(RunMeasure(folder, "--format json " + std::string(options) + " wide.bmp").Out,
                  whole)
            << options;
    }

    // Pictures of a whole mask have the mask's size.
    EXPECT_EQ(RunMeasure(folder, "--panes marked wide.bmp").Status, 0);
    const std::string picture = ReadWholeFile(folder.File("marked/wide.initial.png"));
    ASSERT_GT(picture.size(), 24u);
    // The PNG header's width and height, big-endian at bytes 16 and 20.
    auto be32 = [&](std::size_t at) {
        return static_cast<unsigned char>(picture[at]) << 24 |
               static_cast<unsigned char>(picture[at + 1]) << 16 |
               static_cast<unsigned char>(picture[at + 2]) << 8 |
               static_cast<unsigned char>(picture[at + 3]);
    };
    EXPECT_EQ(be32(16), 600);
    EXPECT_EQ(be32(20), 450);
}

// Pieces and holes are counted before --largest and --fill-holes change what is measured.
TEST(IntakeCommand, PiecesHolesLargestAndFilled) {
    TemporaryFolder folder;
    folder.Write("lesion.bmp", OneBitBmp(MaskOfPicture(PictureFromRows(kLesion))));
    // The ring of 29 pixels, the dot in its hole and the speck: 31 object pixels in 3 pieces;
    // the hole around the dot has 8 background pixels.
    // Every row has "pieces":3,"holes":1: both are counted before anything is left out.
    const std::string lesion =
        R"({"file":"lesion.bmp","status":"measured","image_name":"lesion.bmp",)";
    const std::pair<const char*, std::string> cases[] = {
        {"",
         R"("area":31,"perimeter":32,"ra_metric":77.4,"pa_metric":41.9,"shape_factor":2.63,)"
         R"("centroid":[6,3],"boundary_count":29,"inner_radius":1,"radial_count":7,)"
         R"("point_count":18,"width":14,"height":9,"object":"black","object_uncertain":false,"object_from_set":false,)"
         R"("cut_to_pane":false,"pieces":3,"holes":1,"touches_edge":false})"
         "\n"},
        {"--largest",
         R"("area":29,"perimeter":30,"ra_metric":79.3,"pa_metric":44.8,"shape_factor":2.47,)"
         R"("centroid":[6,3],"boundary_count":27,"inner_radius":1,"radial_count":6,)"
         R"("point_count":16,"width":14,"height":9,"object":"black","object_uncertain":false,"object_from_set":false,)"
         R"("cut_to_pane":false,"pieces":3,"holes":1,"touches_edge":false,)"
         R"("kept":"largest piece"})"
         "\n"},
        {"--fill-holes",
         R"("area":39,"perimeter":21,"ra_metric":28.2,"pa_metric":20.5,"shape_factor":0.9,)"
         R"("centroid":[6,4],"boundary_count":19,"inner_radius":2,"radial_count":28,)"
         R"("point_count":31,"width":14,"height":9,"object":"black","object_uncertain":false,"object_from_set":false,)"
         R"("cut_to_pane":false,"pieces":3,"holes":1,"touches_edge":false,"kept":"holes filled"})"
         "\n"},
        {"--largest --fill-holes",
         R"("area":38,"perimeter":20,"ra_metric":26.3,"pa_metric":18.4,"shape_factor":0.84,)"
         R"("centroid":[6,4],"boundary_count":18,"inner_radius":2,"radial_count":28,)"
         R"("point_count":31,"width":14,"height":9,"object":"black","object_uncertain":false,"object_from_set":false,)"
         R"("cut_to_pane":false,"pieces":3,"holes":1,"touches_edge":false,)"
         R"("kept":"largest piece, holes filled"})"
         "\n"},
    };
    for (const auto& [options, line] : cases) {
        const CommandOutcome run =
            RunMeasure(folder, "--format json " + std::string(options) + " lesion.bmp");
        EXPECT_EQ(run.Out, lesion + line) << options;
    }
}

// One object pixel: its descriptors worked by hand.
TEST(IntakeCommand, DescriptorsAndMillimetres) {
    TemporaryFolder folder;
    folder.Write("dot.bmp", OneBitBmp(FilledRectangle(5, 5, 1, 1, 12, 12)));
    const CommandOutcome run = RunMeasure(folder, "--format json --pixel-size 0.5 dot.bmp");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(
        run.Out,
        R"({"file":"dot.bmp","status":"measured","image_name":"dot.bmp","area":1,"perimeter":1,)"
        R"("ra_metric":0,"pa_metric":0,"shape_factor":0.08,"centroid":[5,5],"boundary_count":1,)"
        R"("inner_radius":0,"radial_count":1,"point_count":1,"width":12,"height":12,)"
        R"("object":"black","object_uncertain":false,"object_from_set":false,"cut_to_pane":false,"pieces":1,"holes":0,)"
        R"("touches_edge":false,"axis_major":0,"axis_minor":0,"eccentricity":0,"orientation":0,)"
        R"("asymmetry_major":0,"asymmetry_minor":0,"feret_max":1.4142135623730951,)"
        R"("feret_max_angle":45,"feret_min":1,"convex_area":1,"solidity":1,)"
        R"("perimeter_crofton":2.681517061334488,"circularity":1.7476269566165104,)"
        R"("equivalent_diameter":1.1283791670955126,"euler_number":1,"pixel_size_mm":0.5,)"
        R"("area_mm2":0.25,"perimeter_mm":0.5,"perimeter_crofton_mm":1.340758530667244,)"
        R"("feret_max_mm":0.7071067811865476,"feret_min_mm":0.5,"axis_major_mm":0,)"
        R"("axis_minor_mm":0,"equivalent_diameter_mm":0.5641895835477563})"
        "\n");
    const CommandOutcome csv = RunMeasure(folder, "--format csv --descriptors dot.bmp");
    EXPECT_EQ(
        csv.Out,
        R"(file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,)"
        R"(object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,axis_major,axis_minor,)"
        R"(eccentricity,orientation,asymmetry_major,asymmetry_minor,feret_max,feret_max_angle,)"
        R"(feret_min,convex_area,solidity,perimeter_crofton,circularity,equivalent_diameter,)"
        R"(euler_number,reason)"
        "\n"
        R"(dot.bmp,dot.bmp,measured,1,1,0.000,0.000,0.0800,black,false,false,false,1,0,false,0,0,0,0,)"
        R"(0,0,1.4142135623730951,45,1,1,1,2.681517061334488,1.7476269566165104,)"
        R"(1.1283791670955126,1,)"
        "\n");
    EXPECT_EQ(RunMeasure(folder, "--pixel-size 0 dot.bmp").Status, 2);
    EXPECT_EQ(RunMeasure(folder, "--pixel-size 1e-3 dot.bmp").Status, 2);
}

// Each cause of a mask without measures is named, in JSON beside its status; the window's text
// is its message only where it is the reason: an image read with no object pixel, or a run as
// the window's, which says it for a file it cannot take.
TEST(IntakeCommand, MessagesNameTheCause) {
    TemporaryFolder folder;
    folder.Write("empty.bmp", std::string());
    folder.Write("notes.bmp", std::string("not a bitmap"));
    folder.Write("white.bmp", OneBitBmp({8, 8, {}}));
    folder.Write("beyond.bmp", OneBitBmp(FilledRectangle(500, 10, 5, 5, 600, 450)));
    const std::string message =
        "\"message\":\"No object pixels, check whether you use 1-bit image\"";
    const std::tuple<std::string, std::string, bool, std::string> causes[] = {
        {"missing.bmp", "not_found", false, "file not found"},
        {"empty.bmp", "not_an_image", false, "empty file"},
        {"notes.bmp", "not_an_image", false,
         "not an image: a BMP, PNG, TIFF, JPEG or NPY file was expected (it begins with bytes 6E "
         "6F 74 "
         "20 61 20 62 69)"},
        {"white.bmp", "no_object", true,
         "the whole image is one colour: no object to tell from the background"},
        {"--pane beyond.bmp", "no_object", true,
         "no object pixel lies on the 400 x 449 pane, but the mask has some beyond it; leave out "
         "--pane to measure all of it"},
        {"--as-window missing.bmp", "not_found", true, "file not found"},
    };
    for (const auto& [arguments, status, windowText, cause] : causes) {
        const std::string file = arguments.substr(arguments.find_last_of(' ') + 1);
        const CommandOutcome json = RunMeasure(folder, "--format json " + arguments);
        EXPECT_EQ(json.Status, 1) << file;
        EXPECT_EQ(json.Out, "{\"file\":\"" + file + "\",\"status\":\"" + status + "\"," +
                                (windowText ? message + "," : "") + "\"reason\":\"" + cause +
                                "\"}\n");
        const CommandOutcome csv = RunMeasure(folder, arguments);
        EXPECT_TRUE(csv.Err.starts_with(file + ": " + cause + "\n")) << csv.Err;
    }
}

// The report: a page carrying each measured mask's thumbnails and, beside it, its pictures.
TEST(IntakeCommand, ReportWritesThePageAndEveryPicture) {
    TemporaryFolder folder;
    folder.Write("a.bmp", OneBitBmp(FilledRectangle(10, 10, 6, 4, 40, 40)));
    folder.Write("b.bmp", OneBitBmp({8, 8, {}}));
    const CommandOutcome run = RunMeasure(folder, "--report out/results.html a.bmp b.bmp");
    EXPECT_EQ(run.Status, 1);  // b.bmp has nothing to measure
    const std::string page = ReadWholeFile(folder.File("out/results.html"));
    EXPECT_NE(page.find("id=\"row-1\""), std::string::npos);
    EXPECT_NE(page.find("id=\"row-2\""), std::string::npos);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("out/results_files")))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> pictures = {"000001-initial.png", "000001-point.png",
                                               "000001-radial.png"};
    EXPECT_EQ(files, pictures);
    for (const std::string& picture : pictures) {
        EXPECT_NE(page.find("\"results_files/" + picture + "\""), std::string::npos) << picture;
    }
    // The three thumbnails: PNG files in the page ("iVBORw0KGgo" is the PNG signature).
    const std::string thumbnail = "data-src=\"data:image/png;base64,iVBORw0KGgo";
    std::size_t thumbnails = 0;
    for (auto at = page.find(thumbnail); at != std::string::npos; at = page.find(thumbnail, at + 1))
        ++thumbnails;
    EXPECT_EQ(thumbnails, 3u);
}

std::string FromBase64(const std::string& text) {
    static const std::string kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned group = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t digit = kDigits.find(c);
        if (digit == std::string::npos) break;  // '=' or the closing quote
        group = (group << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((group >> bits) & 0xFF));
        }
    }
    return bytes;
}

// A thumbnail shows the object's box and a margin of an eighth of its longer side, cut to the
// pane. The object's last column here is 63, the last bit of a 64-bit word of the plane.
TEST(IntakeCommand, ThumbnailsCropTheObjectsBox) {
    TemporaryFolder folder;
    // Columns 10-63, rows 5-58: a 54 x 54 box, a margin of 7; the crop is columns 3-70 of the
    // pane and rows 0-65, 68 x 66, small enough to be shown at its own size.
    folder.Write("edge.bmp", OneBitBmp(FilledRectangle(10, 5, 54, 54, 100, 80)));
    ASSERT_EQ(RunMeasure(folder, "--report page.html edge.bmp").Status, 0);
    const std::string page = ReadWholeFile(folder.File("page.html"));
    const std::string start = "data-src=\"data:image/png;base64,";
    const std::size_t at = page.find(start);
    ASSERT_NE(at, std::string::npos);
    const std::string png = FromBase64(page.substr(at + start.size()));
    ASSERT_GT(png.size(), 24u);
    // The PNG header's width and height, big-endian at bytes 16 and 20.
    auto be32 = [&](std::size_t offset) {
        return static_cast<unsigned char>(png[offset]) << 24 |
               static_cast<unsigned char>(png[offset + 1]) << 16 |
               static_cast<unsigned char>(png[offset + 2]) << 8 |
               static_cast<unsigned char>(png[offset + 3]);
    };
    EXPECT_EQ(std::make_pair(be32(16), be32(20)), std::make_pair(68, 66));
}

}  // namespace
