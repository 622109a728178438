// A label image whose cells touch, read without --labels: its row says it is a label image,
// however its labels join into pieces; a 16-bit mask of two close levels stays a mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"

namespace {

// Three cells side by side filling the foreground: one piece of light pixels.
std::vector<unsigned> TouchingCells(unsigned left, unsigned middle, unsigned right) {
    std::vector<unsigned> values;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = y >= 2 && y < 10 && x >= 2 && x < 14;
            values.push_back(!inside ? 0 : x < 6 ? left : x < 10 ? middle : right);
        }
    }
    return values;
}

Bytes Grey16Png(const std::vector<unsigned>& values) {
    PngImage png{16, 12, 0, 16, false, {}, Samples16(values)};
    return PngFile(png);
}

TEST(TouchingLabels, TheRowSaysLabelImageWhateverTheirValues) {
    struct Case {
        const char* What;
        std::vector<unsigned> Values;
        std::string Row;
    };
    const std::vector<Case> cases = {
        {"light labels close together", TouchingCells(40000, 41000, 42000),
         "cells.png,,label_image,,,,,,,,,,,,,3 labels; --labels measures each"},
        {"dark labels", TouchingCells(1, 2, 3),
         "cells.png,,label_image,,,,,,,,,,,,,3 labels; --labels measures each"},
        // Two levels are too few for labels: a mask, one object.
        {"a mask of two close levels", TouchingCells(65535, 65535, 64000),
         "cells.png,cells.png,measured,96,40,50.000,19.800,1.3300,white,false,false,false,1,0,"
         "false,"},
    };
    for (const Case& c : cases) {
        const TemporaryFolder folder;
        folder.Write("cells.png", Grey16Png(c.Values));
        const CommandOutcome run = RunMeasure(folder, "cells.png");
        EXPECT_EQ(run.Out.substr(run.Out.find('\n') + 1), c.Row + "\n") << c.What;
    }
}

}  // namespace
