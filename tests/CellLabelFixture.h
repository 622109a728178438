#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A few-pixel label image that shows every case of measuring labels one by one: touching cells
// a and b, c in two pieces down the left edge, e in the corner, h with a hole, and the sparse
// labels s and z (z on the right edge), 12 × 8 pixels.
inline const std::vector<std::string> kCellPicture = {
    "ee..........",  //
    "ee.aab..ss..",  //
    "...aab..sss.",  //
    "...abb......",  //
    "c.....hhhh..",  //
    "c.....h..h.z",  //
    "......hhhh.z",  //
    "cc.........z",  //
};

// The cells' labels: a 1, b 2, c 3, e 5, h 7; s and z as a test needs them (small, sparse or
// the largest 32-bit value).
inline std::map<char, std::uint32_t> CellLabelValues(std::uint32_t s, std::uint32_t z) {
    return {{'a', 1}, {'b', 2}, {'c', 3}, {'e', 5}, {'h', 7}, {'s', s}, {'z', z}};
}

// The picture's labels row after row, 0 the background.
inline std::vector<std::uint32_t> CellLabelSamples(std::uint32_t s, std::uint32_t z) {
    const std::map<char, std::uint32_t> values = CellLabelValues(s, z);
    std::vector<std::uint32_t> samples;
    for (const std::string& row : kCellPicture) {
        for (const char c : row) samples.push_back(c == '.' ? 0 : values.at(c));
    }
    return samples;
}
