#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BatchSettings.h"
#include "OutputFormats.h"
#include "StackPages.h"

struct BatchOptions {
    const OutputFormat* Format = nullptr;    // --format, csv by default
    std::optional<std::string> LogFile;      // --log: also append each measured line there
    std::optional<std::string> PanesFolder;  // --panes: write the three marked panes as PNG
    std::optional<std::string> ReportPage;   // --report: an HTML page of the batch
    std::optional<std::string> SummaryFile;  // --summary: a CSV row per image
    int Jobs = 0;                            // -j: 0 means one worker per core
    bool Recursive = false;                  // -r: enter subfolders
    std::optional<PageChoice> Pages;         // --pages: which pages of a multi-page TIFF
    BatchSettings Settings;
    std::vector<std::string> Paths;
    std::string CommandLine;  // as typed, for the report's header
};

// What the command line asks for: a batch, or a text to show and an exit status.
struct ParsedCommandLine {
    std::optional<BatchOptions> Batch;
    std::string Text;    // --help, --version, or the usage error's one-line hint
    int ExitStatus = 0;  // 0 for --help and --version, 2 for wrong usage
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
