/*
 * Finds each row's object runs once and shares them among the moment sums, the piece tally and the
 * run table.
 */
#include "PlaneSweep.h"

#include <vector>

#include "PlaneRuns.h"

PlaneSweep SweepPlane(const ObjectPlane& plane) {
    PlaneSweep sweep;
    sweep.Runs.Reserve(plane.Height());
    PieceTally pieces;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, runs);
        AddRowMoments(sweep.Sums, y, runs);
        // Rows without runs go in too, because the tally compares each row with the one fed
        // before.
        pieces.AddRow(y, runs);
        sweep.Runs.AddRow(runs);
    }
    sweep.Counts = pieces.Counts();
    return sweep;
}
