// The report page as a real browser sees it: headless Chromium loads a report of a few masks
// from disk and prints the page's DOM after its script ran.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "MaskFixtures.h"
#include "PngFile.h"
#include "ReportSample.h"

namespace {

const char* const kChromium = "/usr/bin/chromium";

// The program's standard output, or "" when it did not finish within the time; the program and
// everything it started end then.
std::string OutputOf(const std::vector<std::string>& command, std::chrono::seconds limit) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "";
    const pid_t child = ::fork();
    if (child == 0) {
        // A process group of its own, so that a timeout ends the browser's helpers too.
        ::setpgid(0, 0);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        // The browser's complaints about the missing desktop bus are noise here.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool finished = false;
    while (!finished) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        finished = n == 0;
    }
    ::close(pipeEnds[0]);
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return finished ? output : "";
}

// Headless, offline, with a profile of its own: no first-run pages, updates or sign-in, and
// nothing remembered from another run. Its crash reports and the desktop settings' cache go
// under the user's configuration and cache folders, so those are the profile's too: nothing
// is written into $HOME.
std::vector<std::string> ChromiumCommand(const std::string& profile) {
    return {"/usr/bin/env",
            "XDG_CONFIG_HOME=" + profile + "/config",
            "XDG_CACHE_HOME=" + profile + "/cache",
            kChromium,
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--user-data-dir=" + profile};
}

std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> matches;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it) {
        matches.push_back((*it)[1].str());
    }
    return matches;
}

std::string RowHtml(const std::string& dom, int index) {
    const std::string start = "<tr id=\"row-" + std::to_string(index) + "\"";
    const auto from = dom.find(start);
    if (from == std::string::npos) return "";
    return dom.substr(from, dom.find("</tr>", from) - from);
}

class HtmlReportInBrowser : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(kChromium)) {
            // A CI machine is set up with the browser; elsewhere it may be missing.
            if (std::getenv("CI")) FAIL() << kChromium << " is missing";
            GTEST_SKIP() << kChromium << " is missing";
        }
    }
};

