#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Console.h"
#include "Inputs.h"
#include "Interruption.h"
#include "Options.h"
#include "ReportWriter.h"

// Where korvane-measure writes, and how it behaves towards a user.
struct CommandConsole {
    std::ostream& Out;  // the rows
    std::ostream& Err;  // warnings, errors and the summary line
    // The file under Out, closed at the end so that a failure on closing is reported too.
    std::FILE* OutFile = nullptr;
    // A program run by a user draws a progress bar on a terminal and ends cleanly on SIGINT and
    // SIGTERM; a command run inside another program (a test) does neither.
    bool Interactive = false;
};

// A whole korvane-measure batch: every input measured by the workers, the rows written in input
// order, the log, the panes and the report written, warnings and the summary line on the error
// stream.
class MeasureCommand {
  public:
    MeasureCommand(BatchOptions options, const CommandConsole& console);
    // The exit status: 0 when every mask was measured, 1 when any was not or a file could not
    // be written, 2 when the outputs would overwrite an input.
    int Run();

    // Counts for the summary line that ends every batch, which the report shows too.
    using Tally = ReportCounts;

  private:
    std::vector<std::string> Names() const;
    // The files the masks are read from: an archive's path stands for each of its members.
    std::vector<std::string> FilesRead() const;
    // -j is checked against the machine's limit when the command line is read.
    int Workers() const;
    bool CreatePanesFolder();
    bool StartReport(const OutputFields& fields);
    void FinishReport();
    // A line on standard error that the report's header shows too.
    void Warn(const std::string& text);
    void WarnAbout(const std::string& path, const std::string& text);
    // Pictures are not synchronised one by one: one wait for the disk after the last.
    bool StartPictureSync(std::optional<FileSystemSync>& sync);
    void FinishPictureSync(FileSystemSync& sync);
    bool Consume(const MaskResult& result);
    // An image measured object by object: a row per object, each counted as measured.
    bool ConsumeObjects(const MaskResult& image);
    // Images are measured object by object (--labels, --each-piece).
    bool PerObject() const;
    void CountAndWarn(const MaskResult& result, bool foundInFolder);
    bool AppendToLog(const MaskResult& result);

    BatchOptions options_;
    CommandConsole console_;
    Inputs inputs_;
    StandardOutput output_;
    Diagnostics diagnostics_;
    Tally tally_;
    std::optional<ReportWriter> report_;
    std::optional<FileSystemSync> reportPicturesOnDisk_;
    std::size_t consumed_ = 0;
    // For the line an interruption leaves; a batch that does not watch for interruptions keeps
    // its own.
    BatchWritten unwatched_;
    BatchWritten* written_ = &unwatched_;
    std::vector<std::size_t> skippedIn_;  // per folder, files that are no mask files
    int status_ = 0;
};
