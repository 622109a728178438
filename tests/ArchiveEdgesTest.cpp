// ZIP archives at their edges, through korvane-measure: a name in any case, a member whose
// entry lies about its size, and archives read one after another on one thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CommandRunner.h"
#include "MaskFixtures.h"
#include "MaskSetFiles.h"

namespace {

const std::string kHeader =
    "file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,"
    "object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,reason\n";
// The row of the 4 x 4 square of a 20 x 20 mask, from its status on.
const std::string kSquareRow =
    ",measured,16,13,31.200,43.800,0.8400,black,false,false,false,1,0,false,";
// The row of an 8 x 2 bar of a 12 x 12 mask, from its status on.
const std::string kBarRow =
    ",measured,16,18,75.000,56.200,1.6100,black,false,false,false,1,0,false,";

Bytes Square() {
    return OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
}
Bytes Bar() {
    return OneBitBmp(FilledRectangle(2, 5, 8, 2, 12, 12));
}

// A ".zip" ending in any case stands for the archive's members.
TEST(ArchiveEdges, AZipNameInAnyCaseIsReadAsAnArchive) {
    for (const std::string name : {"masks.zip", "MASKS.ZIP", "Masks.Zip", "masks.zIp"}) {
        TemporaryFolder folder;
        folder.Write(name, ZipFile({{"a.bmp", Square()}}));
        const CommandOutcome run = RunMeasure(folder, name);
        EXPECT_EQ(run.Status, 0) << name << ": " << run.Err;
        EXPECT_EQ(run.Out, kHeader + name + "/a.bmp,a.bmp" + kSquareRow + "\n") << name;
        EXPECT_EQ(run.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n") << name;
    }
}

// The 32-bit little-endian field at `at`.
void Put(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t Get(const Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

// The archive of one member whose local and central entries both claim `claimed` bytes once
// inflated, whatever the member holds.
Bytes WithClaimedSize(Bytes archive, std::uint32_t claimed) {
    // The uncompressed size lies 22 bytes into the local header, 24 into the central one.
    Put(archive, 22, claimed);
    const Bytes central = {'P', 'K', 1, 2};
    const auto at = std::search(archive.begin(), archive.end(), central.begin(), central.end());
    Put(archive, static_cast<std::size_t>(at - archive.begin()) + 24, claimed);
    return archive;
}

// An entry that claims fewer bytes than its member inflates to is refused once the member
// passes the claim, so the tool never takes more than it was told; one that claims more is
// refused as short.
TEST(ArchiveEdges, AMemberThatInflatesPastItsClaimIsUnreadable) {
    const Bytes honest = ZipFile({{"a.bmp", Square()}});
    const std::uint32_t size = Get(honest, 22);
    ASSERT_EQ(size, Square().size());
    struct Case {
        std::uint32_t Claimed;
        std::string Reason;
    };
    const Case cases[] = {
        {size - 1, "ZIP: the member holds more bytes than its entry claims"},
        {size / 2, "ZIP: the member holds more bytes than its entry claims"},
        {size + 1, "ZIP: the member holds fewer bytes than its entry claims"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        folder.Write("set.zip", WithClaimedSize(honest, c.Claimed));
        const CommandOutcome run = RunMeasure(folder, "set.zip");
        EXPECT_EQ(run.Status, 1) << c.Claimed;
        EXPECT_EQ(run.Out, kHeader + "set.zip/a.bmp,,unreadable,,,,,,,,,,,,," + c.Reason + "\n")
            << c.Claimed;
        EXPECT_EQ(run.Err, "set.zip/a.bmp: " + c.Reason +
                               "\nkorvane-measure: 0 measured, 1 without measures, 0 errors\n")
            << c.Claimed;
    }
}

// One thread reads both archives, keeping the last one open: the second archive's members are
// read from the second archive, not from the first at the same index.
TEST(ArchiveEdges, ArchivesReadOneAfterAnotherGiveEachMemberItsOwnRow) {
    TemporaryFolder folder;
    folder.Write("a.zip", ZipFile({{"square.bmp", Square()}, {"z.bmp", Bar()}}));
    folder.Write("b.zip", ZipFile({{"bar.bmp", Bar()}, {"y.bmp", Square()}}));
    for (const char* workers : {"-j 1", "-j 2"}) {
        const CommandOutcome run = RunMeasure(folder, std::string(workers) + " a.zip b.zip a.zip");
        EXPECT_EQ(run.Status, 0) << workers << ": " << run.Err;
        EXPECT_EQ(run.Out, kHeader + "a.zip/square.bmp,square.bmp" + kSquareRow + "\n" +
                               "a.zip/z.bmp,z.bmp" + kBarRow + "\n" + "b.zip/bar.bmp,bar.bmp" +
                               kBarRow + "\n" + "b.zip/y.bmp,y.bmp" + kSquareRow + "\n" +
                               "a.zip/square.bmp,square.bmp" + kSquareRow + "\n" +
                               "a.zip/z.bmp,z.bmp" + kBarRow + "\n")
            << workers;
    }
}

}  // namespace
