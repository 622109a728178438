// PNG pictures: what a written file decodes to, and what every failed write leaves behind.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "Canvas.h"
#include "Exceptions.h"
#include "MaskFixtures.h"
#include "PngDecode.h"
#include "PngFile.h"

namespace {

TEST(PngFile, CanvasDecodesToItsColoursPixelForPixel) {
    // Colours whose red, green and blue bytes all differ, so a swapped or shifted channel shows.
    TCanvas canvas(3, 2, clWhite);
    canvas.SetPixel(0, 0, 0xFF123456);
    canvas.SetPixel(1, 0, clRed);
    canvas.SetPixel(2, 0, clBlack);
    canvas.SetPixel(0, 1, 0xFF0000FF);
    canvas.SetPixel(1, 1, 0xFF00FF00);
    TemporaryFolder folder;
    const std::string path = folder.File("pane.png");
    WritePng(canvas, path);
    RgbPicture expected(3, 2);
    expected.Bytes = {0x12, 0x34, 0x56, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(DecodePngFile(path), expected);
    EXPECT_EQ(FolderListing(folder.Path()), "pane.png");
}

TEST(PngFile, RgbPictureDecodesToItsBytesAndReplacesAnOldPicture) {
    TemporaryFolder folder;
    const std::string path = folder.Write("thumb.png", std::string("an old picture"));
    RgbPicture picture(2, 3);
    for (std::size_t i = 0; i < picture.Bytes.size(); ++i) {
        picture.Bytes[i] = static_cast<std::uint8_t>(i * 13);
    }
    WritePng(picture, path);
    EXPECT_EQ(DecodePngFile(path), picture);
    EXPECT_EQ(FolderListing(folder.Path()), "thumb.png");
}

TEST(PngFile, FewColoursAreStoredAsTheSmallestPaletteAndReadBackUnchanged) {
    struct Case {
        int colours;
        std::string format;
    } const cases[] = {{1, "palette 1-bit"}, {2, "palette 1-bit"},  {3, "palette 2-bit"},
                       {5, "palette 4-bit"}, {17, "palette 8-bit"}, {256, "palette 8-bit"},
                       {257, "RGB 8-bit"}};
    // Rows of 7 pixels leave every packing a part-filled last byte; rows of 61 in runs of 11
    // pass whole blocks of one colour, starting on a byte and not, and part blocks at the end.
    struct Layout {
        int width, run;
    } const layouts[] = {{7, 1}, {61, 11}};
    for (const auto& c : cases) {
        for (const auto& layout : layouts) {
            const int pixels = std::max(c.colours * layout.run, 3 * layout.width);
            const int height = (pixels + layout.width - 1) / layout.width;
            RgbPicture picture(layout.width, height);
            for (int i = 0; i < layout.width * height; ++i) {
                // Colour number (i / run) mod colours, spread over all three channels.
                const int n = i / layout.run % c.colours;
                const std::uint8_t bytes[] = {static_cast<std::uint8_t>(n),
                                              static_cast<std::uint8_t>(n * 7),
                                              static_cast<std::uint8_t>(255 - n / 2)};
                std::copy_n(bytes, 3, picture.Bytes.begin() + 3 * i);
            }
            TemporaryFolder folder;
            WritePng(picture, folder.File("p.png"));
            EXPECT_EQ(PngPixelFormat(folder.File("p.png")), c.format) << c.colours;
            EXPECT_EQ(DecodePngFile(folder.File("p.png")), picture)
                << c.colours << " colours, width " << layout.width;
        }
    }
}

TEST(PngFile, AFolderThatIsNotThereIsReportedWithItsPathAndReason) {
    TemporaryFolder folder;
    const std::string path = folder.File("missing/pane.png");
    EXPECT_THROW_MSG(WritePng(TCanvas(2, 2, clWhite), path), Exception,
                     "Cannot write \"" + path + "\": No such file or directory");
    EXPECT_EQ(FolderListing(folder.Path()), "");
}

// A picture of noise does not compress: it needs about its full 3 bytes a pixel on the disk.
TCanvas NoiseCanvas(int side) {
    TCanvas canvas(side, side, clWhite);
    std::uint32_t state = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;  // a fixed LCG: the same noise every run
            canvas.SetPixel(x, y, 0xFF000000u | (state >> 8));
        }
    }
    return canvas;
}

