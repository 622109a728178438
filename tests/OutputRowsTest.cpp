// The batch tool's CSV rows and JSON lines, each compared whole: a wrong field anywhere in a row
// shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "OutputFormats.h"

namespace {

// The filled 4 x 4 square as the window measures it, flags as each case sets them.
MaskResult MeasuredSquare() {
    // Neighbouring values differ on purpose of comparison: centre 12 and 13, size 20 and 21,
    // pieces 2 and holes 3. Two fields written in each other's place therefore show.
    MaskResult r;
    r.Path = "masks/square.bmp";
    r.ImageName = "square.bmp";
    r.Outcome = MaskResult::Kind::Measured;
    r.Status = MaskStatus::Measured;
    r.Measures.ObjectCount = 16;
    r.Measures.CentreX = 12;
    r.Measures.CentreY = 13;
    r.Measures.BoundaryCount = 12;
    r.Measures.InnerRadius = 1.5;
    r.Measures.RadialCount = 11;
    r.Measures.PointCount = 9;
    r.Measures.Perimeter = 13;
    // 31.25 and 43.75 are exact in binary, so the CSV's three decimals, 31.250 and 43.750, involve
    // no rounding.
    r.Measures.RadialMetric = 31.25;
    r.Measures.PointMetric = 43.75;
    r.Measures.ShapeFactor = 0.84;
    r.Format = "BMP";
    r.Width = 20;
    r.Height = 21;
    r.Object = "black";
    r.Pieces = 2;
    r.Holes = 3;
    return r;
}

// Result is a function, so the table holds no MaskResult; each test builds a fresh one when it
// reaches the case.
struct RowCase {
    const char* Name;
    std::function<MaskResult()> Result;
    std::string Csv;
    std::string Json;
};

// Csv and Json are the full expected lines with their newline. A plain CSV row has 16 cells, a
// per-object row 21.
const RowCase kCases[] = {
    {"measured, no flag set", MeasuredSquare,
     "masks/square.bmp,square.bmp,measured,16,13,31.250,43.750,0.8400,black,false,false,false,2,3,"
     "false,\n",
     R"({"file":"masks/square.bmp","status":"measured","image_name":"square.bmp","area":16,)"
     R"("perimeter":13,"ra_metric":31.25,"pa_metric":43.75,"shape_factor":0.84,)"
     R"("centroid":[12,13],"boundary_count":12,"inner_radius":1.5,"radial_count":11,)"
     R"("point_count":9,"width":20,"height":21,"object":"black","object_uncertain":false,"object_from_set":false,)"
     R"("cut_to_pane":false,"pieces":2,"holes":3,"touches_edge":false})"
     "\n"},
    {"measured, uncertain and touching an edge, kept and a reason",
     [] {
         MaskResult r = MeasuredSquare();
         r.Object = "white";
         r.ObjectUncertain = true;
         r.TouchesEdge = true;
         // Only the JSON line shows this; the reason set next appears in both formats.
         r.Kept = "largest piece";
         r.Reason = "no pixel size for this mask in sizes.csv";
         return r;
     },
     "masks/square.bmp,square.bmp,measured,16,13,31.250,43.750,0.8400,white,true,false,false,2,3,"
     "true,no pixel size for this mask in sizes.csv\n",
     R"({"file":"masks/square.bmp","status":"measured","image_name":"square.bmp","area":16,)"
     R"("perimeter":13,"ra_metric":31.25,"pa_metric":43.75,"shape_factor":0.84,)"
     R"("centroid":[12,13],"boundary_count":12,"inner_radius":1.5,"radial_count":11,)"
     R"("point_count":9,"width":20,"height":21,"object":"white","object_uncertain":true,"object_from_set":false,)"
     R"("cut_to_pane":false,"pieces":2,"holes":3,"touches_edge":true,"kept":"largest piece",)"
     R"("reason":"no pixel size for this mask in sizes.csv"})"
     "\n"},
    {"measured, cut to the pane, whole numbers as integers",
     [] {
         MaskResult r = MeasuredSquare();
         r.CutToPane = true;
         // Whole values part the two formats: the CSV keeps its fixed decimals, 100.000 and
         // 1.0000, while the JSON writes 100 and 1. The inner radius of 0 is in the JSON only.
         r.Measures.RadialMetric = 100.0;
         r.Measures.ShapeFactor = 1.0;
         r.Measures.InnerRadius = 0.0;
         return r;
     },
     "masks/square.bmp,square.bmp,measured,16,13,100.000,43.750,1.0000,black,false,false,true,2,3,"
     "false,\n",
     R"({"file":"masks/square.bmp","status":"measured","image_name":"square.bmp","area":16,)"
     R"("perimeter":13,"ra_metric":100,"pa_metric":43.75,"shape_factor":1,)"
     R"("centroid":[12,13],"boundary_count":12,"inner_radius":0,"radial_count":11,)"
     R"("point_count":9,"width":20,"height":21,"object":"black","object_uncertain":false,"object_from_set":false,)"
     R"("cut_to_pane":true,"pieces":2,"holes":3,"touches_edge":false})"
     "\n"},
    {"one object of a label image, with its label and box",
     [] {
         MaskResult r = MeasuredSquare();
         r.PerObject = true;
         // The four box numbers all differ, so swapping x with y or width with height shows in
         // both formats.
         r.Identity = ObjectIdentity{7, 10, 11, 4, 5};
         return r;
     },
     "masks/"
     "square.bmp,square.bmp,measured,7,10,11,4,5,16,13,31.250,43.750,0.8400,black,false,false,"
     "false,2,3,false,\n",
     R"({"file":"masks/square.bmp","status":"measured","image_name":"square.bmp","label":7,)"
     R"("bbox":[10,11,4,5],"area":16,)"
     R"("perimeter":13,"ra_metric":31.25,"pa_metric":43.75,"shape_factor":0.84,)"
     R"("centroid":[12,13],"boundary_count":12,"inner_radius":1.5,"radial_count":11,)"
     R"("point_count":9,"width":20,"height":21,"object":"black","object_uncertain":false,"object_from_set":false,)"
     R"("cut_to_pane":false,"pieces":2,"holes":3,"touches_edge":false})"
     "\n"},
    {"an image without objects in a per-object batch",
     [] {
         MaskResult r;
         r.Path = "cells.tif";
         r.Outcome = MaskResult::Kind::NoObject;
         r.Status = MaskStatus::NoObject;
         r.Text = "No object found.";
         // Without an Identity the five label and box cells stay empty: with the 12 measure cells
         // that makes 17 empty cells, or 18 commas, between status and text.
         r.PerObject = true;
         return r;
     },
     "cells.tif,,no_object,,,,,,,,,,,,,,,,,,No object found.\n",
     R"({"file":"cells.tif","status":"no_object","message":"No object found."})"
     "\n"},
    {"no object, with a reason",
     [] {
         MaskResult r;
         r.Path = "white.png";
         r.Outcome = MaskResult::Kind::NoObject;
         // The status word comes from Status, but the JSON key for the text follows Outcome:
         // message here, error for a failed result.
         r.Status = MaskStatus::NotAMask;
         r.Text = "No object found.";
         // The comma makes the CSV quote this cell. The reason takes the place of Text there,
         // while the JSON carries both.
         r.Reason = "photo-like, 200 grey levels";
         return r;
     },
     "white.png,,not_a_mask,,,,,,,,,,,,,\"photo-like, 200 grey levels\"\n",
     R"({"file":"white.png","status":"not_a_mask","message":"No object found.",)"
     R"("reason":"photo-like, 200 grey levels"})"
     "\n"},
    {"failed: the error text, a name a spreadsheet would evaluate, quoted",
     [] {
         MaskResult r;
         // The CSV first needs the apostrophe, then doubles the inner quotes and puts the whole
         // name in quotes. The JSON keeps the name as it is and only escapes the quotes.
         r.Path = "=1+2,\"x\".bmp";
         r.Outcome = MaskResult::Kind::Failed;
         r.Status = MaskStatus::Unreadable;
         r.Text = "Stream read error.";
         return r;
     },
     "\"'=1+2,\"\"x\"\".bmp\",,unreadable,,,,,,,,,,,,,Stream read error.\n",
     R"({"file":"=1+2,\"x\".bmp","status":"unreadable","error":"Stream read error."})"
     "\n"},
};

