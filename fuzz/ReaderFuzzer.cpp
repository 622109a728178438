// Feeds arbitrary bytes to the mask reader through a file, so that the file-reading code is
// fuzzed with the header and pixel decoding, and decodes the rows a run would draw. Without the
// passes it runs many times more inputs per second than the whole-run target.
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
#include "MemoryFile.h"

namespace {

// The pane a run draws into (kPaneWidth, kPaneHeight): rows and columns beyond it are never
// decoded by a run.

// The input, as a file.
const MemoryFile& Input() {
    static const MemoryFile file("korvane-reader-fuzz");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input().Write(data, size);
    TBitmap mask;
    try {
        mask.LoadFromFile(Input().Path());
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
