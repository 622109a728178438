#pragma once

#include <string>

#include "MaskResult.h"

// The per-image table of --summary: one CSV row per image (per page of a multi-page TIFF) with the
// number of objects measured and the mean, median and sample standard deviation (n - 1, as pandas
// and spreadsheets' STDEV give it) of each summarised measure over the image's rows, and how many
// objects touch the image's edge. A statistic without enough values (none; one, for the deviation)
// is an empty cell.
class ImageSummaryTable {
  public:
    // millimetres: the rows carry the areas and lengths in millimetres, summarised too.
    // pages: the batch holds a multi-page TIFF, and the table a page column after the file.
    explicit ImageSummaryTable(bool millimetres, bool pages = false);

    std::string Header() const;
    // The row of one image's result: an image measured object by object holds its rows in
    // Objects; any other result is its own row when measured. `objects` is left empty for an
    // image that could not be read, and 0 for one read that holds no object.
    std::string Row(const MaskResult& image) const;

  private:
    bool millimetres_;
    bool pages_;
};
