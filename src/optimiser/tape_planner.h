// tape_planner.h - the optimiser's one entry for a whole run: the plan's target,
// then one optimisation, or with -T one per prefix of the track list until a
// prefix fits. Prints nothing and keeps no state of its own, so any number of
// plannings may run at once, each on its own objects.
#pragma once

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
