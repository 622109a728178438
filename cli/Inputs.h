#pragma once

#include <string>
#include <utility>
#include <vector>

// The files a batch measures, and what it left out.
struct Inputs {
    std::vector<std::string> Files;
    // One line per folder with skipped files: "masks/: 3 files skipped (not a mask file kind)".
    std::vector<std::string> Skipped;
    std::size_t SkippedCount = 0;
    // Each folder that could not be listed, and why.
    std::vector<std::pair<std::string, std::string>> Errors;
};

// Each path that is not a folder as given; each folder as the mask files in it (by their first
// bytes, see Signature.h), in name order. Subfolders are not entered.
Inputs ExpandPaths(const std::vector<std::string>& paths);
