#include "Options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

int ParseJobs(const std::string& text) {
    int jobs = 0;
    const bool digits =
        !text.empty() && text.size() < 6 &&
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    if (digits) jobs = std::stoi(text);
    if (jobs < 1) throw UsageError{"-j takes a whole number of workers, 1 or more"};
    return jobs;
}

OutputFormat ParseFormat(const std::string& text) {
    if (text == "log") return OutputFormat::Log;
    if (text == "csv") return OutputFormat::Csv;
    if (text == "json") return OutputFormat::Json;
    throw UsageError{"--format is one of log, csv, json"};
}

}  // namespace

bool HasBmpExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bmp";
}

BatchOptions ParseOptions(const std::vector<std::string>& arguments) {
    BatchOptions options;
    bool onlyPaths = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](const std::string& name) -> std::string {
            const std::string prefix = name + "=";
            if (argument.starts_with(prefix)) return argument.substr(prefix.size());
            if (i + 1 >= arguments.size()) throw UsageError{name + " needs a value"};
            return arguments[++i];
        };
        auto is = [&](const std::string& name) {
            return argument == name || argument.starts_with(name + "=");
        };
        if (onlyPaths || argument == "-" || !argument.starts_with("-")) {
            options.Paths.push_back(argument);
        } else if (argument == "--") {
            onlyPaths = true;
        } else if (argument == "-h" || argument == "--help") {
            options.Help = true;
        } else if (argument == "--version") {
            options.Version = true;
        } else if (is("--format")) {
            options.Format = ParseFormat(value("--format"));
        } else if (is("--log")) {
            options.LogFile = value("--log");
        } else if (is("--panes")) {
            options.PanesFolder = value("--panes");
        } else if (argument == "-j" || is("--jobs")) {
            options.Jobs = ParseJobs(value(argument == "-j" ? "-j" : "--jobs"));
        } else if (argument.starts_with("-j")) {
            options.Jobs = ParseJobs(argument.substr(2));
        } else {
            throw UsageError{"unknown option " + argument};
        }
    }
    if (options.Paths.empty() && !options.Help && !options.Version) {
        throw UsageError{"no mask given"};
    }
    return options;
}

std::vector<std::string> ExpandPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> inFolder;
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            if (HasBmpExtension(entry.path()) && !entry.is_directory(error)) {
                inFolder.push_back(entry.path().string());
            }
        }
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

const char* const kHelpText = R"(NAME
    korvane-measure - measure the shape of the dark object in 1-bit BMP masks

SYNOPSIS
    korvane-measure [OPTIONS] PATH...

DESCRIPTION
    Runs the Korvane window's measurement on each mask, without a window: the mask is
    drawn into three 400 x 449 panes and measured there, giving the same area, perimeter,
    RA metric, PA metric and shape factor, to the last digit. A PATH that is a folder
    stands for the .bmp files in it (any letter case), in name order. Results come out in
    the order of the input, whatever the number of workers.

OPTIONS
    --format log   Per measured mask, its results-log line (default).
    --format csv   A header, then one row per measured mask (RFC 4180 quoting).
    --format json  JSON Lines: one object per mask, with the measures and the
                   intermediate values, or a "message" or an "error".
    --log FILE     Also append each measured mask's line to FILE, exactly as the window
                   appends to data.txt (CR LF line ends; a line is written whole or not
                   at all). A failing log ends the batch with status 1.
    --panes DIR    Write each measured mask's three marked panes as PNG pictures:
                   NAME.initial.png, NAME.radial.png, NAME.point.png.
    -j N           Measure with N workers (default: one per core).
    -h, --help     Show this text.
    --version      Show the version.

    With log and csv, a mask without measures or with an error is reported on standard
    error as PATH: TEXT. A progress bar is shown on standard error when it is a terminal.

EXIT STATUS
    0  every mask was measured
    1  some mask had nothing to measure or an error, or the log could not be written
    2  wrong usage

EXAMPLES
    korvane-measure masks/ > results.txt
    korvane-measure --format csv -j 2 masks/*.bmp > results.csv
    korvane-measure --log data.txt --panes marked/ lesion01.bmp
)";
