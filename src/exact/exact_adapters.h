// exact_adapters.h - between the run's types and the exact search: the run's
// settings as the search takes them, and its answer as a plan the report prints.
// The search itself (exact_plan.h) knows neither.
#pragma once

#include <cstdint>

#include "exact/exact_plan.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

// A run's settings as the exact search takes them: the plan's target (as the
// run set it), the tolerance, -+, -T, and the -A and -B counts when -S is
// given. -R, -P, -N, and -A or -B without -S only steer the random search.
ExactSettings exactSettingsOf(const RunOptions& options, int32_t targetSeconds);

// Puts a fitting exact plan into workPlan in the shape a search leaves a plan
// in, for the report to complete, check, arrange and print: the loaded tracks
// and target; trackCount the tracks planned (with -T the prefix, the tracks
// behind it cleared as a prefix pass clears them); side A, side B and the
// unrecorded list each ascending by track number (slot + 1), the unrecorded
// list naming every slot on neither side up to maxTracks, and the counts of
// the three within the tracks planned.
void fillTapePlan(const TapePlan& loadedPlan, const ExactPlan& exact, TapePlan& workPlan);
