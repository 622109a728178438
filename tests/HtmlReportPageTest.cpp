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

}  // namespace