TEST_F(HtmlReportInBrowser, ShowsEveryMaskInOrderWithNamesAsTextAndLinksToItsOwnPictures) {
    TemporaryFolder folder;
    const std::string page = folder.File("results.html");
    std::vector<SampleMask> masks(6);
    masks[0] = {.Path = "masks/plain.bmp", .Drawn = LesionMask(200, 220, 60, 1)};
    masks[1] = {.Path = "masks/wide <b>lesion</b> & 'co\".bmp",
                .Drawn = LesionMask(360, 200, 90, 2, 600, 450),
                .CutToPane = true,
                .Pieces = 3,
                .Holes = 1,
                .Kept = "largest piece"};
    masks[2] = {.Path = "masks/empty.bmp",
                .Result = ReportRow::Outcome::NoObject,
                .Message = "no pixel is the object colour (exactly black)"};
    masks[3] = {.Path = "masks/</script><script>alert(3)</script>.bmp",
                .Result = ReportRow::Outcome::Failed,
                .Message = "Cannot open \"</td><script>alert(1)</script>\""};
    masks[4] = {.Path = "javascript:alert(1).bmp", .Drawn = LesionMask(150, 150, 30, 3)};
    masks[5] = {.Path = "masks/\xFF\xFEnot-utf8 <img src=x onerror=alert(2)>.bmp",
                .Drawn = LesionMask(220, 260, 45, 4)};
    const std::vector<ReportRow> rows = SampleRows(page, masks);
    WriteHtmlReport(page, SampleHeader(rows, "korvane-measure --report results.html masks/"), rows);

    std::vector<std::string> command = ChromiumCommand(folder.File("profile"));
    command.push_back("--dump-dom");
    command.push_back("file://" + page);
    const std::string dom = OutputOf(command, std::chrono::seconds(90));
    ASSERT_NE(dom, "") << "no DOM within the time";

    // The script ran to its end.
    EXPECT_NE(dom.find("data-ready=\"true\""), std::string::npos);
    // One row per mask, in input order.
    EXPECT_EQ(AllMatches(dom, "<tr id=\"row-([0-9]+)\""),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // The cut mask's flags; the measured plain mask has none.
    const std::string cut = RowHtml(dom, 2);
    EXPECT_EQ(AllMatches(cut, "<span class=\"flag[^\"]*\">([^<]*)</span>"),
              (std::vector<std::string>{"cut to pane", "touches edge", "3 pieces", "1 hole",
                                        "kept largest piece"}));
    EXPECT_NE(cut.find("class=\"flagged\""), std::string::npos);
    EXPECT_EQ(RowHtml(dom, 1).find("<span class=\"flag"), std::string::npos);
    // Rows without measures say why, across the measure columns.
    EXPECT_NE(RowHtml(dom, 3).find("No measures: no pixel is the object colour (exactly black)"),
              std::string::npos);
    EXPECT_NE(RowHtml(dom, 4).find("Error: Cannot open \"&lt;/td&gt;&lt;script&gt;alert(1)&lt;/"
                                   "script&gt;\""),
              std::string::npos);

    // Hostile names are text: escaped in the DOM, never elements, attributes or links.
    EXPECT_NE(cut.find("wide &lt;b&gt;lesion&lt;/b&gt; &amp; 'co\".bmp"), std::string::npos);
    EXPECT_NE(RowHtml(dom, 5).find("<div>javascript:alert(1).bmp</div>"), std::string::npos);
    EXPECT_NE(RowHtml(dom, 6).find("\xEF\xBF\xBD\xEF\xBF\xBDnot-utf8 &lt;img src=x "
                                   "onerror=alert(2)&gt;.bmp"),
              std::string::npos);
    EXPECT_EQ(dom.find("<b>lesion"), std::string::npos);
    EXPECT_EQ(dom.find("onerror=\""), std::string::npos);
    EXPECT_EQ(AllMatches(dom, "<(script)").size(), 2u);  // the data and the page's script
    EXPECT_EQ(AllMatches(dom, "<(img) ").size(), 12u);   // 3 thumbnails of 4 measured masks

    // Every link and picture is the report's own: a row or a picture file beside the page.
    const std::regex ownPicture("results_files/[0-9]{6}-(initial|radial|point)(\\.thumb)?\\.png");
    std::size_t pictures = 0, rowLinks = 0;
    for (const std::string& target : AllMatches(dom, " (?:href|src|data-src)=\"([^\"]*)\"")) {
        if (std::regex_match(target, std::regex("#row-[1-6]"))) {
            ++rowLinks;
            continue;
        }
        EXPECT_TRUE(std::regex_match(target, ownPicture)) << target;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.File(target))) << target;
        ++pictures;
    }
    EXPECT_EQ(pictures, 24u);  // 3 full pictures and 3 thumbnails of 4 measured masks
    EXPECT_EQ(rowLinks, 4u);   // a scatter point per measured mask
}

// A page that opens the report in a frame, clicks as a user would and writes down what the
// table then shows; reading another file's page needs --allow-file-access-from-files.
const char* const kClickingPage = R"html(<!DOCTYPE html><html><body><pre id="out"></pre>
<iframe id="report" src="results.html"></iframe>
<script>
document.getElementById("report").addEventListener("load", function () {
  var page = this.contentDocument, out = [];
  function rows() { return Array.prototype.slice.call(page.querySelectorAll("#masks tbody tr")); }
  function ids(list) { return list.map(function (row) { return row.id.slice(4); }).join(","); }
  function shown() {
    return rows().filter(function (row) { return getComputedStyle(row).display !== "none"; });
  }
  var area = page.querySelector("th[data-column='2']");
  area.click(); out.push("area up " + ids(rows()));
  area.click(); out.push("area down " + ids(rows()));
  page.querySelector("th[data-column='1']").click(); out.push("name " + ids(rows()));
  page.getElementById("only-flagged").click(); out.push("flagged " + ids(shown()));
  page.getElementById("only-flagged").click(); out.push("all " + ids(shown()));
  document.getElementById("out").textContent = out.join(";");
});
</script></body></html>
)html";

ReportRow RowWithArea(std::size_t index, const std::string& name, std::optional<double> area) {
    ReportRow row;
    row.Index = index;
    row.Path = row.ImageName = name;
    if (area) {
        row.Values = {{"Area", *area, std::to_string(static_cast<int>(*area))}};
    } else {
        row.Result = ReportRow::Outcome::NoObject;
        row.Message = "no pixel is the object colour";
    }
    return row;
}

