#pragma once

#include <span>
#include <string>
#include <string_view>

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
std::string JsonLine(const MaskResult& result);
