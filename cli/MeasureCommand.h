#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Console.h"
#include "ImageSummary.h"
#include "Inputs.h"
#include "Interruption.h"
#include "Options.h"
#include "ReportWriter.h"
#include "SetPolarity.h"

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
class MeasureCommand : private HeldRows {
  public:
    MeasureCommand(BatchOptions options, const CommandConsole& console);
    // The exit status: 0 when every mask was measured, 1 when any was not or a file could not
    // be written, 2 when the outputs would overwrite an input.
    int Run();

    // Counts for the summary line that ends every batch, which the report shows too.
    using Tally = ReportCounts;

  private:
    std::vector<std::string> Names() const;
    // Each input's page of a multi-page TIFF (0 for a file of one page).
    std::vector<std::size_t> Pages() const;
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
    // One input measured with the settings given, its pictures written where the batch asks.
    MaskResult MeasureInput(std::size_t index, const BatchSettings& settings);
    MaskResult MeasureInputRows(std::size_t index, const BatchSettings& settings);
    // Each result as the workers hand it over, in input order: consumed at once, or, where
    // the set decides the object's class, held until its set's last mask is in.
    bool Arrive(MaskResult& result);
    // The index of the set an input belongs to: 0 for the files named, 1 + its source's index.
    std::size_t SetOf(std::size_t index) const;
    // Once a set's last mask is in: where its masks agree on a class, the masks held whose own
    // rule chose the other are measured again with the set's class, and those whose rule could
    // not choose are marked.
    void DecideSet(std::size_t set);
    // A row waiting for its set, and the warning it gets where the set chose its class.
    struct HeldRow {
        MaskResult Result;
        std::string SetWarning;
    };
    void MarkFromSet(HeldRow& row, const SetColourVote& others, std::size_t set);
    // "tree", or "the files named".
    std::string SetName(std::size_t set) const;
    // A row written, counted and warned about; `setWarning` names the set that chose its class.
    bool Consume(const MaskResult& result, const std::string& setWarning);
    // An image measured object by object: a row per object, each counted as measured.
    bool ConsumeObjects(const MaskResult& image, const std::string& setWarning);
    // Images are measured object by object (--labels, --each-piece).
    bool PerObject() const;
    void CountAndWarn(const MaskResult& result, bool foundInFolder, const std::string& setWarning);
    bool AppendToLog(const MaskResult& result);
    // The --summary table, whole, once every row is in.
    void WriteSummary();
    // On an interruption: the rows still waiting for their set, as their own rule measured them.
    void WriteHeldRows() override;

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
    std::vector<std::string> pictureNames_;
    int objectWorkers_ = 1;
    std::optional<ImageSummaryTable> summary_;
    std::string summaryRows_;  // a line per image consumed
    // The set rule: only with the automatic rule, which each image may get wrong alone. Rows
    // (not planes) wait until their set is decided; rows of decided sets leave in input order.
    bool setDecides_ = false;
    // A multi-page TIFF is among the inputs: the rows have a page column.
    bool hasPages_ = false;
    std::vector<std::size_t> lastOfSet_;
    std::vector<SetColourVote> votes_;
    std::vector<bool> setDecided_;
    std::deque<HeldRow> held_;  // the results from input consumed_ on
    // Held while results arrive: an interruption takes it, and keeps it, to write the rows held.
    std::mutex arriving_;
    std::size_t arrived_ = 0;
    int status_ = 0;
};
