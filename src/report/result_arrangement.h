// result_arrangement.h - bringing the optimised plan into its printed shape:
// the tracks a prefix pass left out become unrecorded, the plan is checked, and
// each list is renumbered into entry order, with the sides exchanged when
// side B would start with an earlier-registered track.
#pragma once

#include <array>
#include <cstdint>

#include "optimiser/opt_outcome.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class Console;

void completePlan(const TapePlan& loadedPlan, TapePlan& workPlan);

// 0 when every loaded track stands exactly once on the three lists; otherwise
// prints "Program error!" with the code (1 to 6) and returns that code.
int16_t checkConsistency(Console& console, const TapePlan& loadedPlan, const TapePlan& workPlan);

void arrangePlan(const RunOptions& options, const TapePlan& loadedPlan, TapePlan& workPlan, OptOutcome outcome);

// Stable ascending insertion sort from the right end; keys[n] takes the sentinel,
// so keys must hold n + 1 entries. The paired form moves items along with keys.
using SortKeys = std::array<int16_t, maxTracks + 1>;
void sortKeys(int16_t n, SortKeys& keys);
void sortKeysPaired(int16_t n, SortKeys& keys, TrackList& items);
