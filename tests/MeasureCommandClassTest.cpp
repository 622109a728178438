// korvane-measure's batch run inside the test: whole standard output, whole standard error and
// the exit status of a few few-pixel masks.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "MaskFixtures.h"
#include "MeasureCommand.h"

namespace {

// Status stays -1 if the arguments give no batch, which differs from the 0, 1 and 2 expected
// below.
struct Outcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Parses the arguments without a program name and runs the batch on string streams. ASSERT_TRUE
// needs a void function, so a failed parse is recorded by EXPECT_TRUE and the early return keeps
// the empty optional from being dereferenced.
Outcome Measure(const std::vector<std::string>& arguments) {
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    EXPECT_TRUE(parsed.Batch.has_value()) << parsed.Text;
    if (!parsed.Batch) return {};
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.Status = MeasureCommand(*parsed.Batch, {out, err}).Run();
    outcome.Out = out.str();
    outcome.Err = err.str();
    return outcome;
}

// An output that takes nothing, as a full disk does.
class RefusingBuffer : public std::streambuf {
  protected:
    // With no put area set, single characters arrive here and runs of them in xsputn. Both must
    // refuse for the stream to go bad whichever way the text is written.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Gives each test a fresh folder with one mask per outcome: measured, no object and unreadable.
class MeasureCommandRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // Three pixels, an L in a 5 x 4 mask: all inside the inner circle (RA 0 %), only the
        // corner has a partner through the centroid (PA 66.7 %), 9 / (4π · 3) = 0.24.
        folder_.Write("l.bmp", OneBitBmp({5, 4, {{1, 1}, {1, 2}, {2, 2}}}));
        folder_.Write("white.bmp", OneBitBmp({4, 4, {}}));
        // Only the two signature letters, so the reader runs out of data in the header.
        folder_.Write("broken.bmp", std::string("BM"));
    }
    TemporaryFolder folder_{true};  // the working directory: rows name the files as typed
};

// A file without measures still gets its row: the columns between status and reason stay empty, so
// the reason falls in the sixteenth column. The same reason also goes to standard error, ahead of
// the summary.
TEST_F(MeasureCommandRun, CsvRowsAndTheSummary) {
    const Outcome run = Measure({"l.bmp", "white.bmp", "broken.bmp"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
              "file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,"
              "object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,reason\n"
              "l.bmp,l.bmp,measured,3,3,0.000,66.700,0.2400,black,false,false,false,1,0,false,\n"
              "white.bmp,,no_object,,,,,,,,,,,,,the whole image is one colour: no object to tell "
              "from the background\n"
              "broken.bmp,,unreadable,,,,,,,,,,,,,Stream read error.\n");
    EXPECT_EQ(run.Err,
              "white.bmp: the whole image is one colour: no object to tell from the background\n"
              "broken.bmp: Stream read error.\n"
              "korvane-measure: 1 measured, 1 without measures, 1 error\n");
}

// The broken file comes first to show that the batch goes on after a failure. Its error stands in
// its own JSON line, so standard error holds the summary alone.
TEST_F(MeasureCommandRun, JsonLinesTellFailuresInTheirLineOnly) {
    const Outcome run = Measure({"--format", "json", "broken.bmp", "l.bmp"});
    EXPECT_EQ(run.Status, 1);
    // The coordinate means 4/3 and 5/3 give the centroid [1,2], which is the corner pixel itself.
    // Hence the inner radius is 0, the other two pixels lie at distance 1 and count as inside, and
    // the point count is 1.
    EXPECT_EQ(
        run.Out,
        R"({"file":"broken.bmp","status":"unreadable","error":"Stream read error."})"
        "\n"
        R"({"file":"l.bmp","status":"measured","image_name":"l.bmp","area":3,)"
        R"("perimeter":3,"ra_metric":0,"pa_metric":66.7,"shape_factor":0.24,)"
        R"("centroid":[1,2],"boundary_count":3,"inner_radius":0,"radial_count":3,)"
        R"("point_count":1,"width":5,"height":4,"object":"black","object_uncertain":false,"object_from_set":false,)"
        R"("cut_to_pane":false,"pieces":1,"holes":0,"touches_edge":false})"
        "\n");
    EXPECT_EQ(run.Err, "korvane-measure: 1 measured, 0 without measures, 1 error\n");
}

// The fields are the same in both places and only the line end differs: a bare newline on standard
// output, CR LF in the log file. The relative log name lands in the fixture's folder because that
// is the working directory.
TEST_F(MeasureCommandRun, LogFormatAndTheLogFileHoldTheWindowsLine) {
    const Outcome run = Measure({"--format", "log", "--log", "data.txt", "l.bmp"});
    EXPECT_EQ(run.Status, 0);
    const std::string fields = "        3       3   0.000   66.700   0.2400";
    EXPECT_EQ(run.Out, "l.bmp" + fields + "\n");
    EXPECT_EQ(run.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n");
    EXPECT_EQ(ReadWholeFile(folder_.File("data.txt")), "l.bmp" + fields + "\r\n");
}

// The clash passes the parser and is found by Run, which returns 2 before any row or summary is
// written.
TEST_F(MeasureCommandRun, AnOutputOverAnInputIsWrongUsage) {
    const Outcome run = Measure({"--log", "l.bmp", "l.bmp"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err,
              "korvane-measure: --log names a mask file: l.bmp (try 'korvane-measure --help')\n");
}

// Builds the command itself because Measure always supplies a string stream for output. The mask
// is still measured and counted, so the status of 1 comes from the failed write alone, reported
// after the summary.
TEST_F(MeasureCommandRun, AnOutputThatTakesNothingEndsWithStatusOne) {
    const ParsedCommandLine parsed = ParseCommandLine({"l.bmp"});
    ASSERT_TRUE(parsed.Batch.has_value());
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(MeasureCommand(*parsed.Batch, {out, err}).Run(), 1);
    EXPECT_EQ(err.str(),
              "korvane-measure: 1 measured, 0 without measures, 0 errors\n"
              "korvane-measure: standard output: Input/output error\n");
}

}  // namespace
