// korvane-measure on ZIP archives made to inflate to far more than their size: entries that
// share one compressed stream, members of a method stronger than deflate, and members read
// only as far as needed to tell they are no images. The archives are made here: one member
// written by libzip, then copied or shared by as many entries as wanted.
#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"

namespace {

std::uint32_t Field(const Bytes& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

void SetField(Bytes& bytes, std::size_t at, int count, std::uint64_t value) {
    for (int i = 0; i < count; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// An archive of one member, written by libzip with the given method.
Bytes OneMemberZip(const TemporaryFolder& folder, const std::string& name, const Bytes& contents,
                   zip_int32_t method) {
    const std::string path = folder.File("one.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
    EXPECT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0), 0);
    EXPECT_EQ(zip_close(archive), 0);
    const std::string bytes = ReadWholeFile(path);
    std::filesystem::remove(path);
    return Bytes(bytes.begin(), bytes.end());
}

// The entry of a one-member archive `copies` times, named NAME with its last digits the
// entry's number: each with its own copy of the data, or, `shared`, every entry naming the
// one copy, as a ZIP bomb does.
Bytes ManyEntries(const Bytes& oneMember, int copies, bool shared) {
    const std::size_t end = oneMember.size() - 22;  // no archive comment
    const std::size_t directory = Field(oneMember, end + 16, 4);
    const Bytes local(oneMember.begin(),
                      oneMember.begin() + static_cast<std::ptrdiff_t>(directory));
    const Bytes central(oneMember.begin() + static_cast<std::ptrdiff_t>(directory),
                        oneMember.begin() + static_cast<std::ptrdiff_t>(end));
    const std::size_t nameBytes = Field(central, 28, 2);
    auto Renamed = [&](Bytes header, std::size_t nameAt, int number) {
        const std::string digits = std::to_string(10000 + number).substr(1);
        const std::size_t dot = nameAt + nameBytes - 4;
        for (std::size_t i = 0; i < 4; ++i)
            header[dot - 4 + i] = static_cast<std::uint8_t>(digits[i]);
        return header;
    };
    Bytes archive;
    std::vector<std::size_t> offsets;
    for (int copy = 0; copy < (shared ? 1 : copies); ++copy) {
        offsets.push_back(archive.size());
        const Bytes renamed = Renamed(local, 30, copy);
        archive.insert(archive.end(), renamed.begin(), renamed.end());
    }
    const std::size_t directoryAt = archive.size();
    for (int copy = 0; copy < copies; ++copy) {
        Bytes entry = Renamed(central, 46, copy);
        SetField(entry, 42, 4, offsets[shared ? 0 : static_cast<std::size_t>(copy)]);
        archive.insert(archive.end(), entry.begin(), entry.end());
    }
    Bytes record(oneMember.begin() + static_cast<std::ptrdiff_t>(end), oneMember.end());
    SetField(record, 8, 2, static_cast<std::uint64_t>(copies));
    SetField(record, 10, 2, static_cast<std::uint64_t>(copies));
    SetField(record, 12, 4, archive.size() - directoryAt);
    SetField(record, 16, 4, directoryAt);
    archive.insert(archive.end(), record.begin(), record.end());
    return archive;
}

// A 1-bit BMP of 4096 x 4096 pixels, all of its first colour: 2 MiB that deflate to 2 KB.
Bytes BlankBmp() {
    Bytes file(62 + 4096 * 512, 0);
    file[0] = 'B';
    file[1] = 'M';
    SetField(file, 2, 4, file.size());
    SetField(file, 10, 4, 62);
    SetField(file, 14, 4, 40);
    SetField(file, 18, 4, 4096);
    SetField(file, 22, 4, 4096);
    SetField(file, 26, 2, 1);
    SetField(file, 28, 2, 1);
    SetField(file, 58, 4, 0xFFFFFF);  // colour 1 white, colour 0 black
    return file;
}

std::string Header(const TemporaryFolder& folder) {
    const std::string out = RunMeasure(folder, "--format csv nothing.bmp").Out;
    return out.substr(0, out.find('\n') + 1);
}

// Every entry naming the same deflated stream would inflate it whole, each in turn (a 245 KB
// archive of 2,000 such entries took half an hour): each is refused, naming another entry it
// overlaps, and none is inflated.
TEST(HostileZip, EntriesSharingTheirDataAreRefused) {
    TemporaryFolder folder;
    const Bytes one = OneMemberZip(folder, "m0000.bmp", BlankBmp(), ZIP_CM_DEFLATE);
    folder.Write("bomb.zip", ManyEntries(one, 40, true));
    const CommandOutcome run = RunMeasure(folder, "bomb.zip");
    std::string rows;
    std::string errors;
    for (int entry = 0; entry < 40; ++entry) {
        const std::string name = "bomb.zip/m" + std::to_string(10000 + entry).substr(1) + ".bmp";
        const std::string reason = "ZIP: the member's data overlap those of m000" +
                                   std::string(entry == 0 ? "1" : "0") +
                                   ".bmp (a ZIP bomb: no archiver writes such entries)";
        rows += name + ",,unreadable,,,,,,,,,,,,," + reason + "\n";
        errors += name + ": " + reason + "\n";
    }
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, Header(folder) + rows);
    EXPECT_EQ(run.Err, errors + "korvane-measure: 0 measured, 40 without measures, 0 errors\n");

    // The same entries each with their own copy are read.
    folder.Write("copies.zip", ManyEntries(one, 2, false));
    const CommandOutcome copies = RunMeasure(folder, "--format log copies.zip");
    EXPECT_EQ(copies.Status, 1);
    EXPECT_EQ(copies.Err,
              "copies.zip/m0000.bmp: the whole image is one colour: no object to tell from the "
              "background\n"
              "copies.zip/m0001.bmp: the whole image is one colour: no object to tell from the "
              "background\n"
              "korvane-measure: 0 measured, 2 without measures, 0 errors\n");
}

// bzip2 packs 32 MiB of zeros into some hundred bytes: four such members are read (they are no
// images, and skipped as such), the fifth would take the archive past the most it may inflate
// to and is refused without being inflated.
TEST(HostileZip, MembersPastTheArchivesInflationBoundAreRefused) {
    TemporaryFolder folder;
    const Bytes zeros(std::size_t{32} << 20, 0);
    const Bytes one = OneMemberZip(folder, "z0000.bin", zeros, ZIP_CM_BZIP2);
    const Bytes archive = ManyEntries(one, 5, false);
    ASSERT_LT(archive.size(), 2000u);
    folder.Write("zeros.zip", archive);
    const CommandOutcome run = RunMeasure(folder, "zeros.zip");
    const std::string reason =
        "ZIP: with this member the archive's members inflate to more than the tool reads from "
        "an archive of its size (1032 times the archive's size, plus 128 MiB)";
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
              Header(folder) + "zeros.zip/z0004.bin,,too_large,,,,,,,,,,,,,\"" + reason + "\"\n");
    EXPECT_EQ(run.Err, "zeros.zip/z0004.bin: " + reason +
                           "\nkorvane-measure: zeros.zip: skipped 4 files that are not images\n"
                           "korvane-measure: 0 measured, 1 without measures, 0 errors, 4 files "
                           "skipped\n");
}

// A member that is no image is told so from its first bytes: what lies beyond them (here a
// checksum that does not match) is never inflated.
TEST(HostileZip, MembersThatAreNoImagesAreReadNoFurtherThanTheirFirstBytes) {
    TemporaryFolder folder;
    Bytes text(100000, 'x');
    Bytes one = OneMemberZip(folder, "note.txt", text, ZIP_CM_DEFLATE);
    const std::size_t directory = Field(one, one.size() - 22 + 16, 4);
    SetField(one, 14, 4, 0);              // the local header's checksum
    SetField(one, directory + 16, 4, 0);  // the directory's
    folder.Write("notes.zip", one);
    const CommandOutcome run = RunMeasure(folder, "notes.zip");
    EXPECT_EQ(run.Status, 1);  // nothing measured
    EXPECT_EQ(run.Out, Header(folder));
    EXPECT_EQ(run.Err,
              "korvane-measure: notes.zip: skipped 1 file that is not an image\n"
              "korvane-measure: 0 measured, 0 without measures, 0 errors, 1 file skipped\n");
}

// An archive of the given members, each stored as it is given (a member may be an archive).
Bytes ArchiveOf(const TemporaryFolder& folder,
                const std::vector<std::pair<std::string, Bytes>>& members) {
    const std::string path = folder.File("made.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, bytes] : members) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, 0), 0) << name;
    }
    EXPECT_EQ(zip_close(archive), 0);
    const std::string bytes = ReadWholeFile(path);
    std::filesystem::remove(path);
    return Bytes(bytes.begin(), bytes.end());
}

// An archive inside an archive (a set downloaded as one archive of a case each) stands for its
// members, named after both; three archives deep are entered, a fourth is named and refused,
// as is a member named as an archive that is none. Its members count against the same bounds.
TEST(HostileZip, ArchivesInsideArchivesAreEnteredThreeDeep) {
    TemporaryFolder folder;
    const Bytes square = OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
    const Bytes fourth = ArchiveOf(folder, {{"d.bmp", square}});
    const Bytes third = ArchiveOf(folder, {{"c.bmp", square}, {"in4.zip", fourth}});
    const Bytes second = ArchiveOf(folder, {{"in3.zip", third}});
    const Bytes bomb =
        ManyEntries(OneMemberZip(folder, "m0000.bmp", BlankBmp(), ZIP_CM_DEFLATE), 2, true);
    const Bytes first =
        ArchiveOf(folder, {{"in2.zip", second}, {"b.bmp", square}, {"bomb.zip", bomb}});
    folder.Write("set.zip", ArchiveOf(folder, {{"z.bmp", square},
                                               {"in1.zip", first},
                                               {"broken.zip", Bytes{'n', 'o', 't', 'e'}},
                                               {"a.bmp", square}}));
    folder.Write("square.bmp", square);
    const std::string measured = RunMeasure(folder, "square.bmp").Out;
    const std::string header = measured.substr(0, measured.find('\n') + 1);
    const std::string row = measured.substr(header.size() + std::string("square.bmp").size());
    const auto Square = [&](const std::string& path, const std::string& name) {
        return "set.zip/" + path + name + row.substr(0, 1) + name + row.substr(row.find(',', 1));
    };
    const CommandOutcome run = RunMeasure(folder, "set.zip");
    const std::string overlap = "ZIP: the member's data overlap those of m000";
    const std::string bombEnd = ".bmp (a ZIP bomb: no archiver writes such entries)\n";
    const std::string deep =
        "ZIP: an archive 4 archives deep is not entered (archives inside archives are entered 3 "
        "deep)";
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, header + Square("", "a.bmp") +
                           "set.zip/broken.zip,,unreadable,,,,,,,,,,,,,ZIP: Not a zip archive\n" +
                           Square("in1.zip/", "b.bmp") +
                           "set.zip/in1.zip/bomb.zip/m0000.bmp,,unreadable,,,,,,,,,,,,," + overlap +
                           "1" + bombEnd +
                           "set.zip/in1.zip/bomb.zip/m0001.bmp,,unreadable,,,,,,,,,,,,," + overlap +
                           "0" + bombEnd + Square("in1.zip/in2.zip/in3.zip/", "c.bmp") +
                           "set.zip/in1.zip/in2.zip/in3.zip/in4.zip,,unreadable,,,,,,,,,,,,," +
                           deep + "\n" + Square("", "z.bmp"));
    EXPECT_EQ(run.Err,
              "set.zip/broken.zip: ZIP: Not a zip archive\n"
              "set.zip/in1.zip/bomb.zip/m0000.bmp: " +
                  overlap + "1" + bombEnd + "set.zip/in1.zip/bomb.zip/m0001.bmp: " + overlap + "0" +
                  bombEnd + "set.zip/in1.zip/in2.zip/in3.zip/in4.zip: " + deep +
                  "\nkorvane-measure: 4 measured, 4 without measures, 0 errors\n");
}

}  // namespace