// Result is called anew here and in the JSON test, so neither depends on the other having run.
TEST(OutputRows, CsvRowIsTheWholeRow) {
    for (const RowCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CsvRow(c.Result()), c.Csv);
    }
}

TEST(OutputRows, JsonLineIsTheWholeLine) {
    for (const RowCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(JsonLine(c.Result()), c.Json);
    }
}

// Guards the header and the rows against drifting apart, which comparing each with its own text
// would not show.
TEST(OutputRows, CsvHeaderNamesAColumnForEveryCellOfARow) {
    const auto columns = [](const std::string& line) {
        std::size_t commas = 0;
        bool quoted = false;
        for (char c : line) {
            // A doubled quote inside a quoted cell flips the state twice and leaves it unchanged,
            // so the comma in the name =1+2,"x".bmp is not counted.
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) ++commas;
        }
        return commas + 1;
    };
    // With no group switched on the header has 16 columns; the third flag, for objects, adds five.
    const std::size_t plain = columns(CsvHeader({}));
    const std::size_t perObject = columns(CsvHeader({false, false, true}));
    for (const RowCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const MaskResult result = c.Result();
        // These two headers are enough because no case sets descriptors or millimetres; a case
        // that did would need a header with those groups.
        EXPECT_EQ(columns(CsvRow(result)), result.PerObject ? perObject : plain);
    }
}

}  // namespace