// Runs `work` in a child process, so that mounts and limits stay there; returns what it
// returned, or why the child did not finish.
std::string InChild(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string text;
        try {
            text = work();
        } catch (const std::exception& error) {
            text = std::string("unexpected: ") + error.what();
        }
        (void)!::write(pipeEnds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        text += " [child ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    return text;
}

// Writes a good picture, makes the machine fail the next write with `breakWrites`, writes a
// larger picture over the good one; returns the error text, whether the good picture is
// intact, and what the folder holds.
std::string OverwriteAfter(const std::string& folder, FileSync sync,
                           const std::function<void()>& breakWrites) {
    const std::string path = folder + "/pane.png";
    WritePng(TCanvas(4, 4, clRed), path);
    const std::string good = ReadWholeFile(path);
    breakWrites();
    std::string result = "no error";
    try {
        WritePng(NoiseCanvas(200), path, sync);
    } catch (const Exception& error) {
        result = error.what();
    }
    return result + (ReadWholeFile(path) == good ? " | intact | " : " | CHANGED | ") +
           FolderListing(folder);
}

void FillTheDisk(const std::string& folder) {
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
}

// Both ways of synchronising: a failed write is seen before the rename either way.
class PngFileOnAFaultyMachine : public ::testing::TestWithParam<FileSync> {};
INSTANTIATE_TEST_SUITE_P(Sync, PngFileOnAFaultyMachine,
                         ::testing::Values(FileSync::BeforeRename, FileSync::Later));

TEST_P(PngFileOnAFaultyMachine, AFullDiskLeavesTheGoodPictureAndNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string disk = folder.File("disk");
    std::filesystem::create_directory(disk);
    const std::string result = InChild([&]() -> std::string {
        // A mount namespace of its own keeps the small disk from the rest of the machine; a
        // user namespace grants it where the tests do not run as root.
        const bool root = ::geteuid() == 0;
        const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
        if (::unshare(root ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWUSER) != 0) {
            return "skip: no mount namespace";
        }
        if (!root) {
            // The test's own user and group as root of the namespace, so its files have owners.
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " + uid + " 1";
            std::ofstream("/proc/self/gid_map") << "0 " + gid + " 1";
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            // 64 KiB: a few pages, filled in a moment.
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return "skip: cannot mount a small disk";
        }
        return OverwriteAfter(disk, GetParam(), [&] { FillTheDisk(disk); });
    });
    if (result.starts_with("skip:")) GTEST_SKIP() << result;
    EXPECT_EQ(result, "Cannot write \"" + disk +
                          "/pane.png\": No space left on device | intact | filler pane.png");
}

TEST_P(PngFileOnAFaultyMachine, AFileSizeLimitLeavesTheGoodPictureAndNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string result = InChild([&] {
        return OverwriteAfter(folder.Path(), GetParam(), [] {
            // The programs ignore the signal, so the write fails with EFBIG instead of ending
            // the process. 8 KiB: the good picture fits, the noise does not.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8192, 8192};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    });
    EXPECT_EQ(result, "Cannot write \"" + folder.File("pane.png") +
                          "\": File too large | intact | pane.png");
}

TEST(FileSystemSync, WaitsForTheFolderOrNamesTheFolderItCannotOpen) {
    TemporaryFolder folder;
    FileSystemSync sync(folder.Path());
    WritePng(TCanvas(2, 2, clRed), folder.File("pane.png"), FileSync::Later);
    EXPECT_NO_THROW(sync.Finish());
    EXPECT_THROW_MSG(FileSystemSync missing(folder.File("missing")), Exception,
                     "Cannot write \"" + folder.File("missing") + "\": No such file or directory");
}

}  // namespace
