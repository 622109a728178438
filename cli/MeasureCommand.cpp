/*
 * Runs one batch from expanded inputs to exit status. The constructor expands the paths and groups
 * the inputs into sets, one per source and one for files named themselves. Run checks the output
 * targets, opens the outputs and lets workers call MeasureInput, while Arrive takes the results in
 * input order. Where a set may decide the object's class, Arrive holds rows back until DecideSet
 * has compared the votes; Consume then counts, warns and writes each row. The interruption thread
 * can enter through WriteHeldRows, so arriving_ guards the held rows.
 */
#include "MeasureCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <thread>

#include "AtomicFile.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "ImageObjectsRun.h"
#include "Limits.h"
#include "ObjectDoubt.h"
#include "OrderedWorkers.h"
#include "OutputTargets.h"
#include "PaneGeometry.h"
#include "PictureNames.h"
#include "ResultsLog.h"
#include "Signature.h"
#include "TextSafety.h"

namespace {

std::string Plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Measured, without measures and errors are shown even at zero, the other counts when they are
// not: 5 measured, 2 of them cut, and 1 error give "5 measured (2 cut to the pane), 0 without
// measures, 1 error".
std::string SummaryLine(const MeasureCommand::Tally& tally) {
    std::string line = std::to_string(tally.Measured) + " measured";
    if (tally.CutToPane) line += " (" + std::to_string(tally.CutToPane) + " cut to the pane)";
    line += ", " + std::to_string(tally.WithoutMeasures) + " without measures, " +
            Plural(tally.Errors, "error");
    if (tally.Photos) line += ", " + Plural(tally.Photos, "photo-like image") + " not measured";
    if (tally.Skipped) line += ", " + Plural(tally.Skipped, "file") + " skipped";
    if (tally.EdgeLeftOut) {
        line += ", " + Plural(tally.EdgeLeftOut, "object") + " left out at the edge";
    }
    return line;
}

Inputs PagedInputs(const BatchOptions& options) {
    Inputs inputs = ExpandPaths(options.Paths, options.Recursive);
    ExpandPages(inputs, options.Pages);
    return inputs;
}

}  // namespace

// The members are built from options_, not from the parameter, which has been moved from. In the
// class, options_ must therefore be declared before inputs_, and inputs_ before diagnostics_ and
// skippedIn_, which take their sizes from it.
MeasureCommand::MeasureCommand(BatchOptions options, const CommandConsole& console)
    : options_(std::move(options)),
      console_(console),
      inputs_(PagedInputs(options_)),
      output_(console.Out, console.OutFile),
      diagnostics_(inputs_.Files.size(), output_, console.Err, console.Interactive),
      skippedIn_(inputs_.Sources.size(), 0) {
    const BatchSettings& settings = options_.Settings;
    // A set has a say just where the image itself would choose the class: an object colour, a
    // threshold or a window given by the user, or labels measured one by one, leave nothing to
    // vote on.
    setDecides_ = settings.Object == ObjectSetting::Auto && !settings.Threshold &&
                  !settings.AsWindow && settings.Objects != ObjectsOfImage::EachLabel;
    // One page among the inputs gives every row the page column, so that all rows have the same
    // columns.
    hasPages_ = std::any_of(inputs_.Files.begin(), inputs_.Files.end(),
                            [](const MaskInput& input) { return input.Page != 0; });
    // One more slot than there are sources, for the files named themselves. Later inputs overwrite
    // earlier ones, which leaves each set's last index. A source without files keeps 0, which does
    // no harm: Arrive looks up the set of an input that has arrived.
    lastOfSet_.assign(inputs_.Sources.size() + 1, 0);
    for (std::size_t i = 0; i < inputs_.Files.size(); ++i) lastOfSet_[SetOf(i)] = i;
    votes_.resize(lastOfSet_.size());
    setDecided_.assign(lastOfSet_.size(), false);
    // The log format shows neither pieces nor holes; the other outputs do, and so do the
    // options that change the pieces.
    options_.Settings.Measure.CountPiecesAndHoles =
        options_.Format->Name != "log" || options_.ReportPage.has_value() ||
        options_.Settings.Measure.Largest || options_.Settings.Measure.FillHoles;
}

