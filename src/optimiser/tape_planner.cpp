/*
 * Gives a plan its target time, then runs planTapeUntil's passes with checkPlan as the stop test;
 * the target must be set first, as each pass starts from a copy of loadedPlan.
 */
#include "optimiser/tape_planner.h"

#include "tracklist/wrapping.h"

void setPlanTarget(const RunOptions& options, TapePlan& plan) {
  if (options.targetSeconds > 0) {
    plan.targetSeconds = options.targetSeconds;
    return;
  }
  // Stays 0 for an empty plan, so its target is 0 too.
  int32_t total = 0;
  for (int i = 0; i < plan.trackCount; ++i) total = wrapAdd32(total, plan.tracks[toIndex(i)].seconds);
  plan.targetSeconds = total / 2;  // truncated toward zero: an odd total loses its half second
}

OptOutcome planTape(const RunOptions& options, const TapePlan& loadedPlan, RandomGenerator& random,
                    Keyboard& keyboard, OptimiserState& state, TapePlan& workPlan) {
  // The test matters only when passes go by prefix; a single pass ends the loop whatever it
  // answers.
  return planTapeUntil(options, loadedPlan, random, keyboard, state, workPlan,
                       [&options](const TapePlan& plan) { return checkPlan(options, plan) == 0; });
}
