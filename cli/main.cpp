#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "Batch.h"
#include "Exceptions.h"
#include "Formats.h"
#include "Options.h"
#include "Progress.h"
#include "ResultsLog.h"

namespace {

constexpr const char* kProgram = "korvane-measure";

int MeasureAll(const BatchOptions& options) {
    const std::vector<std::string> files = ExpandPaths(options.Paths);
    if (options.PanesFolder) {
        std::error_code error;
        std::filesystem::create_directories(*options.PanesFolder, error);
    }
    const int jobs = options.Jobs > 0
                         ? options.Jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    if (options.Format == OutputFormat::Csv) std::fputs(CsvHeader().c_str(), stdout);
    int status = 0;
    Progress progress(files.size());
    RunBatch(files, jobs, options.PanesFolder, [&](const FileResult& result) {
        progress.Advance();
        const bool measured = result.Outcome == FileResult::Kind::Measured;
        if (!measured) status = 1;
        std::string out;
        switch (options.Format) {
            case OutputFormat::Json:
                out = JsonLine(result);
                break;
            case OutputFormat::Csv:
                if (measured) out = CsvRow(result);
                break;
            case OutputFormat::Log:
                if (measured) out = LogOutputLine(result);
                break;
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (!measured && options.Format != OutputFormat::Json) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s\n", result.Path.c_str(), result.Text.c_str());
        }
        if (measured && options.LogFile) {
            try {
                AppendResultsLine(*options.LogFile, result.LogLine);
            } catch (const Exception& error) {
                std::fflush(stdout);
                std::fprintf(stderr, "%s: %s: %s\n", kProgram, options.LogFile->c_str(),
                             ErrorReportText(error.what()).c_str());
                status = 1;
                return false;
            }
        }
        return true;
    });
    std::fflush(stdout);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    BatchOptions options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s (try '%s --help')\n", kProgram, error.Text.c_str(), kProgram);
        return 2;
    }
    if (options.Help) {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("%s 2.1\n", kProgram);
        return 0;
    }
    return MeasureAll(options);
}
