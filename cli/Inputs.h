#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The files a batch measures, and where they came from.
struct Inputs {
    std::vector<std::string> Files;
    // For each file, the index of the folder in Folders it was found in, or -1 when it was
    // given itself. A file found in a folder that is no mask file is skipped, not reported.
    std::vector<int> FolderOf;
    std::vector<std::string> Folders;
    std::vector<std::size_t> SubfoldersIn;  // per folder: folders in it, which are not entered
    // Each folder that could not be listed, and why.
    std::vector<std::pair<std::string, std::string>> Errors;
};

// Each path that is not a folder as given; each folder as the files in it, in name order.
// Which of them are mask files (by their first bytes, see Signature.h) the workers find out, so
// that no file is opened twice and listing a folder costs one pass over its names.
Inputs ExpandPaths(const std::vector<std::string>& paths);

// "masks/: skipped 3 files not BMP, PNG or TIFF, 1 folder not entered"; empty when nothing was.
std::string SkippedLine(const std::string& folder, std::size_t notMasks, std::size_t folders);
