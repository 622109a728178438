// Every field of the batch tool's outputs, in whole rows: CSV headers and rows, JSON lines and the
// report page's columns and cells, for results that bring out each field (measured plain and with
// every optional group, a row per object, an image's own row, no object, an error, a name that is
// not UTF-8).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "KorvaneVersion.h"
#include "MaskFixtures.h"
#include "OutputFormats.h"
#include "ReportWriter.h"
#include "ResultFields.h"

namespace {

// The 4 × 4 square on a 20 × 20 mask, as measured.
MaskResult Square() {
    // Members left unset here keep the values MaskResult starts with, and the expected outputs
    // rely on them: holes comes out as 0 and the four flags as false.
    MaskResult r;
    r.Path = "masks/square.bmp";
    r.ImageName = "square.bmp";
    r.Outcome = MaskResult::Kind::Measured;
    r.Status = MaskStatus::Measured;
    r.Measures.ObjectCount = 16;
    r.Measures.Perimeter = 13;
    // The formats differ on a value like this one: the CSV pads it to 31.200, while the JSON line
    // and the report page write 31.2.
    r.Measures.RadialMetric = 31.2;
    r.Measures.PointMetric = 43.8;
    r.Measures.ShapeFactor = 0.84;
    // The centre, the boundary, radial and point counts and the inner radius go into the JSON line
    // only; the CSV header has no column for them.
    r.Measures.CentreX = 12;
    r.Measures.CentreY = 12;
    r.Measures.BoundaryCount = 12;
    r.Measures.InnerRadius = 1.0;
    r.Measures.RadialCount = 11;
    r.Measures.PointCount = 9;
    r.Format = "BMP";
    r.Width = 20;
    r.Height = 20;
    r.Object = "black";
    r.Pieces = 1;
    return r;
}

// Every optional field set, each to a value of its own, the descriptors' pieces and holes apart
// from the intake's.
MaskResult Described() {
    // Starting from the square keeps its perimeter, metrics and centre, so a change in Square()
    // also changes the rows expected for this result.
    MaskResult r = Square();
    // The comma forces the CSV to put the name in quotes; unquoted, it would split into two cells
    // and shift the rest of the row.
    r.Path = "a,b.png";
    r.ImageName = "a,b.png";
    r.Measures.InnerRadius = 2.23606797749979;
    // JSON has no way to write NaN, so the line must say null there, while the CSV and the report
    // page say nan.
    r.Measures.ShapeFactor = NAN;
    r.Object = "white";
    r.ObjectUncertain = true;
    r.CutToPane = true;
    // The pieces and holes fields must show this 3 and 1; the 2 and 0 stored in the descriptors
    // below must not take their place.
    r.Pieces = 3;
    r.Holes = 1;
    r.TouchesEdge = true;
    // Written to the JSON line and handed to the report page, but the CSV has no column for it.
    r.Kept = "largest piece, holes filled";
    r.Reason = "no pixel size for this mask in sizes.csv";
    ShapeDescriptors d;
    d.Area = 16;
    d.AxisMajor = 3.265986323710904;
    d.AxisMinor = 0.0;
    d.Eccentricity = 1.0;
    // A negative number has to stay bare in the CSV as -45, without the apostrophe that goes
    // before a name starting with an equals sign.
    d.Orientation = -45.0;
    d.AsymmetryMajor = 60.0;
    d.AsymmetryMinor = 0.5;
    d.FeretMax = 1.4142135623730951;
    d.FeretMaxAngle = 45.0;
    d.FeretMin = 1.0;
    d.ConvexArea = 7.5;
    d.Solidity = 0.7142857142857143;
    d.PerimeterCrofton = 2.6815;
    d.Circularity = 1.75;
    d.EquivalentDiameter = 1.1283791670955126;
    d.Pieces = 2;
    d.Holes = 0;
    d.EulerNumber = 2;
    r.Descriptors = d;
    DescriptorsInMillimetres mm;
    // The lengths are the pixel lengths times 0.5, such as 13 to 6.5 and 2.6815 to 1.34075. They
    // are typed in, not calculated, so changing a length above means changing its partner here and
    // the expected texts too.
    mm.PixelSizeMm = 0.5;
    mm.AreaMm2 = 0.25;
    mm.PerimeterMm = 6.5;
    mm.PerimeterCroftonMm = 1.34075;
    mm.FeretMaxMm = 0.7071067811865476;
    mm.FeretMinMm = 0.5;
    mm.AxisMajorMm = 1.632993161855452;
    mm.AxisMinorMm = 0.0;
    mm.EquivalentDiameterMm = 0.5641895835477563;
    r.Millimetres = mm;
    return r;
}

// Label 7 of a label image, in its box.
MaskResult LabelObject() {
    MaskResult r = Square();
    r.Path = "cells.png";
    r.ImageName = "cells.png";
    r.Object = "label";
    r.PerObject = true;
    // Label, then the box as x, y, width and height. The CSV spreads them over five cells after
    // the status; the JSON gives the label and one bbox array.
    r.Identity = ObjectIdentity{7, 10, 10, 4, 4};
    return r;
}

// ImageName stays empty: the CSV leaves its cell blank and the JSON drops the field. Text and
// Reason are both set because the formats choose differently: the JSON writes both, as message and
// reason, while the last CSV cell and the report page take the reason alone.
MaskResult NoObject() {
    MaskResult r;
    r.Path = "white.bmp";
    r.Outcome = MaskResult::Kind::NoObject;
    r.Status = MaskStatus::NoObject;
    r.Text = "No object pixels, check whether you use 1-bit image";
    r.Reason = "the whole image is one colour: no object to tell from the background";
    return r;
}

// With no Reason set, the last CSV cell falls back to Text, which the JSON writes under error
// instead of message.
MaskResult Failed() {
    MaskResult r;
    // One name tests two rules. The CSV puts an apostrophe before the equals sign, the JSON does
    // not. The byte that is not UTF-8 becomes the three-byte replacement character in both, and
    // the JSON adds a file_bytes field. The dot after the escape matters: a hex digit there would
    // be read as part of it.
    r.Path = "=notes\xff.bmp";
    r.Outcome = MaskResult::Kind::Failed;
    r.Status = MaskStatus::NotAnImage;
    r.Text = "Error: not an image";
    return r;
}

// An image measured object by object whose own row failed.
MaskResult FailedImageOfObjects() {
    MaskResult r = Failed();
    r.Path = "cells.tif";
    // No Identity goes with this flag, so the CSV row must hold five empty cells where the label
    // and box would stand, to stay in line with the other rows of its batch. The JSON line does
    // not change with it.
    r.PerObject = true;
    return r;
}

// Goes through all eight combinations of the three optional groups, from 16 columns with none of
// them to 45 with all: 16 + 5 + 15 + 9. A new CSV field has to be added to the strings here at its
// exact place.
TEST(OutputFields, CsvHeaderForEveryGroupOfFields) {
    const std::string start = "file,image_name,status,";
    // Each optional group brings its own comma, at its end here and at its start in the two groups
    // further down, so leaving a group out never leaves a doubled or missing comma.
    const std::string identity = "label,bbox_x,bbox_y,bbox_width,bbox_height,";
    const std::string measures =
        "area,perimeter,ra_metric,pa_metric,shape_factor,object,object_uncertain,object_from_set,"
        "cut_to_pane,"
        "pieces,holes,touches_edge";
    // The descriptors' area, pieces and holes get no columns in this group, since the measures
    // already have columns of those names.
    const std::string descriptors =
        ",axis_major,axis_minor,eccentricity,orientation,asymmetry_major,asymmetry_minor,"
        "feret_max,feret_max_angle,feret_min,convex_area,solidity,perimeter_crofton,"
        "circularity,equivalent_diameter,euler_number";
    const std::string millimetres =
        ",pixel_size_mm,area_mm2,perimeter_mm,perimeter_crofton_mm,feret_max_mm,feret_min_mm,"
        "axis_major_mm,axis_minor_mm,equivalent_diameter_mm";
    for (const bool objects : {false, true}) {
        for (const bool described : {false, true}) {
            for (const bool mm : {false, true}) {
                // The flags go in as descriptors, millimetres, objects, which is not the order of
                // the columns: the identity group comes before the measures. Reason stays last
                // whatever is switched on.
                EXPECT_EQ(CsvHeader({described, mm, objects}),
                          start + (objects ? identity : "") + measures +
                              (described ? descriptors : "") + (mm ? millimetres : "") +
                              ",reason\n");
            }
        }
    }
}

// CsvRow gets nothing but the result, so the result itself decides the layout: descriptors and
// millimetres add their cells before the reason, and PerObject adds five after the status. An
// unmeasured plain row has 12 empty cells between status and reason, hence 13 commas in a row.
TEST(OutputFields, CsvRows) {
    const std::pair<MaskResult, std::string> cases[] = {
        {Square(),
         "masks/"
         "square.bmp,square.bmp,measured,16,13,31.200,43.800,0.8400,black,false,false,false,1,0,"
         "false,\n"},
        {Described(),
         "\"a,b.png\",\"a,b.png\",measured,16,13,31.200,43.800,nan,white,true,false,true,3,1,true,"
         "3.265986323710904,0,1,-45,60,0.5,1.4142135623730951,45,1,7.5,0.7142857142857143,"
         "2.6815,1.75,1.1283791670955126,2,0.5,0.25,6.5,1.34075,0.7071067811865476,0.5,"
         "1.632993161855452,0,0.5641895835477563,no pixel size for this mask in sizes.csv\n"},
        {LabelObject(),
         "cells.png,cells.png,measured,7,10,10,4,4,16,13,31.200,43.800,0.8400,label,false,false,"
         "false,1,0,false,\n"},
        {NoObject(),
         "white.bmp,,no_object,,,,,,,,,,,,,the whole image is one colour: no object to tell "
         "from the background\n"},
        {Failed(), "'=notes\xEF\xBF\xBD.bmp,,not_an_image,,,,,,,,,,,,,Error: not an image\n"},
        {FailedImageOfObjects(), "cells.tif,,not_an_image,,,,,,,,,,,,,,,,,,Error: not an image\n"},
    };
    for (const auto& [result, row] : cases) EXPECT_EQ(CsvRow(result), row) << result.Path;
}

// Unlike the CSV, a JSON line leaves out what a result does not have, so the unmeasured results
// give short lines. Whole numbers lose their decimal point, as in 1.0 to 1. The raw literals
// cannot hold escapes, so each newline is a literal of its own, and the line with the replacement
// character is an ordinary string.
TEST(OutputFields, JsonLines) {
    const std::pair<MaskResult, std::string> cases[] = {
        {Square(),
         R"({"file":"masks/square.bmp","status":"measured","image_name":"square.bmp","area":16,)"
         R"("perimeter":13,"ra_metric":31.2,"pa_metric":43.8,"shape_factor":0.84,)"
         R"("centroid":[12,12],"boundary_count":12,"inner_radius":1,"radial_count":11,)"
         R"("point_count":9,"width":20,"height":20,"object":"black","object_uncertain":false,"object_from_set":false,)"
         R"("cut_to_pane":false,"pieces":1,"holes":0,"touches_edge":false})"
         "\n"},
        {Described(),
         R"({"file":"a,b.png","status":"measured","image_name":"a,b.png","area":16,)"
         R"("perimeter":13,"ra_metric":31.2,"pa_metric":43.8,"shape_factor":null,)"
         R"("centroid":[12,12],"boundary_count":12,"inner_radius":2.23606797749979,)"
         R"("radial_count":11,"point_count":9,"width":20,"height":20,"object":"white",)"
         R"("object_uncertain":true,"object_from_set":false,"cut_to_pane":true,"pieces":3,"holes":1,"touches_edge":true,)"
         R"("kept":"largest piece, holes filled",)"
         R"("reason":"no pixel size for this mask in sizes.csv","axis_major":3.265986323710904,)"
         R"("axis_minor":0,"eccentricity":1,"orientation":-45,"asymmetry_major":60,)"
         R"("asymmetry_minor":0.5,"feret_max":1.4142135623730951,"feret_max_angle":45,)"
         R"("feret_min":1,"convex_area":7.5,"solidity":0.7142857142857143,)"
         R"("perimeter_crofton":2.6815,"circularity":1.75,)"
         R"("equivalent_diameter":1.1283791670955126,"euler_number":2,"pixel_size_mm":0.5,)"
         R"("area_mm2":0.25,"perimeter_mm":6.5,"perimeter_crofton_mm":1.34075,)"
         R"("feret_max_mm":0.7071067811865476,"feret_min_mm":0.5,)"
         R"("axis_major_mm":1.632993161855452,"axis_minor_mm":0,)"
         R"("equivalent_diameter_mm":0.5641895835477563})"
         "\n"},
        {LabelObject(),
         R"({"file":"cells.png","status":"measured","image_name":"cells.png","label":7,)"
         R"("bbox":[10,10,4,4],"area":16,"perimeter":13,"ra_metric":31.2,"pa_metric":43.8,)"
         R"("shape_factor":0.84,"centroid":[12,12],"boundary_count":12,"inner_radius":1,)"
         R"("radial_count":11,"point_count":9,"width":20,"height":20,"object":"label",)"
         R"("object_uncertain":false,"object_from_set":false,"cut_to_pane":false,"pieces":1,"holes":0,)"
         R"("touches_edge":false})"
         "\n"},
        {NoObject(),
         R"({"file":"white.bmp","status":"no_object",)"
         R"("message":"No object pixels, check whether you use 1-bit image",)"
         R"("reason":"the whole image is one colour: no object to tell from the background"})"
         "\n"},
        {Failed(),
         "{\"file\":\"=notes\xEF\xBF\xBD.bmp\",\"file_bytes\":\"PW5vdGVz/y5ibXA=\","
         "\"status\":\"not_an_image\",\"error\":\"Error: not an image\"}\n"},
        {FailedImageOfObjects(),
         R"({"file":"cells.tif","status":"not_an_image","error":"Error: not an image"})"
         "\n"},
    };
    for (const auto& [result, line] : cases) EXPECT_EQ(JsonLine(result), line) << result.Path;
}

// Where two pages part, for a failure that can be read: a page is tens of kilobytes.
// Every descriptor with a value of its own, so that a field wired to the wrong member shows;
// the descriptors' own pieces and holes (16 and 17) are not written.
TEST(OutputFields, EachDescriptorFieldHasItsOwnMember) {
    MaskResult r = Square();
    // The braces fill the members in the order they are declared, so moving a member of the struct
    // changes which number each field is expected to show. Area takes the 1, which is outside the
    // part compared below.
    r.Descriptors = ShapeDescriptors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    r.Millimetres = DescriptorsInMillimetres{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string line = JsonLine(r);
    // The closing quote in the search text keeps it from matching axis_major_mm. If the field were
    // missing, find would give npos and substr would throw, which still fails the test.
    EXPECT_EQ(line.substr(line.find(",\"axis_major\"")),
              R"(,"axis_major":2,"axis_minor":3,"eccentricity":4,"orientation":5,)"
              R"("asymmetry_major":6,"asymmetry_minor":7,"feret_max":8,"feret_max_angle":9,)"
              R"("feret_min":10,"convex_area":11,"solidity":12,"perimeter_crofton":13,)"
              R"("circularity":14,"equivalent_diameter":15,"euler_number":18,"pixel_size_mm":1,)"
              R"("area_mm2":2,"perimeter_mm":3,"perimeter_crofton_mm":4,"feret_max_mm":5,)"
              R"("feret_min_mm":6,"axis_major_mm":7,"axis_minor_mm":8,"equivalent_diameter_mm":9})"
              "\n");
}

// Finds the first byte that differs, or the end of the shorter page when one is the start of the
// other.
std::string WherePagesPart(const std::string& page, const std::string& expected) {
    std::size_t at = 0;
    while (at < page.size() && at < expected.size() && page[at] == expected[at]) ++at;
    // Shows 200 bytes before the difference and 200 from it on: a difference at byte 1000 prints
    // bytes 800 to 1199, one at byte 50 starts at 0. Since from is never beyond the end of either
    // page, substr cannot throw.
    const std::size_t from = at < 200 ? 0 : at - 200;
    return "at byte " + std::to_string(at) + ":\n  written:  " + page.substr(from, 400) +
           "\n  expected: " + expected.substr(from, 400);
}

// The page the batch writes is the page of the columns and cells listed here, every byte.
TEST(OutputFields, ReportColumnsAndCells) {
    TemporaryFolder folder;
    const std::string path = folder.File("page.html");
    // The descriptor and millimetre columns are switched on for the whole page, although only the
    // second result has values for them.
    ReportWriter report(path, "korvane-measure --report page.html", {true, true, false});
    const MaskResult results[] = {Square(), Described(), NoObject(), Failed()};
    // The writer is given indexes from 0; the rows expected below count from 1.
    for (std::size_t i = 0; i < std::size(results); ++i) report.Add(i, results[i]);
    report.SetCounts({2, 1, 1, 1});  // the batch counts, as its summary line does
    report.Finish();
    const std::string page = ReadWholeFile(path);
    // 5 is the length of the searched text. A failed search gives npos, and npos + 5 wraps round
    // to 4, so the check on the next line has to compare with the wrapped value. It is an ASSERT
    // because the cutting below needs a real position.
    const std::size_t made = page.find("Made ") + 5;
    ASSERT_NE(made, std::string::npos + 5);

    ReportHeader header;
    header.CommandLine = "korvane-measure --report page.html";
    header.Version = kKorvaneVersion;
    // Copied out of the page itself, so this text cannot cause a difference; the rest of the page
    // is compared against values set here.
    header.Created = page.substr(made, page.find(" by Korvane") - made);
    header.Counts = {2, 1, 1, 1};
    // The 29 columns in page order, each with its unit: five measures under display names, then 15
    // descriptors and nine millimetre values under their field names.
    header.Columns = {
        {"Area", "pixels"},
        {"Perimeter", "pixels"},
        {"RA metric", "%"},
        {"PA metric", "%"},
        {"Shape factor", ""},
        {"axis_major", "pixels"},
        {"axis_minor", "pixels"},
        {"eccentricity", ""},
        {"orientation", "degrees"},
        {"asymmetry_major", "%"},
        {"asymmetry_minor", "%"},
        {"feret_max", "pixels"},
        {"feret_max_angle", "degrees"},
        {"feret_min", "pixels"},
        {"convex_area", "pixels"},
        {"solidity", ""},
        {"perimeter_crofton", "pixels"},
        {"circularity", ""},
        {"equivalent_diameter", "pixels"},
        {"euler_number", ""},
        {"pixel_size_mm", "mm"},
        {"area_mm2", "mm²"},
        {"perimeter_mm", "mm"},
        {"perimeter_crofton_mm", "mm"},
        {"feret_max_mm", "mm"},
        {"feret_min_mm", "mm"},
        {"axis_major_mm", "mm"},
        {"axis_minor_mm", "mm"},
        {"equivalent_diameter_mm", "mm"},
    };
    std::vector<ReportRow> rows(4);
    rows[0].Index = 1;
    rows[0].Path = "masks/square.bmp";
    rows[0].ImageName = "square.bmp";
    // Each value carries its column's name, the number and the text shown. The text has at most
    // three decimals and no trailing zeros, so 31.2 is not padded as it is in the CSV.
    rows[0].Values = {{"Area", 16, "16"},
                      {"Perimeter", 13, "13"},
                      {"RA metric", 31.2, "31.2"},
                      {"PA metric", 43.8, "43.8"},
                      {"Shape factor", 0.84, "0.84"}};
    rows[0].Pieces = 1;
    rows[0].Holes = 0;
    // The copy must come after row 0 is complete and before the changes below, just as Described()
    // starts from Square().
    rows[1] = rows[0];
    rows[1].Index = 2;
    rows[1].Path = rows[1].ImageName = "a,b.png";
    rows[1].Message = "no pixel size for this mask in sizes.csv";
    // Index 4 is the shape factor, the fifth entry in the list given to row 0; reordering that
    // list would make this overwrite another measure.
    rows[1].Values[4] = {"Shape factor", NAN, "nan"};
    // The numbers keep full precision beside their rounded texts: 3.265986323710904 shows as
    // 3.266, 2.6815 as 2.682, and 7.5 stays 7.5.
    const std::vector<ReportValue> described = {
        {"axis_major", 3.265986323710904, "3.266"},
        {"axis_minor", 0, "0"},
        {"eccentricity", 1, "1"},
        {"orientation", -45, "-45"},
        {"asymmetry_major", 60, "60"},
        {"asymmetry_minor", 0.5, "0.5"},
        {"feret_max", 1.4142135623730951, "1.414"},
        {"feret_max_angle", 45, "45"},
        {"feret_min", 1, "1"},
        {"convex_area", 7.5, "7.5"},
        {"solidity", 0.7142857142857143, "0.714"},
        {"perimeter_crofton", 2.6815, "2.682"},
        {"circularity", 1.75, "1.75"},
        {"equivalent_diameter", 1.1283791670955126, "1.128"},
        {"euler_number", 2, "2"},
        {"pixel_size_mm", 0.5, "0.5"},
        {"area_mm2", 0.25, "0.25"},
        {"perimeter_mm", 6.5, "6.5"},
        {"perimeter_crofton_mm", 1.34075, "1.341"},
        {"feret_max_mm", 0.7071067811865476, "0.707"},
        {"feret_min_mm", 0.5, "0.5"},
        {"axis_major_mm", 1.632993161855452, "1.633"},
        {"axis_minor_mm", 0, "0"},
        {"equivalent_diameter_mm", 0.5641895835477563, "0.564"},
    };
    rows[1].Values.insert(rows[1].Values.end(), described.begin(), described.end());
    rows[1].CutToPane = true;
    rows[1].TouchesEdge = true;
    rows[1].ObjectUncertain = true;
    rows[1].Pieces = 3;
    rows[1].Holes = 1;
    rows[1].Kept = "largest piece, holes filled";
    rows[2].Index = 3;
    // The result has no ImageName, yet its row on the page is expected to carry the file's name
    // there.
    rows[2].Path = rows[2].ImageName = "white.bmp";
    rows[2].Result = ReportRow::Outcome::NoObject;
    rows[2].Message = "the whole image is one colour: no object to tell from the background";
    rows[3].Index = 4;
    rows[3].Path = rows[3].ImageName = "=notes\xff.bmp";
    rows[3].Result = ReportRow::Outcome::Failed;
    rows[3].Message = "Error: not an image";
    // The expected page is built by HtmlReportPage, so the test pins down the header and rows
    // behind the written page, not how the markup itself should look.
    const std::string expected = HtmlReportPage(header, rows);
    // EXPECT_EQ would print both pages in full on a failure. The message is built only when the
    // check fails.
    EXPECT_TRUE(page == expected) << WherePagesPart(page, expected);
}

// A field's unit and the formats that write it, as "CSV, JSON", "CSV" or "JSON".
using FieldIndex = std::map<std::string, std::pair<std::string, std::string>>;

// A name may stand in the table more than once, for example once per format. Its format bits are
// then joined, and the unit of the last entry is kept.
FieldIndex IndexOfTheTable() {
    std::map<std::string, std::pair<std::string, unsigned>> fields;
    for (const ResultField& field : ResultFields()) {
        auto& [unit, formats] = fields[std::string(field.Name)];
        unit = field.Unit;
        // A new map entry starts at 0, so the first OR gives just that field's own bits.
        formats |= field.Formats;
    }
    FieldIndex index;
    for (const auto& [name, field] : fields) {
        const unsigned formats = field.second;
        index[name] = {field.first, formats == kCsvAndJson ? "CSV, JSON"
                                    : formats == kCsv      ? "CSV"
                                                           : "JSON"};
    }
    return index;
}

// The rows "| `name` | unit | formats | meaning |" of the document's section on every field.
FieldIndex IndexOfTheDocument(const std::string& document) {
    const std::size_t start = document.find("\n## Every field\n");
    // Searching from start + 1 skips the section's own heading. Deeper headings do not match, as
    // they have a third # where the space is expected. For the last section end is npos, and
    // substr then runs to the end of the document.
    const std::size_t end = document.find("\n## ", start + 1);
    std::istringstream section(document.substr(start, end - start));
    FieldIndex index;
    for (std::string line; std::getline(section, line);) {
        // Passes over prose, the table's heading and its ruler; only rows whose first cell opens
        // with a backtick name a field.
        if (!line.starts_with("| `")) continue;
        std::vector<std::string> cells;
        // Starts behind the first bar and cuts at each space followed by a bar. In "| `area` |
        // pixels |" the first cut is at 8, giving the name with a leading space, and the next cell
        // starts at 10.
        for (std::size_t at = 1, bar; (bar = line.find(" |", at)) != std::string::npos;
             at = bar + 2) {
            std::string cell = line.substr(at, bar - at);
            // Only leading spaces go, so extra padding before a bar would stay in the cell and
            // spoil the match. A blank cell becomes an empty string, since erasing up to npos
            // removes everything.
            cell.erase(0, cell.find_first_not_of(' '));
            cells.push_back(cell);
        }
        if (cells.size() < 3) continue;
        // Takes the backticks off the name. The meaning in the fourth cell is not compared.
        index[cells[0].substr(1, cells[0].size() - 2)] = {cells[1], cells[2]};
    }
    return index;
}

// Every field written is documented, with its unit and formats, and every field documented is
// written.
TEST(OutputFields, EveryFieldIsDocumented) {
    const std::string document = ReadWholeFile(KORVANE_MEASURES_DOCUMENT);
    // Must stop the test here: without the heading, the substr in IndexOfTheDocument would throw.
    ASSERT_NE(document.find("\n## Every field\n"), std::string::npos);
    EXPECT_EQ(IndexOfTheDocument(document), IndexOfTheTable());
}

}  // namespace
