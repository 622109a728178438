// Writes the benchmarks' cell label image as a 16-bit grey PNG:
// korvane_make_label_image WIDTH HEIGHT COLUMNS ROWS PATH.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "CellLabels.h"
#include "DecodeFixtures.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT COLUMNS ROWS PATH\n", argv[0]);
        return 2;
    }
    const CellLabels cells = MakeCellLabels(std::atoi(argv[1]), std::atoi(argv[2]),
                                            std::atoi(argv[3]), std::atoi(argv[4]));
    PngImage png;
    png.Width = static_cast<std::uint32_t>(cells.Width);
    png.Height = static_cast<std::uint32_t>(cells.Height);
    png.ColourType = 0;
    // Eight bits would hold labels only up to 255, and a grid of 60 x 60 cells already needs
    // 3,600.
    png.BitDepth = 16;
    // The label itself becomes the grey value, and 0 stays the background.
    png.Samples = Samples16({cells.Values.begin(), cells.Values.end()});
    const Bytes file = PngFile(png);
    // Binary mode keeps newline bytes from being translated; the temporary stream flushes and
    // closes at the end of the statement.
    std::ofstream(argv[5], std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return 0;
}
