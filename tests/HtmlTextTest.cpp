// Texts for the report page: names a user does not control become text, never markup or links.
#include <gtest/gtest.h>

#include "HtmlText.h"
#include "ReportCharts.h"
#include "ReportPictures.h"

namespace {

// U+FFFD, the replacement character, written out as its three UTF-8 bytes.
const std::string kFFFD = "\xEF\xBF\xBD";

TEST(HtmlText, EveryCharacterThatMeansMarkupIsEscaped) {
    EXPECT_EQ(HtmlEscaped("<img src=x onerror='a'>&\"b\""),
              "&lt;img src=x onerror=&#39;a&#39;&gt;&amp;&quot;b&quot;");
    // Escaping also replaces bytes that are not UTF-8, and a bad byte must not swallow the markup
    // character after it: the "<" behind \xFF still comes out as "&lt;".
    EXPECT_EQ(HtmlEscaped("mask \xFF<.bmp"), "mask " + kFFFD + "&lt;.bmp");
}

// Each rejected byte gives its own replacement, so the three bytes of an overlong "/" give three,
// while a good character after a cut sequence is kept. Tab and line feed pass unchanged, but a
// carriage return counts as a control.
TEST(HtmlText, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain.bmp", "plain.bmp"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xFF", kFFFD},                                      // never a UTF-8 byte
        {"a\xC3", "a" + kFFFD},                               // cut at the end
        {"\xC3(", kFFFD + "("},                               // cut by a character
        {"\xC0\xAF", kFFFD + kFFFD},                          // overlong "/"
        {"\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},              // overlong "/", 3 bytes
        {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},              // a surrogate
        {"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},  // above U+10FFFF
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},             // U+10FFFF itself
        {"a\x01"
         "b\x7F"
         "c\rd",
         "a" + kFFFD + "b" + kFFFD + "c" + kFFFD + "d"},  // controls
        {"tab\tline\n", "tab\tline\n"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ShowableText(bytes), text) << bytes;
}

// Encoding works byte by byte and keeps "/" as the separator. A byte that is not UTF-8 stays
// itself, \xFF as %FF, where ShowableText would replace it and the path would no longer name the
// same file.
TEST(HtmlText, PathsArePercentEncodedSoNoSchemeOrQuoteSurvives) {
    const std::pair<std::string, std::string> cases[] = {
        {"results_files/000001-initial.png", "results_files/000001-initial.png"},
        {"javascript:alert(1).bmp", "javascript%3Aalert%281%29.bmp"},
        {"a b/\xC3\xA9\"<'>#?&", "a%20b/%C3%A9%22%3C%27%3E%23%3F%26"},
        {"\xFF\x01", "%FF%01"},
    };
    for (const auto& [path, encoded] : cases) EXPECT_EQ(PercentEncodedPath(path), encoded);
}

TEST(ReportPictures, NamedByThePageAndTheMasksPlaceNeverByItsName) {
    EXPECT_EQ(ReportFilesFolderName("out/results.html"), "results_files");
    EXPECT_EQ(ReportFilesFolderName("report.htm"), "report_files");
    EXPECT_EQ(ReportFilesFolderName("report"), "report_files");
    // A leading dot starts no extension here, so the whole name is kept.
    EXPECT_EQ(ReportFilesFolderName(".html"), ".html_files");
    // The place is padded to six digits; a longer one, as 1234567 below, is written in full.
    // Indexes 0, 1 and 2 are the initial, radial and point pictures.
    const ReportPicturePaths paths = ReportPicturePathsFor("results_files", 42);
    EXPECT_EQ(paths.Full[0], "results_files/000042-initial.png");
    EXPECT_EQ(paths.Full[1], "results_files/000042-radial.png");
    EXPECT_EQ(paths.Full[2], "results_files/000042-point.png");
    EXPECT_EQ(paths.Thumbnails[2], "results_files/000042-point.thumb.png");
    EXPECT_EQ(ReportPicturePathsFor("r_files", 1234567).Full[0], "r_files/1234567-initial.png");
    // Picture paths are relative to the page, so the page's folder goes in front; a page without a
    // folder leaves them as they are.
    EXPECT_EQ(ReportFileOnDisk("out/results.html", "results_files/a.png"),
              "out/results_files/a.png");
    EXPECT_EQ(ReportFileOnDisk("results.html", "results_files/a.png"), "results_files/a.png");
}

// The outer ticks enclose the values, so the 5 passed below is not the number of ticks: 12.3 to 57
// spans 44.7, about 8.9 for each of 5 steps, and gets six ticks ten apart.
TEST(ReportCharts, AxisTicksAreRoundNumbersAroundTheValues) {
    struct Case {
        double lo, hi;
        std::vector<double> ticks;
    } const cases[] = {
        {0, 10, {0, 2, 4, 6, 8, 10}},
        {0.3, 9.7, {0, 2, 4, 6, 8, 10}},
        {12.3, 57.0, {10, 20, 30, 40, 50, 60}},
        // One value: a unit-wide range around it, in steps of 0.2 from a multiple of 0.2 down.
        {1234, 1234, {1233.4, 1233.6, 1233.8, 1234.0, 1234.2, 1234.4, 1234.6}},
        {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},
    };
    for (const auto& c : cases) {
        const std::vector<double> ticks = AxisTicks(c.lo, c.hi, 5);
        // Must stop the test on a mismatch, since the loop below indexes the expected ticks by the
        // size of the result.
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.lo << " to " << c.hi;
        // Steps such as 0.2 have no exact binary form, hence the tolerance.
        for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
    }
}

}  // namespace