// Returns 2 when the output targets conflict, before anything is written; 1 when a folder, a
// picture sync or the report cannot be started; otherwise status_, which later failures set to 1
// while the batch goes on.
int MeasureCommand::Run() {
    const std::string conflict = OutputTargetConflict(options_, FilesRead(), Pages());
    if (!conflict.empty()) {
        diagnostics_.Say(conflict + " (try 'korvane-measure --help')");
        return 2;
    }
    if (console_.Interactive) {
        // Must come before RunBatch starts its workers, since threads inherit the blocked signals
        // from the thread that creates them.
        written_ = &WatchForInterruption(inputs_.Files.size(), options_.LogFile,
                                         options_.ReportPage, options_.PanesFolder);
        if (setDecides_) written_->Held = this;
    }
    // The report does not exist yet, so these warnings reach the diagnostics alone; the page gets
    // the same entries through AddUnlisted once it has started.
    for (const auto& [folder, reason] : inputs_.Errors) WarnAbout(folder, reason);
    if (!inputs_.Errors.empty()) status_ = 1;
    // Each is an error of the batch, though it has no row.
    tally_.Errors += inputs_.Errors.size();
    // The folder has to exist before StartPictureSync opens its sync on it.
    if (options_.PanesFolder && !CreatePanesFolder()) return 1;
    std::optional<FileSystemSync> picturesOnDisk;
    if (options_.PanesFolder && !StartPictureSync(picturesOnDisk)) return 1;
    if (options_.PanesFolder) pictureNames_ = UniquePictureNames(Names(), Pages());

    const bool perObject = PerObject();
    const OutputFields fields{
        options_.Settings.Measure.Descriptors || options_.Settings.Measure.PixelSizeMm,
        options_.Settings.Measure.PixelSizeMm.has_value(), perObject, hasPages_};
    // One image's objects are spread over the workers when there is one image; with many,
    // the images are.
    objectWorkers_ = inputs_.Files.size() == 1 ? Workers() : 1;
    if (options_.ReportPage && !StartReport(fields)) return 1;
    if (report_) {
        for (const auto& [folder, reason] : inputs_.Errors) {
            report_->AddUnlisted(PrintableLine(folder) + ": " + reason);
        }
    }
    if (options_.SummaryFile) summary_.emplace(fields.Millimetres, fields.Pages);
    output_.Write(options_.Format->Header(fields));
    // The first function runs in the workers, the second takes the results. Arrive and Consume
    // find a result's input by counting, so results must come in input order.
    RunBatch(
        inputs_.Files.size(), Workers(),
        [&](std::size_t i) { return MeasureInput(i, options_.Settings); },
        [&](MaskResult& result) { return Arrive(result); });
    written_->Held = nullptr;  // every row has left
    diagnostics_.EndProgress();
    // RunBatch has returned, so every picture this batch writes has been handed over before the
    // sync finishes.
    if (picturesOnDisk) FinishPictureSync(*picturesOnDisk);
    if (reportPicturesOnDisk_) FinishPictureSync(*reportPicturesOnDisk_);

    // Known only now, because the workers find out which files are no images. The skipped files
    // must be added to the tally before SummaryLine and SetCounts read it.
    for (std::size_t folder = 0; folder < inputs_.Sources.size(); ++folder) {
        const std::string line =
            SkippedLine(PrintableLine(inputs_.Sources[folder]), skippedIn_[folder],
                        inputs_.SubfoldersIn[folder], inputs_.RevisitedIn[folder]);
        if (!line.empty()) Warn(line);
        tally_.Skipped += skippedIn_[folder];
    }
    if (summary_) WriteSummary();
    // A folder holding nothing but photos ends with 1 too, although none of its files is an error.
    if (tally_.Measured == 0) status_ = 1;  // nothing measurable at all
    diagnostics_.Say(SummaryLine(tally_));
    if (report_) {
        report_->SetCounts(tally_);
        FinishReport();
    }
    if (!output_.Finish()) {
        diagnostics_.Say("standard output: " + output_.Failure());
        status_ = 1;
    }
    return status_;
}

std::vector<std::string> MeasureCommand::Names() const {
    std::vector<std::string> names;
    for (const MaskInput& input : inputs_.Files) names.push_back(input.Name);
    return names;
}

