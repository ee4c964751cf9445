/*
 * Settles the target playing time, then runs the optimiser on fresh copies of the loaded plan,
 * pass after pass, until one passes its check, a pass is interrupted or the prefixes run out. The
 * passes share one generator and one state, so a later pass draws on from where the earlier one
 * stopped.
 */
#include "optimiser/tape_planner.h"

#include "optimiser/optimisation_rounds.h"
#include "tracklist/wrapping.h"

void setPlanTarget(const RunOptions& options, TapePlan& plan) {
  if (options.targetSeconds > 0) {
    plan.targetSeconds = options.targetSeconds;
    return;
  }
  int32_t total = 0;
  for (int i = 0; i < plan.trackCount; ++i) total = wrapAdd32(total, plan.tracks[toIndex(i)].seconds);
  plan.targetSeconds = total / 2;  // truncated toward zero: an odd total loses its half second
}

OptOutcome planTape(const RunOptions& options, const TapePlan& loadedPlan, RandomGenerator& random,
                    Keyboard& keyboard, OptimiserState& state, TapePlan& workPlan) {
  state.sideAStart = options.sideAStart;
  state.forcedACount = 0;
  state.forcedBCount = 0;
  state.bestSaved = 0;
  // Taken before the first pass can draw, so it holds the generator state the whole run starts
  // from.
  state.origin = {PlanOrigin::Kind::Seed, random.state()};
  SearchContext context{options, random, keyboard, state};

  // With no tracks there is no prefix to cut: one pass over the whole empty plan.
  const bool byPrefix = options.entryOrderFirst && loadedPlan.trackCount > 0;
  const int passes = byPrefix ? loadedPlan.trackCount : 1;
  OptOutcome outcome = OptOutcome::Success;
  for (int pass = 0; pass < passes; ++pass) {
    // The copy brings back slots the previous pass cleared, and the target set for the full list.
    workPlan = loadedPlan;
    if (byPrefix) {
      workPlan.trackCount = static_cast<int16_t>(pass + 1);
      // With 3 tracks, pass 0 keeps slot 0 and empties the rest.
      for (size_t slot = toIndex(workPlan.trackCount); slot < workPlan.tracks.size(); ++slot) workPlan.tracks[slot] = {};
    }
    outcome = optimizePlan(context, loadedPlan, workPlan);
    if (outcome == OptOutcome::Success) {
      if (checkPlan(options, workPlan) == 0) break;
    } else if (outcome == OptOutcome::Interrupted) {
      break;
    }
  }
  return outcome;
}
