// The masks of a set share their polarity: where a mask's own border cannot tell its object,
// or tells the other class than the rest of its set, the set decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "MaskFixtures.h"
#include "MaskRun.h"
#include "MaskSetFiles.h"
#include "OutputFormats.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

using Lesion = std::vector<bool>;  // row by row from the top: true inside the lesion

Lesion Ellipse(int centreX, int centreY, int radiusX, int radiusY) {
    Lesion lesion(kWidth * kHeight, false);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int dx = x - centreX;
            const int dy = y - centreY;
            lesion[static_cast<std::size_t>(y * kWidth + x)] =
                dx * dx * radiusY * radiusY + dy * dy * radiusX * radiusX <=
                radiusX * radiusX * radiusY * radiusY;
        }
    }
    return lesion;
}

// A lesion filling the frame but for four corner triangles of 15 pixels each: 1,140 of 1,200
// pixels (95 %). The background is four pieces, one per corner, and holds 36 of the ring's 136
// pixels, so the ring alone takes the corners for the object.
Lesion FrameFilling() {
    Lesion lesion(kWidth * kHeight, true);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int across = std::min(x, kWidth - 1 - x);
            const int down = std::min(y, kHeight - 1 - y);
            if (across + down < 5) lesion[static_cast<std::size_t>(y * kWidth + x)] = false;
        }
    }
    return lesion;
}

// The left half dark, the right half light: the border is shared evenly.
Lesion RightHalf() {
    Lesion lesion(kWidth * kHeight, false);
    for (int i = 0; i < kWidth * kHeight; ++i)
        lesion[static_cast<std::size_t>(i)] = i % kWidth >= 20;
    return lesion;
}

// As 1-bit BMP, the lesion white on black.
Bytes WhiteLesionBmp(const Lesion& lesion) {
    Mask mask{kWidth, kHeight, {}};
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (!lesion[static_cast<std::size_t>(i)]) mask.Black.emplace_back(i % kWidth, i / kWidth);
    }
    return OneBitBmp(mask);
}

// As 8-bit grey PNG, the lesion at `inside` (0 or 255), the rest at the other extreme.
Bytes LesionPng(const Lesion& lesion, std::uint8_t inside) {
    Bytes samples;
    for (const bool in : lesion)
        samples.push_back(in ? inside : static_cast<std::uint8_t>(255 - inside));
    return PngFile({kWidth, kHeight, 0, 8, false, {}, samples});
}

// A colour of the set takes the place of the ring's choice and nothing else: the row is the
// one of the same class asked for by --object, but for whether the ring alone was uncertain.
TEST(ColourOfSet, TakesThePlaceOfTheRingsChoiceAlone) {
    TemporaryFolder folder;
    struct Case {
        std::string Name;
        Bytes File;
        bool RingUncertain;
    };
    const Case cases[] = {
        {"full.bmp", WhiteLesionBmp(FrameFilling()), false},
        {"full.png", LesionPng(FrameFilling(), 255), false},
        {"dark.png", LesionPng(FrameFilling(), 0), false},
        {"halves.png", LesionPng(RightHalf(), 255), true},
    };
    for (const auto& [name, file, uncertain] : cases) {
        const std::string path = folder.Write(name, file);
        for (const ObjectSetting colour : {ObjectSetting::Black, ObjectSetting::White}) {
            BatchSettings ofSet;
            ofSet.ColourOfSet = colour;
            BatchSettings asked;
            asked.Object = colour;
            MaskResult expected = MeasureMaskFile(path, asked, {});
            ASSERT_EQ(expected.Status, MaskStatus::Measured) << name;
            expected.ObjectUncertain = uncertain;
            EXPECT_EQ(CsvRow(MeasureMaskFile(path, ofSet, {})), CsvRow(expected))
                << name << (colour == ObjectSetting::White ? " white" : " black");
        }
    }
}