std::vector<std::size_t> MeasureCommand::Pages() const {
    std::vector<std::size_t> pages;
    for (const MaskInput& input : inputs_.Files) pages.push_back(input.Page);
    return pages;
}

std::vector<std::string> MeasureCommand::FilesRead() const {
    std::vector<std::string> files;
    for (const MaskInput& input : inputs_.Files) {
        // A member of an archive is read from the archive, so that is the path an output must not
        // collide with; it is repeated for each member, which keeps this list in step with
        // Pages().
        files.push_back(input.Archive.empty() ? input.Name : input.Archive);
    }
    return files;
}

int MeasureCommand::Workers() const {
    // hardware_concurrency may return 0 when the number is unknown; one worker is the least.
    return options_.Jobs > 0 ? options_.Jobs
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

bool MeasureCommand::CreatePanesFolder() {
    std::error_code error;
    std::filesystem::create_directories(*options_.PanesFolder, error);
    if (!error) return true;
    diagnostics_.About(*options_.PanesFolder, SystemErrorText(error.value()));
    return false;
}

bool MeasureCommand::StartReport(const OutputFields& fields) {
    try {
        report_.emplace(*options_.ReportPage, options_.CommandLine, fields);
        report_->Start();
        // The sync needs a folder: "out/report.html" gives "out", while a bare "report.html" has
        // an empty parent and gives ".".
        reportPicturesOnDisk_.emplace(
            std::filesystem::path(*options_.ReportPage).parent_path().empty()
                ? std::string(".")
                : std::filesystem::path(*options_.ReportPage).parent_path().string());
        return true;
    } catch (const Exception& error) {
        diagnostics_.Say(error.what());
        return false;
    }
}

void MeasureCommand::FinishReport() {
    try {
        report_->Finish();
        // Set after Finish has returned without throwing, so an interruption before that reports
        // the page as not written.
        written_->PageWritten = true;
    } catch (const Exception& error) {
        diagnostics_.Say(error.what());
        status_ = 1;
    }
}

void MeasureCommand::Warn(const std::string& text) {
    if (written_->Interrupting) return;
    diagnostics_.Say(text);
    if (report_) report_->Warn(text);
}

void MeasureCommand::WarnAbout(const std::string& path, const std::string& text) {
    diagnostics_.About(path, text);
    if (report_) report_->Warn(PrintableLine(path) + ": " + text);
}

bool MeasureCommand::StartPictureSync(std::optional<FileSystemSync>& sync) {
    try {
        sync.emplace(*options_.PanesFolder);
        return true;
    } catch (const Exception& error) {
        diagnostics_.Say(error.what());
        return false;
    }
}

void MeasureCommand::FinishPictureSync(FileSystemSync& sync) {
    try {
        sync.Finish();
    } catch (const Exception& error) {
        diagnostics_.Say(error.what());
        status_ = 1;
    }
}

// Runs in worker threads, in the first pass and again from DecideSet. The page fields are set
// here, after MeasureInputRows, so that a result for a mask that ran out of memory carries them as
// well.
MaskResult MeasureCommand::MeasureInput(std::size_t i, const BatchSettings& settings) {
    MaskResult result = MeasureInputRows(i, settings);
    result.Page = inputs_.Files[i].Page;
    result.PageColumn = hasPages_;
    for (MaskResult& object : result.Objects) object.PageColumn = result.PageColumn;
    return result;
}

MaskResult MeasureCommand::MeasureInputRows(std::size_t i, const BatchSettings& settings) {
    // Out of memory here, in a worker, would end the whole batch: one mask fails.
    try {
        if (PerObject()) {
            // Targets are asked for by input index alone, so a mask that DecideSet measures again
            // asks for the same pictures as the first time.
            ObjectPictureTargets targets =
                report_ ? report_->ObjectTargetsFor(i) : ObjectPictureTargets{};
            if (options_.PanesFolder) {
                targets.PanesStem = ObjectPicturesStem(*options_.PanesFolder, pictureNames_[i]);
            }
            return MeasureImageObjects(inputs_.Files[i], settings, objectWorkers_, targets);
        }
        PictureTargets targets = report_ ? report_->TargetsFor(i) : PictureTargets{};
        if (options_.PanesFolder) {
            targets.Panes = PanePicturesOf(*options_.PanesFolder, pictureNames_[i]);
        }
        return MeasureMaskFile(inputs_.Files[i], settings, targets);
    } catch (const std::bad_alloc&) {
        return OutOfMemoryResult(inputs_.Files[i].Name);
    }
}

// Takes one result and lets go every row at the front whose set is decided. If folder A gives
// inputs 0, 1 and 3 and an archive in it gives input 2, the archive's set is decided at 2, but its
// row waits behind input 0; input 3 decides A's set and all four rows leave in order.
bool MeasureCommand::Arrive(MaskResult& result) {
    diagnostics_.Advance();
    if (!setDecides_) return Consume(result, {});
    const std::lock_guard<std::mutex> arriving(arriving_);
    const std::size_t index = arrived_++;
    const std::size_t set = SetOf(index);
    // The vote is counted before the result is moved into held_ on the next line.
    votes_[set].Count(result);
    held_.push_back({std::move(result), {}});
    if (index == lastOfSet_[set]) DecideSet(set);
    // held_[k] is the result of input consumed_ + k throughout. Consume advances consumed_ by one
    // for each row popped here; changing one without the other would tie rows to the wrong inputs.
    while (!held_.empty() && setDecided_[SetOf(consumed_)]) {
        const HeldRow next = std::move(held_.front());
        held_.pop_front();
        if (!Consume(next.Result, next.SetWarning)) return false;
    }
    return true;
}

std::size_t MeasureCommand::SetOf(std::size_t index) const {
    // Files named themselves have -1 and form set 0; source 0 becomes set 1.
    return static_cast<std::size_t>(inputs_.FolderOf[index] + 1);
}

void MeasureCommand::DecideSet(std::size_t set) {
    setDecided_[set] = true;
    // Each mask's class as the other masks of its set decide it: first the masks that chose
    // clearly, each by the others' votes; then the masks that could not choose, by the votes
    // that stand (a mask the others overruled votes no more). The masks whose own rule chose
    // the other class are measured again, not kept: no set's planes are held, and the pictures
    // written are of the object measured.
    struct Again {
        std::size_t Held;
        SetColourVote Others;
    };
    std::vector<Again> again;
    // The first pass judges each mask by votes_[set], which stays unchanged, and takes overruled
    // masks out of this copy. The outcome therefore does not depend on the order of the masks, and
    // the copy is final when the second pass reads it.
    SetColourVote standing = votes_[set];
    for (std::size_t k = 0; k < held_.size(); ++k) {
        const MaskResult& result = held_[k].Result;
        // Rows of other sets may be held in between, so each row's set is checked.
        if (SetOf(consumed_ + k) != set || !ClassChosenByTheImage(result)) continue;
        if (result.ObjectUncertain) continue;
        const SetColourVote others = votes_[set].Without(result);
        const std::string colour = others.Colour();
        // An empty colour means the others give no answer, and the mask's own choice stands.
        if (!colour.empty() && result.Object != colour) {
            again.push_back({k, others});
            standing = standing.Without(result);
        }
    }
    for (std::size_t k = 0; k < held_.size(); ++k) {
        HeldRow& row = held_[k];
        if (SetOf(consumed_ + k) != set || !ClassChosenByTheImage(row.Result)) continue;
        const std::string colour = standing.Colour();
        if (!row.Result.ObjectUncertain || colour.empty()) continue;
        if (row.Result.Object != colour) {
            again.push_back({k, standing});
        } else {
            // The mask already has the class the set decides, so it is marked without being
            // measured again.
            MarkFromSet(row, standing, set);
        }
    }
    // Measured again in input order, so that each result finds its row.
    std::sort(again.begin(), again.end(),
              [](const Again& a, const Again& b) { return a.Held < b.Held; });
    std::array<BatchSettings, 2> settings = {options_.Settings, options_.Settings};
    settings[0].ColourOfSet = ObjectSetting::Black;
    settings[1].ColourOfSet = ObjectSetting::White;
    std::size_t next = 0;
    RunBatch(
        again.size(), Workers(),
        [&](std::size_t j) {
            // A mask is here because its class differs from the set's, so the other one is wanted:
            // "black" takes settings[1], white. held_ must not grow or shrink while this runs, as
            // the workers index into it.
            const bool white = held_[again[j].Held].Result.Object == "black";
            return MeasureInput(consumed_ + again[j].Held, settings[white ? 1 : 0]);
        },
        [&](MaskResult& result) {
            HeldRow& row = held_[again[next].Held];
            row.Result = std::move(result);
            // The second measuring can end differently, for instance out of memory; such a result
            // replaces the row but is not marked.
            if (ClassChosenByTheImage(row.Result)) MarkFromSet(row, again[next].Others, set);
            ++next;
            return true;
        });
}

// Called once the row holds its final result, so the text describes the class measured. The
// warning is kept with the row and given by Consume, which keeps warnings in input order.
void MeasureCommand::MarkFromSet(HeldRow& row, const SetColourVote& others, std::size_t set) {
    row.Result.ObjectFromSet = true;
    for (MaskResult& object : row.Result.Objects) object.ObjectFromSet = true;
    row.SetWarning = SetDecidedText(row.Result, others, SetName(set));
}

std::string MeasureCommand::SetName(std::size_t set) const {
    return set == 0 ? std::string("the files named") : PrintableLine(inputs_.Sources[set - 1]);
}

bool MeasureCommand::Consume(const MaskResult& result, const std::string& setWarning) {
    // Advanced before any return, as skipped files take up an index too. From here on the current
    // input is consumed_ - 1.
    const int folder = inputs_.FolderOf[consumed_++];
    if (result.NotAMaskFile && folder >= 0) {
        // Folders hold notes, licences and the like: counted, not reported.
        ++skippedIn_[static_cast<std::size_t>(folder)];
        return true;
    }
    tally_.EdgeLeftOut += result.EdgeLeftOut;
    if (summary_) summaryRows_ += summary_->Row(result);
    if (!result.Objects.empty()) return ConsumeObjects(result, setWarning);
    CountAndWarn(result, folder >= 0, setWarning);
    // Rows keep the input's numbering: the workers named the pictures after it. Rows of
    // objects are numbered on instead.
    if (report_) report_->Add(PerObject() ? report_->RowCount() : consumed_ - 1, result);
    {
        // The block ends before the log is appended to, so standard output is not kept locked
        // meanwhile. A row that cannot be written returns first and gets no log line.
        const RowHold hold;
        if (!output_.Write(options_.Format->Row(result))) return false;
        ++written_->Reported;
    }
    if (result.Outcome == MaskResult::Kind::Measured && options_.LogFile) {
        return AppendToLog(result);
    }
    return true;
}

// Warnings are given once for the image, whereas each object counts as measured: an image with
// three objects adds 3 to the tally.
bool MeasureCommand::ConsumeObjects(const MaskResult& image, const std::string& setWarning) {
    if (!setWarning.empty()) WarnAbout(image.Path, setWarning);
    if (!image.Reason.empty()) {
        status_ = 1;  // no pixel size in the table
        WarnAbout(image.Path, image.Reason);
    }
    if (!image.PictureError.empty()) {
        Warn(image.PictureError);
        status_ = 1;
    }
    if (report_) {
        report_->AddObjects(consumed_ - 1, image, ObjectWordOf(options_.Settings.Objects));
    }
    for (const MaskResult& object : image.Objects) {
        ++tally_.Measured;
        if (!output_.Write(options_.Format->Row(object))) return false;
    }
    return true;
}

bool MeasureCommand::PerObject() const {
    return options_.Settings.Objects != ObjectsOfImage::One;
}

// Counts a result without object rows and decides whether it fails the batch. A photo found in a
// folder adds to Photos and leaves status_ alone; the same photo named itself adds to
// WithoutMeasures and sets status_ to 1.
void MeasureCommand::CountAndWarn(const MaskResult& result, bool foundInFolder,
                                  const std::string& setWarning) {
    // A photo beside the masks of a case folder is expected there: it has its row, but the
    // batch did what was asked.
    const bool expected = foundInFolder && result.Status == MaskStatus::NotAMask;
    switch (result.Outcome) {
        case MaskResult::Kind::Measured:
            ++tally_.Measured;
            break;
        case MaskResult::Kind::NoObject:
            ++(expected ? tally_.Photos : tally_.WithoutMeasures);
            break;
        case MaskResult::Kind::Failed:
            ++tally_.Errors;
            break;
    }
    if (result.Outcome != MaskResult::Kind::Measured && !expected) status_ = 1;
    if (result.ObjectFromSet) {
        // The set mended what the image could not tell: the row says so, and is no failure.
        WarnAbout(result.Path, setWarning);
    } else if (result.Outcome == MaskResult::Kind::Measured && result.ObjectUncertain) {
        status_ = 1;
        WarnAbout(result.Path, ObjectDoubtText(result.Doubt) + "; the " + result.Object +
                                   " ones were measured as the object (--object black or white "
                                   "decides)");
    }
    if (result.Outcome == MaskResult::Kind::Measured && !result.Reason.empty()) {
        status_ = 1;  // no pixel size in the table
        WarnAbout(result.Path, result.Reason);
    }
    if (result.Outcome != MaskResult::Kind::Measured && options_.Format->FailuresOnStandardError) {
        // Goes to the diagnostics directly, not through WarnAbout, so the report does not list as
        // a warning what its own entry for this result covers.
        diagnostics_.About(result.Path, result.Reason.empty() ? result.Text : result.Reason);
    }
    // Neither this warning nor the one about the edges changes status_: the mask was measured as
    // asked.
    if (result.CutToPane && result.Outcome == MaskResult::Kind::Measured) {
        ++tally_.CutToPane;
        WarnAbout(
            result.Path,
            std::to_string(result.Width) + " x " + std::to_string(result.Height) +
                " mask measured as far as it lies on the " + PaneSizeText() + " pane; leave out " +
                (options_.Settings.AsWindow ? "--as-window" : "--pane") + " to measure all of it");
    }
    // Where the set chose the class, its warning has said what there is to check; where the
    // image's pieces did, they have checked it.
    if (result.TouchesAllEdges && !result.ObjectFromSet && !result.ObjectByCorners) {
        WarnAbout(result.Path,
                  "the object touches all four edges of the image (inverted mask? see "
                  "--object)");
    }
    // The row and its measures stand even though a picture is missing; the exit status tells of
    // it.
    if (!result.PictureError.empty()) {
        Warn(result.PictureError);
        status_ = 1;
    }
}

void MeasureCommand::WriteHeldRows() {
    // Never let go: the process ends once the rows are flushed, and no row may follow them.
    arriving_.lock();
    for (std::size_t k = 0; k < held_.size(); ++k) {
        const MaskResult& result = held_[k].Result;
        // The same files Consume skips, here without counting, since no summary line follows an
        // interruption.
        if (result.NotAMaskFile && inputs_.FolderOf[consumed_ + k] >= 0) continue;
        {
            const RowHold hold;
            bool written = true;
            if (result.Objects.empty()) {
                written = output_.Write(options_.Format->Row(result));
            } else {
                for (const MaskResult& object : result.Objects) {
                    // After the first failed write the remaining objects are passed over, and the
                    // return below ends the output.
                    written = written && output_.Write(options_.Format->Row(object));
                }
            }
            if (!written) return;
            ++written_->Reported;
        }
        if (result.Outcome == MaskResult::Kind::Measured && options_.LogFile &&
            !AppendToLog(result)) {
            return;
        }
    }
}

void MeasureCommand::WriteSummary() {
    try {
        // Written in one go from the rows Consume gathered, after the batch; an interruption
        // before this point leaves no summary file of this run.
        WriteFileAtomically(*options_.SummaryFile, summary_->Header() + summaryRows_);
    } catch (const Exception& error) {
        diagnostics_.Say(error.what());
        status_ = 1;
    }
}

// A false return travels through Consume and Arrive to RunBatch. The interruption thread takes the
// same mutex for good after WriteHeldRows, which itself comes through here: taking it earlier
// would make that thread wait for itself.
bool MeasureCommand::AppendToLog(const MaskResult& result) {
    try {
        const std::lock_guard<std::mutex> hold(written_->Appending);
        AppendResultsLine(*options_.LogFile, result.LogLine);
        // Reached when the append did not throw, so failed lines are not counted.
        ++written_->Logged;
        return true;
    } catch (const EInOutError& error) {
        diagnostics_.About(*options_.LogFile,
                           error.what() + std::string(": ") + SystemErrorText(error.Code));
    } catch (const Exception& error) {
        diagnostics_.About(*options_.LogFile, error.what());
    }
    status_ = 1;
    return false;
}
