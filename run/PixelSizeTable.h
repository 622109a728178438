#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PixelSize.h"

// Millimetres per pixel for each mask of a set that mixes cameras, read from a CSV table with a
// header naming a `file` or `image_name` column and an `mm` column.
class PixelSizeTable {
  public:
    // Raises std::runtime_error with the cause ("no column named mm", "line 4: ..."), also for a
    // name given two sizes (the same size written twice, 0.5 and 0.50, is one).
    static PixelSizeTable Read(const std::string& path);

    // By the mask's name as shown (a path, or ARCHIVE.zip/member), else its file name, else its
    // file name without the extension; nothing when the table has none of them.
    std::optional<PixelSize> Find(const std::string& maskName) const;
    const std::string& Source() const { return source_; }

  private:
    std::vector<std::pair<std::string, PixelSize>> sizes_;  // sorted by name
    std::string source_;
};
