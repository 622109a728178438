#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "MaskSource.h"
#include "StackPages.h"

// The inputs a batch measures, and where they came from.
struct Inputs {
    std::vector<MaskInput> Files;
    // For each file, the index in Sources of the folder or archive it was found in, or -1 when
    // it was named itself. A file found in a folder or an archive that is no image at all is
    // skipped, not reported.
    std::vector<int> FolderOf;
    std::vector<std::string> Sources;       // each folder named, and each archive
    std::vector<std::size_t> SubfoldersIn;  // per source: subfolders not entered (no -r)
    std::vector<std::size_t> RevisitedIn;   // per source: folders met again through a link
    // Each folder or archive that could not be listed, and why.
    std::vector<std::pair<std::string, std::string>> Errors;
};

// Each path that is not a folder as given; each folder as the files in it, in name order, and
// with `recursive` the files of its subfolders at their names' places (depth first; a folder
// reached again through a symbolic link within one named folder, as in a loop, is entered
// once). A folder named twice is measured twice, as a file named twice is. A file named *.zip
// stands for its members in name order. Which files are images (by their first bytes) the
// workers find out, so that no file is opened twice and a listing costs one pass over names.
Inputs ExpandPaths(const std::vector<std::string>& paths, bool recursive);

// "masks: skipped 3 files that are not images; 1 subfolder not entered (-r enters subfolders)";
// empty when nothing was.
std::string SkippedLine(const std::string& source, std::size_t notImages, std::size_t subfolders,
                        std::size_t revisited);

// Each multi-page TIFF among the files as its pages (PagesOf), each page an input of its own in
// the file's place and set; only TIFFs are opened.
void ExpandPages(Inputs& inputs, const std::optional<PageChoice>& choice);
