// The command line as korvane-measure reads it: every setting a line gives, or the exact error.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KorvaneVersion.h"
#include "Options.h"
#include "OrderedWorkers.h"

namespace {

// A value outside the three enumerators leaves the switch and prints as "?", which no expected
// line holds, so an unnamed setting fails the comparison instead of passing for another.
const char* ObjectName(ObjectSetting object) {
    switch (object) {
        case ObjectSetting::Auto:
            return "auto";
        case ObjectSetting::Black:
            return "black";
        case ObjectSetting::White:
            return "white";
    }
    return "?";
}

// As with ObjectName, a new enumerator needs its own case here, or the table's lines stop
// matching.
const char* ObjectsName(ObjectsOfImage objects) {
    switch (objects) {
        case ObjectsOfImage::One:
            return "one";
        case ObjectsOfImage::EachLabel:
            return "each-label";
        case ObjectsOfImage::EachPiece:
            return "each-piece";
    }
    return "?";
}

// Every setting of a batch as one line, so that a table compares all of them at once.
std::string SettingsText(const BatchOptions& options) {
    const BatchSettings& s = options.Settings;
    std::ostringstream text;
    // Format is dereferenced without a check, so the batch must have one; a line without --format
    // gets csv. An empty optional prints as "-", which keeps an unset threshold apart from
    // --threshold 0, and flags print as 0 or 1. A pixel size shows as its digits and decimal
    // places: 0.0125 is 125 with 4 places, printed 125e-4.
    text << "format=" << options.Format->Name << " log=" << options.LogFile.value_or("-")
         << " panes=" << options.PanesFolder.value_or("-")
         << " report=" << options.ReportPage.value_or("-") << " jobs=" << options.Jobs
         << " recursive=" << options.Recursive << " object=" << ObjectName(s.Object)
         << " threshold=" << (s.Threshold ? std::to_string(*s.Threshold) : "-")
         << " whole=" << s.Whole << " as-window=" << s.AsWindow << " largest=" << s.Measure.Largest
         << " fill-holes=" << s.Measure.FillHoles << " descriptors=" << s.Measure.Descriptors
         << " pixel-size="
         << (s.Measure.PixelSizeMm ? std::to_string(s.Measure.PixelSizeMm->Digits) + "e-" +
                                         std::to_string(s.Measure.PixelSizeMm->DecimalPlaces)
                                   : "-")
         << " objects=" << ObjectsName(s.Objects) << " paths=";
    // Brackets mark where a path begins and ends: [a][b] is two paths, while one path with a space
    // would read [a b].
    for (const std::string& path : options.Paths) text << "[" << path << "]";
    return text.str();
}

// Splits at whitespace and knows no quotes, so it cannot give an empty argument or one with a
// space in it.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Line is used twice: split into the arguments, and whole as the tail of the expected CommandLine.
// The parser sees just the words, so Line must hold single spaces between them and none at the
// ends.
struct SettingsCase {
    const char* Line;
    const char* Settings;
};

// Because SettingsText prints the settings together, an option that disturbs another one fails
// here as well. Two of them are expected to: --pane and --as-window both turn whole from 1 to 0.
TEST(CommandLine, EachOptionSetsWhatItNamesAndNothingElse) {
    // The first case gives the defaults to read the others against: csv, jobs 0, object auto, no
    // threshold, whole images, one object.
    const SettingsCase cases[] = {
        {"a.bmp",
         "format=csv log=- panes=- report=- jobs=0 recursive=0 object=auto threshold=- whole=1 "
         "as-window=0 largest=0 fill-holes=0 descriptors=0 pixel-size=- objects=one paths=[a.bmp]"},
        {"--format json -j 1 -r a b",
         "format=json log=- panes=- report=- jobs=1 recursive=1 object=auto threshold=- whole=1 "
         "as-window=0 largest=0 fill-holes=0 descriptors=0 pixel-size=- objects=one "
         "paths=[a][b]"},
        {"--format log --log data.txt --panes out --report r.html a",
         "format=log log=data.txt panes=out report=r.html jobs=0 recursive=0 object=auto "
         "threshold=- whole=1 as-window=0 largest=0 fill-holes=0 descriptors=0 pixel-size=- "
         "objects=one paths=[a]"},
        {"--object white --threshold 0 --pane a",
         "format=csv log=- panes=- report=- jobs=0 recursive=0 object=white threshold=0 whole=0 "
         "as-window=0 largest=0 fill-holes=0 descriptors=0 pixel-size=- objects=one paths=[a]"},
        {"--object black --threshold 255 --whole --largest --fill-holes a",
         "format=csv log=- panes=- report=- jobs=0 recursive=0 object=black threshold=255 "
         "whole=1 as-window=0 largest=1 fill-holes=1 descriptors=0 pixel-size=- objects=one "
         "paths=[a]"},
        {"--as-window a",
         "format=csv log=- panes=- report=- jobs=0 recursive=0 object=auto threshold=- whole=0 "
         "as-window=1 largest=0 fill-holes=0 descriptors=0 pixel-size=- objects=one paths=[a]"},
        {"--descriptors --pixel-size 0.0125 a",
         "format=csv log=- panes=- report=- jobs=0 recursive=0 object=auto threshold=- whole=1 "
         "as-window=0 largest=0 fill-holes=0 descriptors=1 pixel-size=125e-4 objects=one "
         "paths=[a]"},
        {"--labels --format json a",
         "format=json log=- panes=- report=- jobs=0 recursive=0 object=auto threshold=- "
         "whole=1 as-window=0 largest=0 fill-holes=0 descriptors=0 pixel-size=- "
         "objects=each-label paths=[a]"},
        {"--each-piece --object black a",
         "format=csv log=- panes=- report=- jobs=0 recursive=0 object=black threshold=- whole=1 "
         "as-window=0 largest=0 fill-holes=0 descriptors=0 pixel-size=- objects=each-piece "
         "paths=[a]"},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const ParsedCommandLine parsed = ParseCommandLine(Words(c.Line));
        // The next lines dereference Batch, so a refused line must end the test here; the parser's
        // own error text is printed as the reason.
        ASSERT_TRUE(parsed.Batch.has_value()) << parsed.Text;
        EXPECT_EQ(SettingsText(*parsed.Batch), c.Settings);
        EXPECT_EQ(parsed.Batch->CommandLine, "korvane-measure " + std::string(c.Line));
    }
}

// The arguments are listed one by one, not as a line to split, because an empty argument must
// reach the parser as one.
struct ErrorCase {
    std::vector<std::string> Arguments;
    std::string Error;  // after "korvane-measure: ", before " (try ...)"
};

// A wrong line gives no batch, status 2 and one full message. Several cases sit just outside what
// is taken: 0 and the limit plus 1 for -j, 256 for --threshold, and number forms such as +2 and
// 1e2.
TEST(CommandLine, WrongUsageSaysWhatToTypeWithStatusTwo) {
    // The upper bound depends on the machine's cores, so the expected message is built from
    // WorkerLimit and not written out.
    const std::string jobs = "-j takes a whole number of workers from 1 to " +
                             std::to_string(WorkerLimit()) + " (4 per core)";
    // A missing value, as in a --format that ends the line, gives the same message as a wrong one.
    const ErrorCase cases[] = {
        {{}, "give the mask files, folders or ZIP archives to measure"},
        {{"--format", "xml", "a"}, "--format takes csv (the default), json or log"},
        {{"a", "--format"}, "--format takes csv (the default), json or log"},
        {{"-j", "0", "a"}, jobs},
        {{"-j", "+2", "a"}, jobs},
        {{"-j", std::to_string(WorkerLimit() + 1), "a"}, jobs},
        {{"--threshold", "256", "a"}, "--threshold takes a whole number from 0 to 255"},
        {{"--threshold", "1e2", "a"}, "--threshold takes a whole number from 0 to 255"},
        {{"--object", "grey", "a"}, "--object takes auto (the default), black or white"},
        {{"--log", "", "a"}, "--log takes the name of a file to append the results lines to"},
        {{"--panes", "", "a"}, "--panes takes the name of a folder for the pictures"},
        {{"--report", "", "a"},
         "--report takes the name of the page to write, such as results.html"},
        {{"--pixel-size", "0", "a"},
         "--pixel-size takes millimetres per pixel, such as 0.0125, or a CSV table FILE.csv "
         "with a file (or image_name) and an mm column"},
        {{"--pane", "--whole", "a"}, "--pane and --whole contradict each other; give one"},
        {{"--labels", "--each-piece", "a"},
         "--labels and --each-piece contradict each other; give one"},
        {{"--each-piece", "--log", "p", "a"},
         "--each-piece writes a CSV or JSON row per object of each whole image: leave out "
         "--as-window, --pane and --log"},
        {{"--labels", "--threshold", "9", "a"},
         "--labels takes every non-zero value as an object: leave out --object and "
         "--threshold"},
        {{"--as-window", "--largest", "a"},
         "--as-window measures exactly as the window does: leave out --object, --threshold, "
         "--whole, --largest and --fill-holes"},
        {{"--labels", "--format", "log", "a"},
         "the log format has no place for an object's label: use --format csv or json with "
         "--labels and --each-piece"},
        {{"--frobnicate", "a"}, "--frobnicate: not an option of korvane-measure"},
    };
    for (const ErrorCase& c : cases) {
        // Prints the arguments as a quoted list, so that an empty one still shows in the trace.
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        const ParsedCommandLine parsed = ParseCommandLine(c.Arguments);
        EXPECT_FALSE(parsed.Batch.has_value());
        EXPECT_EQ(parsed.ExitStatus, 2);
        // The whole text is compared, with the prefix, the hint and the final line break, so a
        // second message would fail too.
        EXPECT_EQ(parsed.Text, "korvane-measure: " + c.Error + " (try 'korvane-measure --help')\n");
    }
}

TEST(CommandLine, HelpAndVersionAreTextsWithStatusZero) {
    const ParsedCommandLine version = ParseCommandLine({"--version", "a"});
    EXPECT_FALSE(version.Batch.has_value());
    EXPECT_EQ(version.ExitStatus, 0);
    EXPECT_EQ(version.Text, "korvane-measure " + std::string(kKorvaneVersion) + "\n");
    const ParsedCommandLine help = ParseCommandLine({"--help"});
    EXPECT_FALSE(help.Batch.has_value());
    EXPECT_EQ(help.ExitStatus, 0);
    // rfind from position 0 can match at the start of the text alone, so this asks whether the
    // help begins with these words; the rest of the help stays free to change.
    EXPECT_EQ(help.Text.rfind("NAME\n    korvane-measure - ", 0), 0u);
}

}  // namespace
