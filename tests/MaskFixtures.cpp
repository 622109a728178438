/*
 * Builds two-colour masks as lists of pixels, encodes them as 1-bit BMP bytes and draws them on
 * canvases, and gives tests temporary folders, file access and a child process with limited
 * memory. A shape builder fills a Mask, OneBitBmp turns it into bytes, and DrawMask loads those
 * bytes through TBitmap, so drawn masks take the way of a real image. The encoder uses listed
 * coordinates directly as offsets, so they must lie inside the mask.
 */
#include "MaskFixtures.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "Bitmap.h"

Mask FilledRectangle(int left, int top, int width, int height, int maskWidth, int maskHeight) {
    Mask mask{maskWidth, maskHeight, {}};
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) mask.Black.emplace_back(x, y);
    }
    return mask;
}

// Taking the squared radius keeps the test in whole numbers: 1 gives a plus of 5 pixels, 2 a 3 x 3
// block. The mask is as large as the panes in DrawMask, and parts beyond it are not listed.
Mask Disc(int centreX, int centreY, int squaredRadius) {
    Mask mask{400, 449, {}};
    for (int y = 0; y < 449; ++y) {
        for (int x = 0; x < 400; ++x) {
            const int dx = x - centreX;
            const int dy = y - centreY;
            if (dx * dx + dy * dy <= squaredRadius) mask.Black.emplace_back(x, y);
        }
    }
    return mask;
}

Mask Checkerboard(int width, int height) {
    Mask mask{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((x + y) % 2 == 0) mask.Black.emplace_back(x, y);
        }
    }
    return mask;
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = value & 0xFF;
    out[at + 1] = (value >> 8) & 0xFF;
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = (value >> (8 * i)) & 0xFF;
}

std::vector<std::uint8_t> OneBitBmp(const Mask& mask, bool topDown) {
    // BMP rows are padded to whole groups of 4 bytes: 20 pixels take 4 bytes, 33 take 8.
    const std::size_t stride = (static_cast<std::size_t>(mask.Width) + 31) / 32 * 4;
    // The pixels follow the 14-byte file header, the 40-byte info header and two 4-byte palette
    // entries, at byte 62. Header fields not written below stay zero, which for the compression
    // field means uncompressed.
    const std::size_t pixelOffset = 14 + 40 + 8;
    std::vector<std::uint8_t> bmp(pixelOffset + stride * mask.Height, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    Put32(bmp, 10, pixelOffset);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, static_cast<std::uint32_t>(mask.Width));
    // A negative height marks rows stored from the top down; the cast keeps its two's complement
    // bits, so -20 is written as 0xFFFFFFEC.
    Put32(bmp, 22, static_cast<std::uint32_t>(topDown ? -mask.Height : mask.Height));
    Put16(bmp, 26, 1);
    Put16(bmp, 28, 1);
    Put32(bmp, 46, 2);
    for (int entry = 0; entry < 2; ++entry) {
        const TColor colour = entry == 0 ? mask.Ink : mask.Paper;
        const std::size_t at = 54 + 4 * entry;
        bmp[at] = colour & 0xFF;
        bmp[at + 1] = (colour >> 8) & 0xFF;
        bmp[at + 2] = (colour >> 16) & 0xFF;
    }
    // Every bit 1 (paper), then clear the bits of the listed pixels.
    for (std::size_t i = pixelOffset; i < bmp.size(); ++i) bmp[i] = 0xFF;
    for (const auto& [x, y] : mask.Black) {
        const std::size_t row = topDown ? y : mask.Height - 1 - y;
        // The leftmost pixel is the highest bit: x = 10 clears 0x20 in the row's second byte. A
        // pixel listed twice is merely cleared again.
        bmp[pixelOffset + row * stride + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
    return bmp;
}

DrawnPanes DrawMask(const Mask& mask) {
    TBitmap bitmap;
    const std::vector<std::uint8_t> bytes = OneBitBmp(mask);
    bitmap.LoadFromBytes(bytes.data(), bytes.size());
    DrawnPanes panes{TCanvas(400, 449, clBtnFace), TCanvas(400, 449, clBtnFace),
                     TCanvas(400, 449, clBtnFace)};
    panes.Pane1.Draw(0, 0, bitmap);
    panes.Pane2.Draw(0, 0, bitmap);
    panes.Pane3.Draw(0, 0, bitmap);
    return panes;
}

TemporaryFolder::TemporaryFolder(bool enter) {
    // mkdtemp replaces the six X in place, so it needs this writable string, which afterwards
    // holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    if (enter) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
}

TemporaryFolder::~TemporaryFolder() {
    // previous_ is set only when the folder was entered. The process steps out before the folder
    // is removed, so it is not left in a deleted directory.
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    std::error_code ignored;
    // A test may have taken away the owner's rights to the folder, which would block the removal.
    // The error codes keep both calls from throwing file errors out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::Write(const std::string& name,
                                   const std::vector<std::uint8_t>& bytes) const {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string TemporaryFolder::Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SucceedsWithAddressSpaceOf(std::size_t bytes, const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The cap is set in the child alone, so the test process keeps its own limit. _exit then
        // ends the child without running exit handlers or flushing stream buffers copied from the
        // parent.
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as failure too, as when an uncaught std::bad_alloc aborts
    // it.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
