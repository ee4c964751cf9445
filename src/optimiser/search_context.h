// search_context.h - what the searches share across a run: the settings, the
// generator, the keyboard to poll for Esc, and the optimiser's own program-wide
// values (the forced counts and the kept best plan).
#pragma once

#include <cstdint>

#include "driver/run_options.h"
#include "optimiser/random_generator.h"
#include "platform/keyboard.h"
#include "tracklist/tape_plan.h"

enum class OptOutcome : int16_t { Success = 0, Failed = 1, SideBFailed = 2, Interrupted = 3 };

struct OptimiserState {
  int16_t forcedACount = 0;  // side A start count of the latest side A search
  int16_t forcedBCount = 0;  // side B start count of the latest side A search
  int16_t bestSaved = 0;     // bestPlan holds this optimisation's first settled plan
  TapePlan bestPlan{};
};

struct SearchContext {
  RunOptions& options;  // the side A search lowers sideAStart
  RandomGenerator& random;
  Keyboard& keyboard;
  OptimiserState& state;
};

// Marks for the picker, one per slot or candidate position.
using PickFlags = std::array<int16_t, maxTracks>;
