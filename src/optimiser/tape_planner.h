// tape_planner.h - the optimiser's one entry for a whole run: the plan's target,
// then one optimisation, or with -T one per prefix of the track list until a
// prefix fits. Prints nothing and keeps no state of its own, so any number of
// plannings may run at once, each on its own objects.
#pragma once

#include "optimiser/optimisation_rounds.h"
#include "optimiser/random_generator.h"
#include "optimiser/search_context.h"
#include "platform/keyboard.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

// The plan's target: the target option when above 0, else half the total of all tracks.
void setPlanTarget(const RunOptions& options, TapePlan& plan);

// Plans `loadedPlan` (its target already set) into `workPlan`, which is left as
// the last pass made it. `state` starts afresh here, and keeps the seed the
// plan came from; `random` goes on from where it stands.
[[nodiscard]] OptOutcome planTape(const RunOptions& options, const TapePlan& loadedPlan, RandomGenerator& random,
                                  Keyboard& keyboard, OptimiserState& state, TapePlan& workPlan);

// planTape's pass loop, with the test that ends -T's passes given:
// `prefixFits(workPlan)` after a pass that made a plan (planTape's own is
// checkPlan on the plan's times; the tape search's, the sides' tape times).
template <typename PrefixFits>
[[nodiscard]] OptOutcome planTapeUntil(const RunOptions& options, const TapePlan& loadedPlan, RandomGenerator& random,
                                       Keyboard& keyboard, OptimiserState& state, TapePlan& workPlan,
                                       PrefixFits prefixFits) {
  state.sideAStart = options.sideAStart;
  state.forcedACount = 0;
  state.forcedBCount = 0;
  state.bestSaved = 0;
  state.origin = {PlanOrigin::Kind::Seed, random.state()};
  SearchContext context{options, random, keyboard, state};

  // With no tracks there is no prefix to cut: one pass over the whole empty plan.
  const bool byPrefix = options.entryOrderFirst && loadedPlan.trackCount > 0;
  const int passes = byPrefix ? loadedPlan.trackCount : 1;
  OptOutcome outcome = OptOutcome::Success;
  for (int pass = 0; pass < passes; ++pass) {
    workPlan = loadedPlan;
    if (byPrefix) {
      workPlan.trackCount = static_cast<int16_t>(pass + 1);
      for (size_t slot = toIndex(workPlan.trackCount); slot < workPlan.tracks.size(); ++slot) workPlan.tracks[slot] = {};
    }
    outcome = optimizePlan(context, loadedPlan, workPlan);
    if (outcome == OptOutcome::Success) {
      if (prefixFits(static_cast<const TapePlan&>(workPlan))) break;
    } else if (outcome == OptOutcome::Interrupted) {
      break;
    }
  }
  return outcome;
}
