// Feeds arbitrary bytes to the mask reader through a file, so that the file-reading code is
// fuzzed with the header and pixel decoding, and decodes the rows a run would draw. Without the
// passes it runs many times more inputs per second than the whole-run target.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Exceptions.h"
#include "FuzzTarget.h"
#include "Limits.h"

namespace {

// The pane a run draws into (kPaneWidth, kPaneHeight): rows and columns beyond it are never
// decoded by a run.

// One file per process, in memory: a file on disk that is emptied and rewritten for every input
// makes the file system write it out each time, which costs more than the reading. The reader
// opens it by its name under /proc, as it opens any file.
int InputFile() {
    static const int descriptor = ::memfd_create("korvane-reader-fuzz", MFD_CLOEXEC);
    if (descriptor < 0) std::abort();
    return descriptor;
}

const std::string& InputPath() {
    static const std::string path = "/proc/self/fd/" + std::to_string(InputFile());
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    const int descriptor = InputFile();
    if (::ftruncate(descriptor, static_cast<off_t>(size)) != 0) std::abort();
    for (std::size_t written = 0; written < size;) {
        const ssize_t n =
            ::pwrite(descriptor, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    TBitmap mask;
    try {
        mask.LoadFromFile(InputPath());
    } catch (const Exception&) {
        return 0;
    }
    if (!mask.HasOneBitPerPixel()) return 0;
    const int width = std::min(mask.Width(), kPaneWidth);
    std::vector<TColor> row(static_cast<std::size_t>(width));
    for (int y = 0; y < std::min(mask.Height(), kPaneHeight); ++y) {
        mask.ReadRow(y, row.data(), width);
    }
    return 0;
}
