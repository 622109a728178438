#pragma once

#include "MaskLoader.h"
#include "RunRecord.h"
#include "RunView.h"

enum class RunOutcome {
    Measured,  // all five measures shown and logged
    NoObject,  // nothing to measure: no mask the loader takes, or no object pixel
};

// One run, from clearing the display to the log line. Errors (an unreadable or invalid file, a
// log that cannot be written) are raised and end the run where they occur; the record is the
// caller's, so it is released however the run ends.
RunOutcome ExecuteRun(RunView& view, const MaskLoader& loader, RunRecord& record);
