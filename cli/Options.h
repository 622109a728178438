#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class OutputFormat { Log, Csv, Json };

struct BatchOptions {
    OutputFormat Format = OutputFormat::Log;
    std::optional<std::string> LogFile;      // --log: also append each measured line there
    std::optional<std::string> PanesFolder;  // --panes: write the three marked panes as PNG
    int Jobs = 0;                            // -j: 0 means one worker per core
    bool Help = false;
    bool Version = false;
    std::vector<std::string> Paths;
};

// Raised for wrong usage; the text is the one-line hint.
struct UsageError {
    std::string Text;
};

BatchOptions ParseOptions(const std::vector<std::string>& arguments);

// The files a batch measures: each file as given, each folder as the .bmp files in it (any
// letter case) in name order.
std::vector<std::string> ExpandPaths(const std::vector<std::string>& paths);

// The name ends in ".bmp", in any letter case.
bool HasBmpExtension(const std::filesystem::path& path);

extern const char* const kHelpText;
