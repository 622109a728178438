#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "MaskResult.h"

// Measures items 0 to count - 1 with `jobs` workers and hands each result to `consume` on the
// calling thread, in input order; `consume` returns false to stop the batch. One worker runs on
// the calling thread alone. Workers stay a bounded distance ahead, so memory does not grow with
// the batch; a worker thread that cannot be started leaves the work to the others.
void RunBatch(std::size_t count, int jobs, const std::function<MaskResult(std::size_t)>& measure,
              const std::function<bool(MaskResult&)>& consume);

// The most workers worth starting on this machine: more only cost memory and switching.
int WorkerLimit();
