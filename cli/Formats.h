#pragma once

#include <string>

#include "Batch.h"

// A measured mask's results-log line with a plain LF line end, for standard output.
std::string LogOutputLine(const FileResult& result);

std::string CsvHeader();
// A measured mask's CSV row, numbers written as in the log line, fields quoted by RFC 4180.
std::string CsvRow(const FileResult& result);

// Any mask's JSON line: its measures, or its message, or its error.
std::string JsonLine(const FileResult& result);