TEST_F(HtmlReportInBrowser, SortsByAClickedColumnAndFiltersToFlaggedRows) {
    TemporaryFolder folder;
    std::vector<ReportRow> rows = {RowWithArea(1, "b.bmp", 100), RowWithArea(2, "a.bmp", 20),
                                   RowWithArea(3, "c.bmp", std::nullopt),
                                   RowWithArea(4, "e.bmp", 60), RowWithArea(5, "d.bmp", 100)};
    rows[1].CutToPane = true;
    WriteHtmlReport(folder.File("results.html"), SampleHeader(rows, "korvane-measure"), rows);
    folder.Write("clicks.html", std::string(kClickingPage));

    std::vector<std::string> command = ChromiumCommand(folder.File("profile"));
    command.push_back("--allow-file-access-from-files");
    command.push_back("--dump-dom");
    command.push_back("file://" + folder.File("clicks.html"));
    const std::string dom = OutputOf(command, std::chrono::seconds(90));
    const std::string start = "<pre id=\"out\">";
    const auto from = dom.find(start) + start.size();
    ASSERT_GT(from, start.size()) << dom;
    // Numbers sort as numbers; ties keep the input order; a row without the value goes last
    // both ways; names sort as text; the filter keeps the cut row and the row without measures.
    EXPECT_EQ(dom.substr(from, dom.find("</pre>") - from),
              "area up 2,4,1,5,3;area down 1,5,4,2,3;name 2,1,3,5,4;flagged 2,3;all 2,1,3,5,4");
}

// A page that opens a report of objects in a frame and writes down its rows, its table's heads
// and the size of the overview picture as the browser loaded it (0 × 0 when it was refused).
const char* const kObjectsPage = R"html(<!DOCTYPE html><html><body><pre id="out"></pre>
<iframe id="report" src="results.html" width="1600" height="1200"></iframe>
<script>
document.getElementById("report").addEventListener("load", function () {
  var page = this.contentDocument, out = [];
  var rows = page.querySelectorAll("#masks tbody tr");
  for (var i = 0; i < rows.length; ++i) {
    out.push(rows[i].id + " " + rows[i].querySelector("td.name").textContent + " " +
             rows[i].cells.length + " cells");
  }
  out.push(Array.prototype.map.call(page.querySelectorAll("#masks thead th"),
                                    function (head) { return head.textContent; }).join(","));
  var overview = page.querySelector("details.overviews img");
  function done() {
    out.push("overview " + overview.naturalWidth + "x" + overview.naturalHeight);
    document.getElementById("out").textContent = out.join(";");
  }
  if (overview.complete) done(); else overview.addEventListener("load", done);
});
</script></body></html>
)html";

TEST_F(HtmlReportInBrowser, ShowsARowPerObjectAndLoadsTheImagesOverview) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.File("results_files"));
    const std::string overview = "results_files/000001-objects.png";
    WritePng(RgbPicture(40, 30), folder.File(overview));
    std::vector<ReportRow> rows = {RowWithArea(1, "cells.png", 4), RowWithArea(2, "cells.png", 9)};
    rows[0].Object = "label 5";
    rows[1].Object = "label 217";
    for (ReportRow& row : rows) row.Overview = overview;
    ReportHeader header = SampleHeader(rows, "korvane-measure --labels --report results.html");
    header.PerObject = true;
    header.Overviews = {{"cells.png", overview}};
    WriteHtmlReport(folder.File("results.html"), header, rows);
    folder.Write("objects.html", std::string(kObjectsPage));

    std::vector<std::string> command = ChromiumCommand(folder.File("profile"));
    command.push_back("--allow-file-access-from-files");
    command.push_back("--dump-dom");
    command.push_back("file://" + folder.File("objects.html"));
    const std::string dom = OutputOf(command, std::chrono::seconds(90));
    const std::string start = "<pre id=\"out\">";
    const auto from = dom.find(start) + start.size();
    ASSERT_GT(from, start.size()) << dom;
    // One picture column; the five measures' columns stay.
    EXPECT_EQ(dom.substr(from, dom.find("</pre>") - from),
              "row-1 cells.pnglabel 5 9 cells;row-2 cells.pnglabel 217 9 cells;"
              "#,Mask,Object,Area,Perimeter,RA metric,PA metric,Shape factor,Flags;"
              "overview 40x30");
}

}  // namespace
