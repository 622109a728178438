#include "HtmlReport.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "AtomicFile.h"
#include "HtmlText.h"
#include "ObjectReportHtml.h"
#include "ReportCharts.h"
#include "ReportPageAssets.h"
#include "TextSafety.h"

namespace {

// What a row of the report is: a mask, or an object of a label image or a mask's pieces.
std::string RowWordOf(bool perObject) {
    return perObject ? "object" : "mask";
}

// Every column the page shows: the header's, then any a row holds that the header lacks, in
// the order first met, so no value is dropped.
std::vector<ReportColumn> ColumnsOf(const ReportHeader& header,
                                    const std::vector<ReportRow>& rows) {
    std::vector<ReportColumn> columns = header.Columns;
    for (const ReportRow& row : rows) {
        for (const ReportValue& value : row.Values) {
            const bool known = std::any_of(columns.begin(), columns.end(),
                                           [&](const auto& c) { return c.Name == value.Column; });
            if (!known) columns.push_back({value.Column, ""});
        }
    }
    return columns;
}

const ReportValue* ValueOf(const ReportRow& row, const std::string& column) {
    for (const ReportValue& value : row.Values) {
        if (value.Column == column) return &value;
    }
    return nullptr;
}

// A value's number for sorting and plotting; a number that is not finite has no place on an
// axis and sorts as absent.
std::optional<double> NumberOf(const ReportRow& row, const std::string& column) {
    const ReportValue* value = ValueOf(row, column);
    if (!value || !value->Number || !std::isfinite(*value->Number)) return std::nullopt;
    return value->Number;
}

// The flags' texts, in the order the table shows them.
std::vector<std::pair<std::string, bool>> FlagsOf(const ReportRow& row) {
    std::vector<std::pair<std::string, bool>> flags;  // text, and whether it is a kept note
    if (row.CutToPane) flags.emplace_back("cut to pane", false);
    if (row.TouchesEdge) flags.emplace_back("touches edge", false);
    if (row.TouchesAllEdges) flags.emplace_back("inverted?", false);
    if (row.ObjectUncertain) flags.emplace_back("uncertain", false);
    if (row.Pieces && *row.Pieces > 1)
        flags.emplace_back(std::to_string(*row.Pieces) + " pieces", false);
    if (row.Holes && *row.Holes > 0) {
        flags.emplace_back(std::to_string(*row.Holes) + (*row.Holes == 1 ? " hole" : " holes"),
                           false);
    }
    if (!row.Kept.empty()) flags.emplace_back("kept " + row.Kept, true);
    return flags;
}

std::string CountItem(std::size_t count, const std::string& what, bool bad) {
    return std::string("<li") + (bad && count > 0 ? " class=\"bad\"" : "") + "><b>" +
           std::to_string(count) + "</b>" + what + "</li>";
}

std::string HeaderHtml(const ReportHeader& header, std::size_t rowCount) {
    std::string html = "<header><h1>Korvane report</h1><p class=\"made\">Made " +
                       HtmlEscaped(header.Created) + " by Korvane " + HtmlEscaped(header.Version) +
                       " with <code>" + HtmlEscaped(header.CommandLine) +
                       "</code></p><ul class=\"counts\">";
    const ReportCounts& counts = header.Counts;
    const std::string rowWord = RowWordOf(header.PerObject);
    html += CountItem(rowCount, rowCount == 1 ? rowWord : rowWord + "s", false);
    html += CountItem(counts.Measured, "measured", false);
    html += CountItem(counts.CutToPane, "cut to the pane", true);
    html += CountItem(counts.WithoutMeasures, "without measures", true);
    html += CountItem(counts.Errors, counts.Errors == 1 ? "error" : "errors", true);
    // Shown only where there are some, as the summary line does.
    if (counts.Photos) {
        html += CountItem(
            counts.Photos,
            counts.Photos == 1 ? "photo-like image not measured" : "photo-like images not measured",
            false);
    }
    if (counts.Skipped) {
        html += CountItem(counts.Skipped, counts.Skipped == 1 ? "file skipped" : "files skipped",
                          false);
    }
    if (counts.EdgeLeftOut) {
        html += CountItem(counts.EdgeLeftOut,
                          counts.EdgeLeftOut == 1 ? "object left out at the edge"
                                                  : "objects left out at the edge",
                          false);
    }
    html += "</ul>";
    if (!header.Warnings.empty()) {
        // A few warnings show at once; many fold away, so the charts stay in view.
        constexpr std::size_t kWarningsShownOpen = 10;
        html += std::string("<details class=\"warnings\"") +
                (header.Warnings.size() <= kWarningsShownOpen ? " open" : "") + "><summary>" +
                std::to_string(header.Warnings.size()) +
                (header.Warnings.size() == 1 ? " warning" : " warnings") + "</summary><ul>";
        for (const std::string& warning : header.Warnings) {
            html += "<li>" + HtmlEscaped(warning) + "</li>";
        }
        html += "</ul></details>";
    }
    return html + "</header>";
}

std::string ChartsHtml(const std::vector<ReportColumn>& columns, const std::vector<ReportRow>& rows,
                       const std::string& rowWord) {
    std::string html;
    std::vector<ScatterPoint> points;
    for (const ReportRow& row : rows) {
        const auto x = NumberOf(row, kPointMetricColumn), y = NumberOf(row, kRadialMetricColumn);
        if (x && y) points.push_back({*x, *y, row.Index, row.ImageName});
    }
    if (!points.empty()) {
        const auto columnNamed = [&](const std::string& name) {
            for (const ReportColumn& column : columns) {
                if (column.Name == name) return column;
            }
            return ReportColumn{name, ""};
        };
        html +=
            "<figure><figcaption>" + HtmlEscaped(kRadialMetricColumn) + " against " +
            HtmlEscaped(kPointMetricColumn) + " (a point links to its " + rowWord +
            ")</figcaption>" +
            ScatterSvg(columnNamed(kPointMetricColumn), columnNamed(kRadialMetricColumn), points) +
            "</figure>";
    }
    for (const ReportColumn& column : columns) {
        std::vector<double> values;
        for (const ReportRow& row : rows) {
            if (const auto number = NumberOf(row, column.Name)) values.push_back(*number);
        }
        if (values.empty()) continue;
        html += "<figure><figcaption>" + HtmlEscaped(column.Name) + "</figcaption>" +
                HistogramSvg(column, values, rowWord) + "</figure>";
    }
    if (html.empty()) return "";
    return "<section><h2>Distributions</h2><div class=\"charts\">" + html + "</div></section>";
}

// The grid's column widths: index, name, three thumbnails, one per measure, flags. Fixed
// widths, not shares of the free space: the head and every row are grids of their own, and
// only fixed widths line their columns up.
std::string GridColumns(std::size_t paneCount, std::size_t measureCount) {
    // A thumbnail cell is the thumbnail's 96 pixels plus its border and the cell's padding.
    return "3.5em 21em repeat(" + std::to_string(paneCount) + ",114px) repeat(" +
           std::to_string(measureCount) + ",7.5em) 13em";
}

std::string TableHeadHtml(const std::vector<ReportColumn>& columns, bool perObject) {
    // data-column: the value's place in a row of the JSON block.
    std::string html =
        "<thead><tr><th class=\"number\" tabindex=\"0\" data-column=\"0\">#</th>"
        "<th tabindex=\"0\" data-column=\"1\">Mask</th>";
    if (perObject) {
        html += "<th>Object</th>";
    } else {
        for (const char* pane : {"Initial", "Radial", "Point"})
            html += std::string("<th>") + pane + "</th>";
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        html += "<th class=\"number\" tabindex=\"0\" data-column=\"" + std::to_string(i + 2) +
                "\" title=\"" + HtmlEscaped(AxisLabel(columns[i])) + "\">" +
                HtmlEscaped(columns[i].Name) + "</th>";
    }
    return html + "<th tabindex=\"0\" data-column=\"" + std::to_string(columns.size() + 2) +
           "\">Flags</th></tr></thead>";
}

// A thumbnail's src: a data: URI of a PNG as it is (its base64 has no character to escape in an
// attribute), a path percent-encoded.
std::string ThumbnailSource(const std::string& thumbnail) {
    const bool dataUri = thumbnail.starts_with(kPngDataUriStart) &&
                         thumbnail.find_first_of("\"&<>'") == std::string::npos;
    return dataUri ? thumbnail : PercentEncodedPath(thumbnail);
}

std::string PaneCellHtml(const ReportRow& row, std::size_t pane) {
    const std::string& thumbnail = row.Thumbnails[pane];
    const std::string& picture = row.Pictures[pane];
    const std::string shown =
        row.Object.empty() ? std::string(kReportPaneNames[pane]) + " pane" : row.Object;
    std::string html = "<td class=\"pane\">";
    std::string image;
    if (!thumbnail.empty()) {
        // data-src: the script sets src as the row nears the screen. Chromium ignores
        // loading="lazy" for pictures on disk and would load every thumbnail of the page at once
        // (a minute for 10,000 masks); the attribute stays for browsers that honour it.
        image = "<img data-src=\"" + ThumbnailSource(thumbnail) + "\" width=\"" +
                std::to_string(row.ThumbnailPixels.Width) + "\" height=\"" +
                std::to_string(row.ThumbnailPixels.Height) + "\" alt=\"" + HtmlEscaped(shown) +
                "\" loading=\"lazy\" decoding=\"async\">";
    }
    if (!picture.empty()) {
        html += "<a href=\"" + PercentEncodedPath(picture) + "\" target=\"_blank\" title=\"" +
                HtmlEscaped(shown) + ", full size\">" +
                (image.empty() ? std::string("full size") : image) + "</a>";
    } else {
        html += image;
    }
    return html + "</td>";
}

std::string RowHtml(const ReportRow& row, const std::vector<ReportColumn>& columns,
                    std::size_t paneCount) {
    const std::string index = std::to_string(row.Index);
    std::string html = "<tr id=\"row-" + index + "\"" +
                       (row.Flagged() ? " class=\"flagged\"" : "") +
                       "><td class=\"index number\">" + index + "</td><td class=\"name\"><div>" +
                       HtmlEscaped(row.ImageName) + "</div>";
    if (row.Path != row.ImageName)
        html += "<div class=\"path\">" + HtmlEscaped(row.Path) + "</div>";
    html += ObjectNameHtml(row.Object, row.Overview) + "</td>";
    for (std::size_t pane = 0; pane < paneCount; ++pane) html += PaneCellHtml(row, pane);
    if (row.Result == ReportRow::Outcome::Measured) {
        for (const ReportColumn& column : columns) {
            const ReportValue* value = ValueOf(row, column.Name);
            html += "<td class=\"number\">" + (value ? HtmlEscaped(value->Text) : "") + "</td>";
        }
    } else {
        const bool error = row.Result == ReportRow::Outcome::Failed;
        html += std::string("<td class=\"message") + (error ? " error" : "") +
                "\" style=\"grid-column:span " +
                std::to_string(std::max<std::size_t>(1, columns.size())) + "\">" +
                (error ? "Error: " : "No measures: ") + HtmlEscaped(row.Message) + "</td>";
    }
    html += "<td class=\"flags\">";
    for (const auto& [text, kept] : FlagsOf(row)) {
        html += std::string("<span class=\"flag") + (kept ? " kept" : "") + "\">" +
                HtmlEscaped(text) + "</span>";
    }
    return html + "</td></tr>\n";
}

// The rows' sort keys for the script: index, name, one number (or null) per column, and the
// number of flags. Inside <script>, "<" is written \u003c, so no name can end the block.
std::string DataJson(const std::vector<ReportColumn>& columns, const std::vector<ReportRow>& rows) {
    nlohmann::json data = nlohmann::json::array();
    for (const ReportRow& row : rows) {
        nlohmann::json keys = nlohmann::json::array({row.Index, ShowableText(row.ImageName)});
        for (const ReportColumn& column : columns) {
            const auto number = row.Result == ReportRow::Outcome::Measured
                                    ? NumberOf(row, column.Name)
                                    : std::nullopt;
            keys.push_back(number ? nlohmann::json(*number) : nlohmann::json(nullptr));
        }
        keys.push_back(FlagsOf(row).size() + (row.Result == ReportRow::Outcome::Measured ? 0 : 1));
        data.push_back(std::move(keys));
    }
    const std::string text = nlohmann::json{{"rows", data}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '<') {
            escaped += "\\u003c";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Appended to the page rather than returned: the table holds every thumbnail, most of a page of
// megabytes, and every copy of it is fresh memory for the kernel to fault in.
void AppendTableHtml(std::string& page, const std::vector<ReportColumn>& columns,
                     const std::vector<ReportRow>& rows, bool perObject) {
    const std::size_t paneCount = perObject ? 1 : kReportPaneCount;
    std::size_t flagged = 0;
    for (const ReportRow& row : rows) flagged += row.Flagged() ? 1 : 0;
    const std::string rowsWord = RowWordOf(perObject) + "s";
    page += std::string("<section><h2>")
                .append(perObject ? "Objects" : "Masks")
                .append(
                    "</h2><div class=\"controls\"><label><input type=\"checkbox\" "
                    "id=\"only-flagged\"> Only flagged ")
                .append(rowsWord)
                .append(" (") +
            std::to_string(flagged) +
            ")</label><span>Click a column's head to sort by it; click a picture for its full "
            "size.</span></div><table class=\"masks\" id=\"masks\" style=\"--columns:" +
            GridColumns(paneCount, columns.size()) + "\">" + TableHeadHtml(columns, perObject) +
            "<tbody>\n";
    for (const ReportRow& row : rows) page += RowHtml(row, columns, paneCount);
    page += "</tbody></table></section>";
}

// About what the page will hold, so that it is laid out once: its pictures' names and
// thumbnails, and a row's cells, the style, script and charts besides.
std::size_t PageSizeHint(const std::vector<ReportRow>& rows) {
    // Generous for a row's markup and data cells, and for the page's fixed parts.
    constexpr std::size_t kRowMarkup = 2048, kFixedParts = 256 * 1024;
    std::size_t size = kFixedParts;
    for (const ReportRow& row : rows) {
        size += kRowMarkup + 2 * (row.Path.size() + row.ImageName.size());
        for (std::size_t pane = 0; pane < kReportPaneCount; ++pane) {
            size += row.Pictures[pane].size() + row.Thumbnails[pane].size();
        }
    }
    return size;
}

}  // namespace

std::vector<ReportColumn> ReportColumnsFor(const OutputFields& fields) {
    std::vector<ReportColumn> columns;
    for (const ResultField& field : ResultFields()) {
        if (field.Heading.empty() || !fields.Include(field.Group)) continue;
        columns.push_back({std::string(field.Heading), std::string(field.Unit)});
    }
    return columns;
}

bool ReportRow::Flagged() const {
    return Result != Outcome::Measured || !FlagsOf(*this).empty();
}

std::string PngDataUri(const std::string& pngBytes) {
    return kPngDataUriStart + Base64(pngBytes);
}

std::string UtcTimeText(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::string HtmlReportPage(const ReportHeader& header, const std::vector<ReportRow>& rows) {
    const std::vector<ReportColumn> columns = ColumnsOf(header, rows);
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        // Nothing but the page's own style and script and its pictures may load: a page built
        // from names nobody checked must not reach the network even if an escape were missed.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "img-src 'self' data:; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Korvane report</title><style>";
    page.reserve(PageSizeHint(rows));
    page += kReportStyle;
    page += "</style></head><body>";
    page += HeaderHtml(header, rows.size());
    page += ChartsHtml(columns, rows, RowWordOf(header.PerObject));
    page += OverviewsHtml(header.Overviews);
    AppendTableHtml(page, columns, rows, header.PerObject);
    page += "<script type=\"application/json\" id=\"report-data\">" + DataJson(columns, rows) +
            "</script><script>";
    page += kReportScript;
    page += "</script></body></html>\n";
    return page;
}

void WriteHtmlReport(const std::string& path, const ReportHeader& header,
                     const std::vector<ReportRow>& rows) {
    WriteFileAtomically(path, HtmlReportPage(header, rows));
}