// Fifteen ordinary lesions, white on black, none touching the frame.
std::vector<Lesion> OrdinaryLesions() {
    std::vector<Lesion> lesions;
    for (int k = 0; k < 15; ++k)
        lesions.push_back(Ellipse(12 + k % 5 * 4, 10 + k % 3 * 4, 4 + k % 4, 3 + k % 3));
    return lesions;
}

std::string Lines(const std::string& text, std::size_t from) {
    std::string lines;
    for (std::size_t at = 0, line = 0; at < text.size(); ++line) {
        const std::size_t end = text.find('\n', at) + 1;
        if (line >= from) lines += text.substr(at, end - at);
        at = end;
    }
    return lines;
}

// The row of a file measured alone (its own rule), and what it says on standard error but for
// the summary line.
struct Alone {
    std::string Row;
    std::string Warnings;
    int Status = 0;
};
Alone MeasureAlone(const TemporaryFolder& folder, const std::string& arguments) {
    const CommandOutcome run = RunMeasure(folder, arguments);
    return {Lines(run.Out, 1), run.Err.substr(0, run.Err.rfind("korvane-measure: ")), run.Status};
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << text;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The warning for a mask whose class, white, the other masks of its set decided: `others` of
// them agreeing, all that vote.
std::string WhiteFromSet(const std::string& name, const std::string& set, std::size_t others,
                         bool ownUncertain) {
    const std::string share = "as in " + std::to_string(others) + " of the " +
                              std::to_string(others) + " other masks of " + set +
                              " that tell it by their border";
    return ownUncertain ? name +
                              ": the light and dark pixels share the image's border almost "
                              "evenly; the white ones were measured as the object, " +
                              share + "\n"
                        : name + ": the white pixels were measured as the object, " + share +
                              "; its own border gave black (--object black or white decides)\n";
}

// The frame-filling lesion among five ordinary ones, and a lesion cut in half among five
// others, as 1-bit BMP and as 8-bit PNG: each measured as the lesion its set shows, white. A
// mask whose own rule chose black, or could not choose, is flagged and named in a warning; the
// batch succeeds. Rows stay in input order, each folder is a set of its own, and the pictures
// are those of the object measured.
TEST(SetPolarity, TheSetDecidesWhereTheImageCannot) {
    struct Form {
        std::string Extension;
        Bytes (*File)(const Lesion&);
    };
    const Form forms[] = {
        {".bmp", WhiteLesionBmp},
        {".png", [](const Lesion& lesion) { return LesionPng(lesion, 255); }},
    };
    for (const auto& [extension, file] : forms) {
        TemporaryFolder folder;
        const std::vector<Lesion> ordinary = OrdinaryLesions();
        // Each set: its folder and its odd masks with their names, which come between the
        // others'. Where both odd masks share a set, the frame-filling one, overruled, no more
        // votes on the one cut in half.
        struct Odd {
            Lesion Pixels;
            std::string Name;
        };
        const std::vector<std::pair<std::string, std::vector<Odd>>> sets = {
            {"set", {{FrameFilling(), "lesion3full"}}},
            {"cut", {{RightHalf(), "lesion6half"}}},
            {"both", {{FrameFilling(), "lesion11full"}, {RightHalf(), "lesion12half"}}},
        };
        std::vector<std::string> names;
        std::map<std::string, Alone> own;  // the odd masks measured alone
        std::map<std::string, std::string> setOf;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const auto& [set, odd] = sets[s];
            std::filesystem::create_directory(folder.File(set));
            for (std::size_t k = 5 * s; k < 5 * s + 5; ++k) {
                names.push_back(set + "/lesion" + std::to_string(k) + extension);
                folder.Write(names.back(), file(ordinary[k]));
            }
            for (const auto& [pixels, name] : odd) {
                names.push_back(set + "/" + name + extension);
                folder.Write(names.back(), file(pixels));
                own[names.back()] = MeasureAlone(folder, names.back());
                setOf[names.back()] = set;
            }
            std::sort(names.end() - static_cast<std::ptrdiff_t>(5 + odd.size()), names.end());
        }
        // Whether the image's own rule was right, and sure, comes from the image alone.
        const auto ownWhite = [&](const std::string& name) {
            return own[name].Row.find(",white,false,false,") != std::string::npos;
        };

        std::string rows;
        std::string warnings;
        for (const std::string& name : names) {
            if (!own.contains(name)) {
                const Alone ordinaryOwn = MeasureAlone(folder, name);
                rows += ordinaryOwn.Row;
                warnings += ordinaryOwn.Warnings;
                continue;
            }
            // The lesion as --object white takes it, the choice marked as the set's.
            const bool ownUncertain = own[name].Row.find(",true,false,") != std::string::npos;
            std::size_t standing = 5;
            for (const auto& [other, set] : setOf) {
                if (other != name && set == setOf[name] && ownWhite(other)) ++standing;
            }
            const std::string asked = MeasureAlone(folder, "--object white " + name).Row;
            if (ownWhite(name)) {
                rows += own[name].Row;
                warnings += own[name].Warnings;
            } else {
                rows += Replaced(asked, ",white,false,false,",
                                 ownUncertain ? ",white,true,true," : ",white,false,true,");
                warnings += WhiteFromSet(name, setOf[name], standing, ownUncertain);
            }
        }
        const CommandOutcome run = RunMeasure(folder, "--panes panes set cut both");
        EXPECT_EQ(run.Status, 0) << extension << ": " << run.Err;
        EXPECT_EQ(Lines(run.Out, 1), rows) << extension;
        EXPECT_EQ(run.Err,
                  warnings + "korvane-measure: 19 measured, 0 without measures, 0 errors\n")
            << extension;

        // The panes of the frame-filling lesion are those of the lesion.
        ASSERT_EQ(
            RunMeasure(folder, "--object white --panes alone set/lesion3full" + extension).Status,
            0);
        std::size_t panes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.File("alone"))) {
            const std::string picture = entry.path().filename().string();
            EXPECT_EQ(ReadWholeFile(folder.File("panes/" + picture)), ReadWholeFile(entry.path()))
                << picture;
            ++panes;
        }
        EXPECT_EQ(panes, 3u);

        // The rule is the automatic one's: a threshold, as an object asked for, leaves each
        // image to itself.
        const CommandOutcome threshold = RunMeasure(folder, "--threshold 128 set cut both");
        std::string ownRows;
        for (const std::string& name : names) {
            ownRows += MeasureAlone(folder, "--threshold 128 " + name).Row;
        }
        EXPECT_EQ(Lines(threshold.Out, 1), ownRows) << extension;

        // Piece by piece, the class cut into pieces is the one the set decided.
        const CommandOutcome pieces = RunMeasure(folder, "--each-piece set");
        const std::string full = "set/lesion3full" + extension;
        std::string pieceRows;
        for (const std::string& name : names) {
            if (!name.starts_with("set/")) continue;
            pieceRows +=
                name == full && !ownWhite(full)
                    ? Replaced(MeasureAlone(folder, "--each-piece --object white " + full).Row,
                               ",white,false,false,", ",white,false,true,")
                    : MeasureAlone(folder, "--each-piece " + name).Row;
        }
        EXPECT_EQ(pieces.Status, 0) << pieces.Err;
        EXPECT_EQ(Lines(pieces.Out, 1), pieceRows) << extension;
    }
}

