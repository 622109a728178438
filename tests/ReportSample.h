#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HtmlReport.h"
#include "MaskFixtures.h"

// Reports of synthetic masks, marked by the real passes, for the browser test, the screenshot
// and the benchmark.

// One mask of a sample report: its file path, and either a mask to measure or the message or
// error the row shows instead; flags as the intake would set them.
struct SampleMask {
    std::string Path{};
    std::optional<Mask> Drawn{};
    ReportRow::Outcome Result = ReportRow::Outcome::Measured;
    std::string Message{};
    bool CutToPane = false;
    std::optional<int> Pieces{};
    std::optional<int> Holes{};
    std::string Kept{};
};

// A lobed blob like a lesion, centred at (cx, cy) with about `radius` pixels' radius; the seed
// chooses its lobes.
Mask LesionMask(int cx, int cy, double radius, unsigned seed, int width = 400, int height = 449);

// Measures each drawn mask on the panes, writes its three pictures and thumbnails beside the
// page at reportPath and returns the rows, in the order given.
std::vector<ReportRow> SampleRows(const std::string& reportPath,
                                  const std::vector<SampleMask>& masks);

// The header a batch of these rows would have.
ReportHeader SampleHeader(const std::vector<ReportRow>& rows, const std::string& commandLine);

// A varied batch of `count` masks: most measured, some cut to the pane, some with pieces or
// holes, one without an object and one that failed to load.
std::vector<SampleMask> VariedSampleMasks(int count);
