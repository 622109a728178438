/*
 * Gathers one row per image in memory and turns them into an HTML page at the end. The constructor
 * fixes the page's path, its pictures folder and the header; Start makes that folder, which has to
 * exist before pictures are written to the paths TargetsFor gives. Add then converts each result
 * into a row, and Finish passes header and rows on together, so the page is not written before
 * that.
 */
#include "ReportWriter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <variant>

#include "Exceptions.h"
#include "FileSystem.h"
#include "KorvaneVersion.h"
#include "NumberText.h"

namespace {

// Up to three decimals, trailing zeros dropped: a table cell, not a record (JSON and CSV keep
// every digit).
std::string CellText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string cell = text;
    // Zeros go only while the text still has a point: 1.500 becomes 1.5 and 10.000 becomes 10, not
    // 1. A value such as -0.0004 is printed as -0.000 and cut to -0, hence the check on return.
    while (cell.find('.') != std::string::npos && (cell.back() == '0' || cell.back() == '.')) {
        const bool point = cell.back() == '.';
        cell.pop_back();
        if (point) break;
    }
    return cell == "-0" ? "0" : cell;
}

// The cells of a measured row: each field the report shows that the row has.
std::vector<ReportValue> ReportValuesOf(const MaskResult& result) {
    std::vector<ReportValue> values;
    for (const ResultField& field : ResultFields()) {
        if (field.Heading.empty() || !RowHas(result, field.Group)) continue;
        const FieldValue value = field.Of(result);
        std::string heading(field.Heading);
        // Each cell carries the number and its text separately, so the text of a count comes from
        // the integer, not from the double. A value of any other type gets no cell.
        if (const auto* count = std::get_if<std::int64_t>(&value)) {
            values.push_back({heading, static_cast<double>(*count), IntegerText(*count, 0)});
        } else if (const auto* real = std::get_if<double>(&value)) {
            values.push_back({heading, *real,
                              field.Kind == FieldKind::Rounded
                                  ? RealText(*real, 0, field.ReportDecimals)
                                  : CellText(*real)});
        }
    }
    return values;
}

}  // namespace

std::string CommandLineText(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        // An empty argument counts as not plain, so it shows up as '' instead of vanishing from
        // the line.
        const bool plain =
            !argument.empty() && argument.find_first_not_of(
                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS"
                                     "TUVWXYZ0123456789-_./=:,+@%") == std::string::npos;
        if (plain) {
            line += argument;
            continue;
        }
        line += '\'';
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped one and reopens it: it's becomes 'it'\''s'.
        for (char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

// The folder's name is taken from the member, since the parameter has been moved from; pagePath_
// must therefore stay declared before filesFolder_.
ReportWriter::ReportWriter(std::string pagePath, std::string commandLine,
                           const OutputFields& fields)
    : pagePath_(std::move(pagePath)), filesFolder_(ReportFilesFolderName(pagePath_)) {
    header_.CommandLine = std::move(commandLine);
    header_.Version = kKorvaneVersion;
    header_.Created = UtcTimeText(std::chrono::system_clock::now());
    header_.Columns = ReportColumnsFor(fields);
    header_.PerObject = fields.Objects;
}

void ReportWriter::Start() const {
    const std::string folder = ReportFileOnDisk(pagePath_, filesFolder_);
    std::error_code error;
    // A folder left by an earlier run is no error here.
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw Exception("Cannot write \"" + folder + "\": " + SystemErrorText(error.value()));
    }
}

PictureTargets ReportWriter::TargetsFor(std::size_t index) const {
    // Numbers start at 1 while index starts at 0. Add derives the same paths from the same index,
    // so both must change together or the page's links miss the files.
    const ReportPicturePaths paths = ReportPicturePathsFor(filesFolder_, index + 1);
    PictureTargets targets;
    for (std::size_t pane = 0; pane < kReportPaneCount; ++pane) {
        targets.ReportPanes[pane] = ReportFileOnDisk(pagePath_, paths.Full[pane]);
    }
    targets.Thumbnails = true;
    return targets;
}

void ReportWriter::Add(std::size_t index, const MaskResult& result) {
    ReportRow row;
    row.Index = index + 1;
    row.Path = result.Path;
    row.ImageName = result.ImageName.empty()
                        ? std::filesystem::path(result.Path).filename().string()
                        : result.ImageName;
    // The pages of a stack share the file's name.
    if (result.Page != 0) row.ImageName += " (page " + std::to_string(result.Page) + ")";
    row.Result = result.Outcome;
    // The reason wins where there is one; the text is the fallback.
    row.Message = result.Reason.empty() ? result.Text : result.Reason;
    if (row.Result == ReportRow::Outcome::Measured) {
        row.Values = ReportValuesOf(result);
        row.CutToPane = result.CutToPane;
        row.TouchesEdge = result.TouchesEdge;
        row.TouchesAllEdges = result.TouchesAllEdges;
        row.ObjectUncertain = result.ObjectUncertain;
        row.Pieces = static_cast<int>(result.Pieces);
        row.Holes = static_cast<int>(result.Holes);
        row.Kept = result.Kept;
        // Without a thumbnail, or after a picture error, the row keeps its values but links to no
        // pictures.
        if (result.ThumbnailWidth > 0 && result.PictureError.empty()) {
            const ReportPicturePaths paths = ReportPicturePathsFor(filesFolder_, row.Index);
            row.Pictures = paths.Full;
            // In the page: one file for every thumbnail of the batch instead of one each.
            for (std::size_t pane = 0; pane < kReportPaneCount; ++pane) {
                row.Thumbnails[pane] = PngDataUri(result.Thumbnails[pane]);
            }
            row.ThumbnailPixels = {result.ThumbnailWidth, result.ThumbnailHeight};
        }
    }
    // Rows stay in the order of the Add calls; index sets a row's number, not its place.
    rows_.push_back(std::move(row));
}

void ReportWriter::Finish() {
    WriteHtmlReport(pagePath_, header_, rows_);
}
