#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "MaskResult.h"
#include "ObjectReportHtml.h"
#include "ReportColumn.h"
#include "ReportPictures.h"
#include "ResultFields.h"
#include "Thumbnail.h"

// A batch's report as one self-contained web page: the header, a histogram per numeric column,
// a scatter of RA metric against PA metric, and a table with a row per mask. The page needs
// nothing but itself and its pictures: no scripts, styles or fonts from elsewhere.

// The columns of the fields a batch writes that the report shows, in the fields' order.
std::vector<ReportColumn> ReportColumnsFor(const OutputFields& fields);
// The five measures' columns, in the order of the results log.
inline std::vector<ReportColumn> MeasureColumns() {
    return ReportColumnsFor({});
}
inline const std::string kRadialMetricColumn(kRadialMetricHeading);
inline const std::string kPointMetricColumn(kPointMetricHeading);

// The batch's counts, as its summary line gives them.
struct ReportCounts {
    std::size_t Measured = 0;
    std::size_t CutToPane = 0;
    std::size_t WithoutMeasures = 0;
    std::size_t Errors = 0;
    std::size_t Photos = 0;       // photo-like images found beside masks, not measured
    std::size_t Skipped = 0;      // files found in folders that are no image, with no row
    std::size_t EdgeLeftOut = 0;  // objects touching an image's edge, left out as asked
};

struct ReportHeader {
    std::string CommandLine;  // as the user typed it, for making the report again
    std::string Version;      // e.g. "2.1"
    std::string Created;      // e.g. from UtcTimeText
    ReportCounts Counts;
    std::vector<std::string> Warnings;
    // Every numeric column rows may hold, in table order; a histogram each.
    std::vector<ReportColumn> Columns = MeasureColumns();
    // Rows are objects of images: one picture column, the object's crop, and the images'
    // overviews above the table.
    bool PerObject = false;
    std::vector<ReportOverview> Overviews;
};

// One cell of a row: the number for sorting and plotting (absent when the column has none for
// this mask) and the text the table shows, as the other outputs write it.
struct ReportValue {
    std::string Column;
    std::optional<double> Number;
    std::string Text;
};

struct ReportRow {
    using Outcome = MaskResult::Kind;

    std::size_t Index = 0;  // the mask's place in the input order, from 1; the row is #row-Index
    std::string Path;       // the file as given, any bytes
    std::string ImageName;  // the name the results log shows
    std::string Object;     // one of several objects of the image: "label 217", "piece 3"
    std::string Overview;   // the object's image numbered, relative to the page; "" for none
    Outcome Result = Outcome::Measured;
    std::string Message;  // NoObject: the reason; Failed: the error's text
    std::vector<ReportValue> Values;

    // What makes a mask stand out; a row with any of them (or without measures) is "flagged".
    bool CutToPane = false;
    bool TouchesEdge = false;
    bool TouchesAllEdges = false;  // more likely the background of an inverted mask
    bool ObjectUncertain = false;  // light and dark shared the image's border almost evenly
    std::optional<int> Pieces;     // absent when not counted
    std::optional<int> Holes;
    std::string Kept;  // e.g. "largest piece"; "" when the whole mask was kept

    // Relative to the page (see ReportPicturePathsFor); "" for a picture not written. A
    // thumbnail may also be the picture itself as a data: URI ("data:image/png;base64,...").
    std::array<std::string, kReportPaneCount> Pictures;
    std::array<std::string, kReportPaneCount> Thumbnails;
    ThumbnailSize ThumbnailPixels;  // the thumbnails' width and height (all three share them)

    bool Flagged() const;
};

// A PNG file as a thumbnail's data: URI, for a page that carries its thumbnails itself.
std::string PngDataUri(const std::string& pngBytes);
inline const std::string kPngDataUriStart = "data:image/png;base64,";

// The time as the header shows it: "2026-12-15 11:30:05 UTC".
std::string UtcTimeText(std::chrono::system_clock::time_point time);

// The whole page, rows in the order given.
std::string HtmlReportPage(const ReportHeader& header, const std::vector<ReportRow>& rows);

// The page written to the path the way pictures are (see AtomicFile): the old page stays until
// the new one is whole. Raises Exception `Cannot write "PATH": REASON`.
void WriteHtmlReport(const std::string& path, const ReportHeader& header,
                     const std::vector<ReportRow>& rows);
