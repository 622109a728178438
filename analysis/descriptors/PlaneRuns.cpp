#include "PlaneRuns.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Bits 0 .. n - 1 set; all 64 when n is 64.
std::uint64_t LowBits(int n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

}  // namespace

void FindRowRuns(const ObjectPlane& plane, int y, bool object, std::vector<PixelRun>& runs) {
    runs.clear();
    const std::uint64_t* row = plane.Row(y);
    const int words = static_cast<int>(plane.WordsPerRow());
    int open = -1;  // first column of a run that goes on into the next word
    for (int i = 0; i < words; ++i) {
        const int base = i * 64;
        // Background bits past the last column would look like one more run: mask them off.
        const std::uint64_t wanted = object ? row[i] : ~row[i] & LowBits(plane.Width() - base);
        // Most words of a row hold no run end: none of the kind wanted, or all of it while a
        // run is open.
        if (wanted == (open < 0 ? 0 : ~std::uint64_t{0})) continue;
        int bit = 0;
        while (bit < 64) {
            if (open < 0) {
                const std::uint64_t ahead = wanted >> bit;
                if (ahead == 0) break;
                bit += std::countr_zero(ahead);
                open = base + bit;
            }
            const std::uint64_t otherAhead = ~wanted >> bit;
            if (otherAhead == 0) break;  // the run reaches the word's end
            bit += std::countr_zero(otherAhead);
            runs.push_back({open, base + bit});
            open = -1;
        }
    }
    if (open >= 0) runs.push_back({open, plane.Width()});
}

void SetRun(ObjectPlane& plane, int y, PixelRun run) {
    std::uint64_t* row = plane.Row(y);
    int x = run.Begin;
    while (x < run.End) {
        const int bit = x % 64;
        const int count = std::min(64 - bit, run.End - x);
        row[x / 64] |= LowBits(count) << bit;
        x += count;
    }
}
