#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MaskResult.h"
#include "ResultFields.h"

// The batch tool's output formats, one table: adding a format is one row here.
struct OutputFormat {
    std::string_view Name;
    std::string_view Summary;  // one line for --help
    // Written once before the first row.
    std::string (*Header)(const OutputFields& fields);
    // A mask's output on standard output; empty when the format shows nothing for it.
    std::string (*Row)(const MaskResult& result);
    // Masks without measures are told on standard error as "PATH: TEXT" (the format has no
    // place for them).
    bool FailuresOnStandardError;
};

std::span<const OutputFormat> OutputFormats();
// Nothing when no format has the name.
const OutputFormat* FindOutputFormat(std::string_view name);

// The formats' rows, for tests and the report.
std::string LogOutputLine(const MaskResult& result);
std::string CsvHeader(const OutputFields& fields = {});
std::string CsvRow(const MaskResult& result);
// A text as a CSV cell: valid UTF-8, a leading ' where a spreadsheet would see a formula, and
// quoted where it holds a comma, a quote or a line end.
std::string CsvField(const std::string& raw);
// The shortest text that reads back as the same double: 31.2, not 31.199999999999999.
std::string ShortestText(double value);
std::string JsonLine(const MaskResult& result);

// One field of a JSON row: its key, and its value as JSON writes it (a whole double below 2^53
// as an integer; a double that is not finite is written null).
struct JsonField {
    std::string_view Name;
    FieldValue Value;
};

// The fields of a result's JSON row in their order: what JsonLine writes, and what the Python
// module hands over as a dict without writing any text.
std::vector<JsonField> JsonFields(const MaskResult& result);

// A text as a JSON row gives it back once read: a byte sequence that is not UTF-8 replaced as
// the JSON writer replaces it.
std::string JsonReadsBack(const std::string& text);