// A set drawn both ways does not agree: each mask keeps its own rule, row for row. The files
// named on the command line are a set of their own, apart from a folder named with them.
TEST(SetPolarity, AMixedSetKeepsEachImagesOwnRule) {
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.File("mixed"));
    std::vector<std::string> names;
    const std::vector<Lesion> ordinary = OrdinaryLesions();
    for (std::size_t k = 0; k < 10; ++k) {
        names.push_back("mixed/lesion" + std::to_string(k) + ".png");
        folder.Write(names.back(), LesionPng(ordinary[k], k < 5 ? 255 : 0));
    }
    names.push_back("mixed/lesionfull.bmp");
    folder.Write(names.back(), WhiteLesionBmp(FrameFilling()));
    // Named beside a folder of white lesions: nine voters of their own agree on nothing.
    std::filesystem::create_directory(folder.File("white"));
    for (std::size_t k = 0; k < ordinary.size(); ++k) {
        folder.Write("white/lesion" + std::to_string(k) + ".png", LesionPng(ordinary[k], 255));
    }

    std::string rows;
    std::string warnings;
    int status = 0;
    for (const std::string& name : names) {
        const Alone own = MeasureAlone(folder, name);
        rows += own.Row;
        warnings += own.Warnings;
        status = std::max(status, own.Status);
    }
    const CommandOutcome mixed = RunMeasure(folder, "mixed");
    EXPECT_EQ(mixed.Status, status);
    EXPECT_EQ(Lines(mixed.Out, 1), rows);
    EXPECT_EQ(mixed.Err, warnings + "korvane-measure: 11 measured, 0 without measures, 0 errors\n");

    // Had the folder's votes reached the file named beside it, ten white against its black
    // would have turned it.
    const Alone full = MeasureAlone(folder, "mixed/lesionfull.bmp");
    const CommandOutcome beside = RunMeasure(folder, "mixed/lesionfull.bmp white");
    EXPECT_EQ(beside.Status, full.Status);
    EXPECT_EQ(Lines(beside.Out, 1), full.Row + MeasureAlone(folder, "white").Row);
}

