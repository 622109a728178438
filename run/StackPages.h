#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MaskSource.h"

// Which pages of a multi-page TIFF are measured (--pages): ranges of page numbers from 1, each
// first to last, in the order given.
using PageChoice = std::vector<std::pair<std::size_t, std::size_t>>;

// "3-7", "3", "1,4-6" as a choice of pages; nullopt for anything else (0, a range that runs
// backwards, an empty part).
std::optional<PageChoice> ParsePageChoice(const std::string& text);

// The input as the images it holds: a TIFF (by its name, *.tif or *.tiff, and its first bytes)
// of several pages as one input per page, numbered from 1; any other file, or a TIFF of one page,
// as itself. Only the chosen pages are kept (all without a choice; a file of one page is page 1
// then); chosen pages the file does not hold give one input refused as not found, naming the
// file's count, and a file of more than kMaxStackPages pages one refused as too large. A file
// that cannot be read stays as it is, for its measuring to tell why.
std::vector<MaskInput> PagesOf(const MaskInput& input, const std::optional<PageChoice>& choice);
