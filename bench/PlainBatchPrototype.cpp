// The least a plain batch can do, as the yardstick for korvane-measure --format log -j 1: for
// each 1-bit BMP of a folder, in name order, one open, fstat, read and close, the black pixels
// of the pane straight from the stored bits into plane words, the engine's measures and the
// same log line. No options, no checks beyond what these files need, no scheduling.
//   korvane_plain_batch_prototype FOLDER
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DerivedMeasures.h"
#include "PaneGeometry.h"
#include "PlaneMeasures.h"
#include "ResultTexts.h"

namespace {

std::uint32_t Little32(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint64_t ReverseBitsOfEachByte(std::uint64_t word) {
    word = ((word >> 1) & 0x5555555555555555u) | ((word & 0x5555555555555555u) << 1);
    word = ((word >> 2) & 0x3333333333333333u) | ((word & 0x3333333333333333u) << 2);
    return ((word >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((word & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    ::fstat(descriptor, &status);
    bytes.resize(static_cast<std::size_t>(status.st_size));
    const ssize_t got = ::read(descriptor, bytes.data(), bytes.size());
    ::close(descriptor);
    return got == static_cast<ssize_t>(bytes.size());
}

// The black pixels of the pane of an uncompressed, bottom-up 1-bit BMP.
ObjectPlane BlackPlane(const std::vector<std::uint8_t>& file) {
    const std::uint8_t* data = file.data() + Little32(&file[10]);
    const auto width = static_cast<int>(Little32(&file[18]));
    const auto height = static_cast<int>(Little32(&file[22]));
    const std::uint8_t* table = file.data() + 14 + Little32(&file[14]);
    const auto isBlack = [](const std::uint8_t* bgr) { return !bgr[0] && !bgr[1] && !bgr[2]; };
    const std::uint64_t whereSet = isBlack(table + 4) ? ~std::uint64_t{0} : 0;
    const std::uint64_t whereClear = isBlack(table) ? ~std::uint64_t{0} : 0;
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    ObjectPlane plane(std::min(width, kPaneWidth), std::min(height, kPaneHeight));
    const std::size_t bytes = (static_cast<std::size_t>(plane.Width()) + 7) / 8;
    for (int y = 0; y < plane.Height(); ++y) {
        const std::uint8_t* row = data + static_cast<std::size_t>(height - 1 - y) * stride;
        std::uint64_t* words = plane.Row(y);
        for (std::size_t start = 0; start < bytes; start += 8) {
            std::uint64_t stored = 0;
            if (bytes - start >= 8) {
                std::memcpy(&stored, row + start, 8);
            } else {
                std::memcpy(&stored, row + start, bytes - start);
            }
            words[start / 8] = ReverseBitsOfEachByte((stored & whereSet) | (~stored & whereClear));
        }
        if (plane.Width() % 64) {
            words[plane.WordsPerRow() - 1] &= (std::uint64_t{1} << (plane.Width() % 64)) - 1;
        }
    }
    return plane;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_plain_batch_prototype FOLDER\n");
        return 2;
    }
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(argv[1])) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.ends_with(".bmp")) names.push_back(name);
        }
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::uint8_t> file;
    for (const std::string& name : names) {
        if (!ReadWhole(std::string(argv[1]) + "/" + name, file)) continue;
        ShapeMeasures measures = MeasureObjectPlane(BlackPlane(file));
        if (measures.ObjectCount == 0) continue;
        ComputeDerivedMeasures(measures);
        std::string line = ResultsLogLine(name, measures);
        line.erase(line.size() - 2);  // the CR LF of the window's log
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}