// The archive of the members, written where the set lies.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& members) {
    const Bytes archive = ZipFile(members);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
}

// An archive is a set of its own, apart from the folder it lies in: its white lesions decide
// for its frame-filling one, whatever the folder's black lesions around it.
TEST(SetPolarity, AnArchiveIsASetOfItsOwn) {
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.File("outer"));
    const std::vector<Lesion> ordinary = OrdinaryLesions();
    std::vector<std::pair<std::string, Bytes>> members;
    for (std::size_t k = 0; k < 5; ++k) {
        folder.Write("outer/dark" + std::to_string(k) + ".png", LesionPng(ordinary[k], 0));
        members.emplace_back("lesion" + std::to_string(k) + ".png",
                             LesionPng(ordinary[k + 5], 255));
    }
    members.emplace_back("lesion5full.png", LesionPng(FrameFilling(), 255));
    WriteZip(folder.File("outer/inner.zip"), members);
    // The same pixels as a plain file, to measure the odd one alone.
    folder.Write("lesion5full.png", LesionPng(FrameFilling(), 255));
    const Alone own = MeasureAlone(folder, "lesion5full.png");
    const bool ownUncertain = own.Row.find(",true,false,") != std::string::npos;
    const bool ownWhite = own.Row.find(",white,false,false,") != std::string::npos;
    const std::string name = "outer/inner.zip/lesion5full.png";
    const std::string row =
        ownWhite ? own.Row
                 : Replaced(MeasureAlone(folder, "--object white lesion5full.png").Row,
                            ",white,false,false,",
                            ownUncertain ? ",white,true,true," : ",white,false,true,");
    const CommandOutcome run = RunMeasure(folder, "outer");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Lines(run.Out, 11), "outer/inner.zip/" + row);
    // Alone, it warns of nothing where its pieces chose the lesion.
    const std::string ownWarnings =
        own.Warnings.empty() ? "" : Replaced(own.Warnings, "lesion5full.png:", name + ":");
    EXPECT_EQ(run.Err,
              (ownWhite ? ownWarnings : WhiteFromSet(name, "outer/inner.zip", 5, ownUncertain)) +
                  "korvane-measure: 11 measured, 0 without measures, 0 errors\n");
}

}  // namespace
