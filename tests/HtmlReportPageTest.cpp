// The page as text: what must hold whatever a browser makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HtmlReport.h"

namespace {

ReportRow RowWith(std::size_t index, double area, double radial, double point) {
    ReportRow row;
    row.Index = index;
    // std::string first: GCC 12 at -O3 takes `"m" + std::to_string(...)` for an overlapping
    // copy (a false -Wrestrict).
    row.Path = row.ImageName = std::string("m").append(std::to_string(index)).append(".bmp");
    row.Values = {
        {"Area", area, "a"}, {kRadialMetricColumn, radial, "r"}, {kPointMetricColumn, point, "p"}};
    return row;
}

TEST(HtmlReportPage, NeedsNothingFromTheNetwork) {
    const std::vector<ReportRow> rows = {RowWith(1, 10, 20, 30), RowWith(2, 11, 21, 31)};
    const std::string page = HtmlReportPage(ReportHeader{}, rows);
    for (const char* outside : {"http:", "https:", "\"//", "'//", "url(", "@import"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
}

// A thumbnail carried in the page is its src exactly, and the page's policy lets it load; a
// thumbnail on disk is a path, percent-encoded, and a "data:" name that could break out of the
// attribute is taken for a path as well.
TEST(HtmlReportPage, ThumbnailsInThePageOrBesideIt) {
    const std::string png = "\x89PNG\r\n\x1a\n";
    std::vector<ReportRow> rows = {RowWith(1, 10, 20, 30)};
    rows[0].Thumbnails = {PngDataUri(png), "results_files/a b.png",
                          kPngDataUriStart + "\"><script>"};
    rows[0].ThumbnailPixels = {4, 3};
    const std::string page = HtmlReportPage(ReportHeader{}, rows);
    EXPECT_EQ(PngDataUri(png), "data:image/png;base64,iVBORw0KGgo=");
    const std::string cells[] = {
        "<img data-src=\"data:image/png;base64,iVBORw0KGgo=\" width=\"4\" height=\"3\" "
        "alt=\"initial pane\"",
        "<img data-src=\"results_files/a%20b.png\" width=\"4\"",
        "<img data-src=\"data%3Aimage/png%3Bbase64%2C%22%3E%3Cscript%3E\" width=\"4\""};
    for (const std::string& cell : cells) EXPECT_NE(page.find(cell), std::string::npos) << cell;
    EXPECT_NE(page.find("img-src 'self' data:;"), std::string::npos);
}

TEST(HtmlReportPage, NumbersThatAreNotFiniteAreLeftOutOfChartsAndSorting) {
    const double infinite = std::numeric_limits<double>::infinity();
    const std::vector<ReportRow> rows = {RowWith(1, 10, 20, 30), RowWith(2, infinite, NAN, 5),
                                         RowWith(3, -infinite, 25, 35)};
    const std::string page = HtmlReportPage(ReportHeader{}, rows);
    // Sort keys: index, name, the five measures' columns, the number of flags.
    EXPECT_NE(page.find("[2,\"m2.bmp\",null,null,null,5.0,null,0]"), std::string::npos);
    // Two points in the scatter: the row with no RA metric has none.
    std::size_t points = 0;
    for (auto at = page.find("<circle"); at != std::string::npos;
         at = page.find("<circle", at + 1)) {
        ++points;
    }
    EXPECT_EQ(points, 2u);
}

// Every text between `open` and the next `close`, in the page's order, joined by " | ".
std::string AllBetween(const std::string& page, const std::string& open, const std::string& close) {
    std::string joined;
    for (auto at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const auto end = page.find(close, at);
        if (!joined.empty()) joined += " | ";
        joined += page.substr(at, end - at);
    }
    return joined;
}

// A report of objects (--labels, --each-piece) says "object" wherever a report of masks says
// "mask": the headings, the table's filter, the charts' captions, the histograms' count axes and
// their bars' titles.
TEST(HtmlReportPage, ARowIsAMaskOrAnObject) {
    const std::vector<ReportRow> rows = {RowWith(1, 10, 20, 30), RowWith(2, 11, 21, 31)};
    for (const bool perObject : {false, true}) {
        ReportHeader header;
        header.PerObject = perObject;
        const std::string page = HtmlReportPage(header, rows);
        const std::string row = perObject ? "object" : "mask";
        const std::string plural = row + "s";
        EXPECT_EQ(AllBetween(page, "<h2>", "</h2>"),
                  std::string("Distributions | ").append(perObject ? "Objects" : "Masks"));
        EXPECT_EQ(AllBetween(page, "id=\"only-flagged\">", "</label>"),
                  std::string(" Only flagged ").append(plural).append(" (0)"));
        EXPECT_EQ(AllBetween(page, "<figcaption>", "</figcaption>"),
                  std::string("RA metric against PA metric (a point links to its ")
                      .append(row)
                      .append(") | Area | RA metric | PA metric"));
        std::string titles =
            "Korvane report | 1. m1.bmp: PA metric 30, RA metric 20 | "
            "2. m2.bmp: PA metric 31, RA metric 21";
        for (const char* bin :
             {"10 to 10.2", "10.8 to 11", "20 to 20.2", "20.8 to 21", "30 to 30.2", "30.8 to 31"}) {
            titles.append(" | ").append(bin).append(": 1 ").append(row);
        }
        EXPECT_EQ(AllBetween(page, "<title>", "</title>"), titles);
        // The scatter's upright axis, then each histogram's count axis.
        EXPECT_EQ(AllBetween(page, "rotate(-90)\" text-anchor=\"middle\">", "</text>"),
                  std::string("RA metric (%) | ")
                      .append(plural)
                      .append(" | ")
                      .append(plural)
                      .append(" | ")
                      .append(plural));
    }
}

}  // namespace
