#pragma once

#include "Moments.h"
#include "ObjectPlane.h"
#include "Pieces.h"
#include "RunTable.h"

// What one pass over the object runs of a plane gathers: the moment sums, the pieces and holes
// (from the pieces and the Euler number), and the runs kept for the steps that read them again.
// A caller that checks pieces and holes and then describes the same plane sweeps it once.
struct PlaneSweep {
    MomentSums Sums;
    PiecesAndHoles Counts;
    RunTable Runs;
};

PlaneSweep SweepPlane(const ObjectPlane& plane);
