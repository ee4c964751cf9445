// exact_run.h - --exact and the advice after a failed search, as the user sees
// them: the exact plan put where the report prints it, and the notes on
// standard error when no plan fits or the exact search cannot decide.
#pragma once

#include "driver/invocation.h"
#include "optimiser/opt_outcome.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class Console;

// Plans `loadedPlan` (its target set) exactly into `workPlan`. Success with the
// best plan that fits; Failed, with every track unrecorded and the reason
// noted, when none fits or the exact search cannot decide.
OptOutcome planExactly(const Invocation& run, const TapePlan& loadedPlan, TapePlan& workPlan, Console& console);

// Before a sweep: false, with the smallest tolerance noted, when no plan can
// fit, so no seed can do better than fail. `mostSeconds` is the most a
// fitting plan records, or -1 when the exact search cannot tell.
bool anyPlanCanFit(const RunOptions& options, const TapePlan& loadedPlan, Console& console, int32_t& mostSeconds);

// After an ordinary run that failed (exit 1 or 2), when standard error is a
// terminal: one line on what the user can do.
void adviseAfterFailure(const RunOptions& options, const TapePlan& loadedPlan, Console& console);
