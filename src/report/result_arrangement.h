// result_arrangement.h - bringing the optimised plan into its printed shape:
// the tracks a prefix pass left out become unrecorded, the plan is checked, and
// each list is renumbered into entry order, with the sides exchanged when
// side B would start with an earlier-registered track. The arranged plan is a
// value of its own, which the report prints and the files made from the plan read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "optimiser/opt_outcome.h"
#include "tracklist/plan_origin.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_pins.h"

// The plan as the report shows it, and what it came from.
struct ArrangedPlan {
  TapePlan plan{};
  OptOutcome outcome = OptOutcome::Success;
  PlanOrigin origin{};
  // 0, or the consistency check's code (1 to 6): the plan is then as the
  // planner left it, completed but not arranged, and must not be shown.
  int16_t programError = 0;
};

// Completes, checks and arranges a copy of `workPlan`; `workPlan` itself is
// left as the planner made it.
ArrangedPlan arrangeResult(const RunOptions& options, const TapePlan& loadedPlan, const TapePlan& workPlan,
                           OptOutcome outcome, PlanOrigin origin);

// A plan of pins (one per entry position): the sides as pinned (never
// exchanged), and within each the opener first, the closer last, the rest in
// the list's order. Nothing without pins.
void arrangePinnedSides(const std::vector<TrackPin>& pins, ArrangedPlan& arranged);

void completePlan(const TapePlan& loadedPlan, TapePlan& workPlan);

// 0 when every loaded track stands exactly once on the three lists; otherwise
// the code (1 to 6) that "Program error!" shows.
int16_t checkConsistency(const TapePlan& loadedPlan, const TapePlan& workPlan);

void arrangePlan(const RunOptions& options, const TapePlan& loadedPlan, TapePlan& workPlan, OptOutcome outcome);

// Stable ascending insertion sort from the right end; keys[n] takes the sentinel,
// so keys must hold n + 1 entries. The paired form moves items along with keys.
using SortKeys = std::array<int16_t, maxTracks + 1>;
void sortKeys(int16_t n, SortKeys& keys);
void sortKeysPaired(int16_t n, SortKeys& keys, TrackList& items);
