#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Where a report keeps its pictures: a folder beside the page named after it ("results.html"
// keeps them in "results_files"), one file per pane and mask named by the mask's place in the
// input order, never by its file name, so no two masks share a picture and no name a user chose
// reaches a link.

constexpr std::size_t kReportPaneCount = 3;

// The panes' names in picture files and on the page, left to right.
inline constexpr std::array<const char*, kReportPaneCount> kReportPaneNames = {"initial", "radial",
                                                                               "point"};

// The folder's name for a page at reportPath: its file name less ".html" or ".htm", plus "_files".
std::string ReportFilesFolderName(const std::string& reportPath);

// A mask's pictures, as paths relative to the page's folder, e.g.
// "results_files/000042-initial.png" and "results_files/000042-initial.thumb.png".
struct ReportPicturePaths {
    std::array<std::string, kReportPaneCount> Full;
    std::array<std::string, kReportPaneCount> Thumbnails;
};
// index: the mask's place in the input order, from 1; written with at least six digits so that
// a folder listing shows the pictures in input order.
ReportPicturePaths ReportPicturePathsFor(const std::string& filesFolderName, std::size_t index);

// The start every picture name of the mask at `index` shares: "results_files/000042-".
std::string ReportPictureStem(const std::string& filesFolderName, std::size_t index);

// The pictures of an image measured object by object, each name a stem ("NAME." in the --panes
// folder, ReportPictureStem in a report) followed by what it shows: one crop per object,
// "label-217.png" or "piece-3.png", and the whole image with every object numbered,
// "objects.png".
std::string ObjectPicturePath(const std::string& stem, const std::string& objectWord,
                              std::uint32_t number);
std::string OverviewPicturePath(const std::string& stem);

// A path relative to the page as a path to open: beside the page at reportPath.
std::string ReportFileOnDisk(const std::string& reportPath, const std::string& relativePath);
