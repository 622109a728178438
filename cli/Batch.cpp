/*
 * Runs masks through the headless view and, for a batch, spreads them over worker threads while
 * results leave in input order. MeasureFile turns a run, a failed one included, into a FileResult.
 * RunBatch's workers call it, each with its own view, and park the results by index in a map from
 * which the calling thread takes the next one due. One mutex guards the map and the counters, and
 * one condition variable wakes both sides.
 */
#include "Batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "Exceptions.h"
#include "HeadlessRunView.h"
#include "Options.h"
#include "PanePicture.h"
#include "Run.h"

namespace {

// With folder "out", "a/m.bmp" gives out/m.initial.png, out/m.radial.png and out/m.point.png; a
// name that HasBmpExtension rejects keeps its extension. The throw ends up in MeasureFile's catch.
void WritePanes(const HeadlessRunView& view, const std::string& path, const std::string& folder) {
    const std::filesystem::path file = std::filesystem::path(path).filename();
    const std::string name = (HasBmpExtension(file) ? file.stem() : file).string();
    const char* const suffixes[] = {".initial.png", ".radial.png", ".point.png"};
    for (int pane = 0; pane < 3; ++pane) {
        const std::string target =
            (std::filesystem::path(folder) / (name + suffixes[pane])).string();
        if (!SaveCanvasAsPng(view.Panes[pane], target)) {
            throw Exception("Cannot write \"" + target + "\"");
        }
    }
}

FileResult Summarise(const std::string& path, const RunRecord& record,
                     const HeadlessRunView& view) {
    FileResult result;
    result.Path = path;
    result.Outcome = FileResult::Kind::Measured;
    result.LogLine = view.LogLines.empty() ? "" : view.LogLines.front();
    result.ImageName = record.ImageName;
    result.Area = record.ObjectCount;
    result.Perimeter = record.Perimeter;
    result.RadialMetric = record.RadialMetric;
    result.PointMetric = record.PointMetric;
    result.ShapeFactor = record.ShapeFactor;
    result.CentreX = record.CentreX;
    result.CentreY = record.CentreY;
    result.BoundaryCount = record.BoundaryCount;
    result.InnerRadius = record.InnerRadius;
    result.RadialCount = record.RadialCount;
    result.PointCount = record.PointCount;
    result.Width = record.Bitmap.Width();
    result.Height = record.Bitmap.Height();
    return result;
}

}  // namespace

FileResult MeasureFile(HeadlessRunView& view, const std::string& path,
                       const std::optional<std::string>& panesFolder) {
    view.SetMaskPath(path);
    // Outcome is Failed by default, so the catch below only has to add the text.
    FileResult failed;
    failed.Path = path;
    try {
        RunRecord record;
        if (ExecuteRun(view, record) == RunOutcome::NoObject) {
            failed.Outcome = FileResult::Kind::NoObject;
            failed.Text = view.Labels[0];
            return failed;
        }
        // Written before the summary, so a picture that cannot be written makes the whole mask
        // Failed, without its measures.
        if (panesFolder) WritePanes(view, path, *panesFolder);
        return Summarise(path, record, view);
    } catch (const std::exception& error) {
        failed.Text = ErrorReportText(error.what());
        return failed;
    }
}

void RunBatch(const std::vector<std::string>& files, int jobs,
              const std::optional<std::string>& panesFolder,
              const std::function<bool(const FileResult&)>& consume) {
    // The upper bound is at least 1 because clamp needs ordered bounds even for an empty list. 8
    // jobs for 3 files give 3 workers.
    const std::size_t workers =
        std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(files.size(), 1));
    // With 2 workers, files 0 to 7 may start before result 0 is consumed, so the map holds 8
    // results at most.
    const std::size_t aheadLimit = 4 * workers;

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::size_t, FileResult> finished;
    std::size_t nextToStart = 0;
    std::size_t nextToConsume = 0;
    bool stopping = false;

    auto work = [&] {
        HeadlessRunView view;
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return stopping || nextToStart >= files.size() ||
                           nextToStart < nextToConsume + aheadLimit;
                });
                if (stopping || nextToStart >= files.size()) return;
                index = nextToStart++;
            }
            FileResult result = MeasureFile(view, files[index], panesFolder);
            {
                std::lock_guard lock(mutex);
                finished.emplace(index, std::move(result));
            }
            changed.notify_all();
        }
    };
    // Declared after the state the workers refer to, so the threads are joined before that state
    // is destroyed.
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < workers; ++i) threads.emplace_back(work);

    while (nextToConsume < files.size()) {
        FileResult result;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return finished.count(nextToConsume) > 0; });
            result = std::move(finished.extract(nextToConsume).mapped());
        }
        // Called without the lock, so workers can store results meanwhile. The window moves on
        // only after it returns.
        const bool goOn = consume(result);
        {
            std::lock_guard lock(mutex);
            ++nextToConsume;
            stopping = !goOn;
        }
        // Wakes workers held back by the window, or lets them see the stop; a mask already being
        // measured is still finished.
        changed.notify_all();
        if (!goOn) break;
    }
}
