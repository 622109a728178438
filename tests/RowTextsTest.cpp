// CSV rows and JSON lines of one result, compared whole: a wrong field anywhere in a row fails,
// not only the field a check looks for.
#include <gtest/gtest.h>

#include <string>

#include "OutputFormats.h"

namespace {

// A measured mask whose fields all differ from each other and from their defaults, so that a
// field written in another's place shows.
MaskResult MeasuredResult(const std::string& path) {
    MaskResult r;
    r.Path = path;
    r.ImageName = "@name.bmp";
    r.Outcome = MaskResult::Kind::Measured;
    r.Status = MaskStatus::Measured;
    r.Object = "white";
    r.ObjectUncertain = true;
    r.CutToPane = false;
    r.TouchesEdge = true;
    r.Pieces = 3;
    r.Holes = 2;
    r.Width = 20;
    r.Height = 21;
    ShapeMeasures& m = r.Measures;
    m.ObjectCount = 16;
    m.Perimeter = 13;
    m.RadialMetric = 84.0;
    m.PointMetric = 43.8;
    m.ShapeFactor = 0.84;
    m.CentreX = 12;
    m.CentreY = 11;
    m.BoundaryCount = 12;
    m.InnerRadius = 1.5;
    m.RadialCount = 11;
    m.PointCount = 9;
    return r;
}

MaskResult MissingResult(const std::string& path) {
    MaskResult r;
    r.Path = path;
    r.Outcome = MaskResult::Kind::Failed;
    r.Status = MaskStatus::NotFound;
    r.Text = "File not found";
    r.Reason = "file not found";
    return r;
}

TEST(CsvRow, AMeasuredRowHasEveryFieldInItsPlace) {
    EXPECT_EQ(
        CsvRow(MeasuredResult("a.bmp")),
        "a.bmp,'@name.bmp,measured,16,13,84.000,43.800,0.8400,white,true,false,false,3,2,true,\n");
}

TEST(CsvRow, AnObjectsRowHasItsLabelAndBox) {
    MaskResult r = MeasuredResult("cells.png");
    r.PerObject = true;
    r.Identity = ObjectIdentity{7, 3, 5, 2, 4};
    EXPECT_EQ(CsvRow(r),
              "cells.png,'@name.bmp,measured,7,3,5,2,4,16,13,84.000,43.800,0.8400,"
              "white,true,false,false,3,2,true,\n");
    // The image's own row, without measures, keeps the columns empty.
    MaskResult image = MissingResult("gone.png");
    image.PerObject = true;
    EXPECT_EQ(CsvRow(image), "gone.png,,not_found,,,,,,,,,,,,,,,,,,file not found\n");
}

// A cell that begins with = + - @, a tab or a carriage return would be a formula to a
// spreadsheet: it gets a leading '. A comma, a quote or a line end quotes the cell.
TEST(CsvRow, CellsAreNeverFormulasAndAreQuotedWhereNeeded) {
    const std::pair<std::string, std::string> cases[] = {
        {"=1+2.bmp", "'=1+2.bmp"},    {"+1.bmp", "'+1.bmp"},        {"-1.bmp", "'-1.bmp"},
        {"@sum.bmp", "'@sum.bmp"},    {"\tx.bmp", "'\tx.bmp"},      {"\rx.bmp", "\"'\rx.bmp\""},
        {"a=b.bmp", "a=b.bmp"},       {"a,b.bmp", "\"a,b.bmp\""},   {"a\"b.bmp", "\"a\"\"b.bmp\""},
        {"a\nb.bmp", "\"a\nb.bmp\""}, {"a\rb.bmp", "\"a\rb.bmp\""},
    };
    for (const auto& [path, cell] : cases) {
        EXPECT_EQ(CsvRow(MissingResult(path)), cell + ",,not_found,,,,,,,,,,,,,file not found\n")
            << path;
    }
}

TEST(JsonLine, AMeasuredLineHasEveryFieldInItsPlace) {
    EXPECT_EQ(
        JsonLine(MeasuredResult("a.bmp")),
        R"({"file":"a.bmp","status":"measured","image_name":"@name.bmp","area":16,)"
        R"("perimeter":13,"ra_metric":84,"pa_metric":43.8,"shape_factor":0.84,)"
        R"("centroid":[12,11],"boundary_count":12,"inner_radius":1.5,"radial_count":11,)"
        R"("point_count":9,"width":20,"height":21,"object":"white","object_uncertain":true,"object_from_set":false,)"
        R"("cut_to_pane":false,"pieces":3,"holes":2,"touches_edge":true})"
        "\n");
    EXPECT_EQ(JsonLine(MissingResult("a\nb.bmp")),
              R"({"file":"a\nb.bmp","status":"not_found","error":"File not found",)"
              R"("reason":"file not found"})"
              "\n");
}

}  // namespace
