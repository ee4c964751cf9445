// exact_run.h - --exact and the advice after a search, as the user sees
// them: the exact plan put where the report prints it, and the notes on
// standard error when no plan fits or the exact search cannot decide.
#pragma once

#include <vector>

#include "driver/invocation.h"
#include "optimiser/opt_outcome.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class Console;

// Plans `loadedPlan` (its target set) exactly into `workPlan`. Success with the
// best plan that fits; Failed, with every track unrecorded and the reason
// noted, when none fits or the exact search cannot decide.
OptOutcome planExactly(const Invocation& run, const TapePlan& loadedPlan, TapePlan& workPlan, Console& console);

// --exact --albums-whole: the same with each album (albums[slot] its group)
// one unit, cut where it is longer than a side; the plan that records the
// most, albums as units, put back as tracks. -S and -T are not taken (noted).
OptOutcome planAlbumsExactly(const Invocation& run, const TapePlan& loadedPlan, const std::vector<int>& albums,
                             TapePlan& workPlan, Console& console);

// Before a sweep: false, with the smallest tolerance noted, when no plan can
// fit, so no seed can do better than fail. `mostSeconds` is the most a
// fitting plan records, or -1 when the exact search cannot tell.
bool anyPlanCanFit(const RunOptions& options, const TapePlan& loadedPlan, Console& console, int32_t& mostSeconds);

// After an ordinary run that failed (exit 1 or 2), when standard error is a
// terminal: one line on what the user can do.
void adviseAfterFailure(const RunOptions& options, const TapePlan& loadedPlan, Console& console);

// After -N (split by count): a note for each side that ends past the window.
void noteSplitOverWindow(const RunOptions& options, const TapePlan& plan, Console& console);

// True when `plan` records every track with sides plainly lopsided, while
// sides near half the total each (`halfSeconds`, what the target 0 plans
// for) also record every track.
bool balancedSidesExist(const RunOptions& options, const TapePlan& loadedPlan, const TapePlan& plan,
                        int32_t& halfSeconds);

// After a plan that succeeded, when standard error is a terminal: balanced
// sides exist, and how to get them.
void adviseOnLopsidedPlan(const RunOptions& options, const TapePlan& loadedPlan, const TapePlan& plan,
                          Console& console);
