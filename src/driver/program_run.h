// program_run.h - one run from start to end: flush the keyboard, read the
// command line and the data file, fix the target, run the passes, print the
// listings and the result, and give back the exit code.
#pragma once

#include "driver/run_options.h"
#include "optimiser/random_generator.h"
#include "optimiser/search_context.h"
#include "tracklist/tape_plan.h"

class Console;
class Keyboard;

// Everything a run keeps from start to end. main makes one; tests make many.
struct RunState {
  RunOptions options;
  RandomGenerator random;
  TapePlan loadedPlan{};
  TapePlan workPlan{};
  OptimiserState optimiser;
};

namespace exit_code {
inline constexpr int success = 0;
inline constexpr int optimisationFailed = 1;
inline constexpr int sideBFailed = 2;
inline constexpr int interrupted = 3;
inline constexpr int programError = 4;
inline constexpr int usageShown = 99;
inline constexpr int dataFileFailed = 100;
inline constexpr int unknownOutcome = 255;
}  // namespace exit_code

// The console must print through state.options (it reads csvOutput).
int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard);

// The plan's target: the target option when above 0, else half the total of all tracks.
void setPlanTarget(const RunOptions& options, TapePlan& plan);

// The pass loop: one pass, or with -T one per prefix of the track list until
// a prefix fits. Leaves the last pass's plan in workPlan.
OptOutcome runPasses(SearchContext& context, const TapePlan& loadedPlan, TapePlan& workPlan);
