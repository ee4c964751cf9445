// search_context.h - what the searches share across one planning: the settings,
// the generator, the keyboard to poll for Esc, and the optimiser's own values
// (the lowered side A start, the forced counts and the kept best plan).
#pragma once

#include <cstdint>

#include "optimiser/opt_outcome.h"
#include "optimiser/random_generator.h"
#include "platform/keyboard.h"
#include "tracklist/plan_origin.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class RemainderProofs;

struct OptimiserState {
  int16_t sideAStart = 0;    // -A, lowered to the track count by the side A search for the rest of the run
  int16_t forcedACount = 0;  // side A start count of the latest side A search
  int16_t forcedBCount = 0;  // side B start count of the latest side A search
  int16_t bestSaved = 0;     // bestPlan holds this optimisation's first settled plan
  TapePlan bestPlan{};
  PlanOrigin origin{};       // the seed the latest planning started from
  // Searches that cannot succeed are counted, not drawn (see counted_tries.h).
  // Only tests turn this off, to compare the two; it changes nothing else.
  bool countHopeless = true;
  // Proofs shared with other plannings of the same tracks and window (a
  // sweep's seeds); none: each is worked out where it is asked.
  RemainderProofs* proofs = nullptr;
};

struct SearchContext {
  const RunOptions& options;
  RandomGenerator& random;
  Keyboard& keyboard;
  OptimiserState& state;
};
