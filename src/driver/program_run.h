// program_run.h - one run from start to end: flush the keyboard, read the
// command line and the data file, plan, print the listings and the result, and
// give back the exit code.
#pragma once

#include "optimiser/random_generator.h"
#include "optimiser/search_context.h"
#include "driver/invocation.h"
#include "tracklist/tape_plan.h"

class Console;
class Keyboard;

// Everything a run keeps from start to end. main makes one; tests make many.
struct RunState {
  Invocation invocation;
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
inline constexpr int cardFailed = 73;   // the insert card could not be made or written
inline constexpr int sheetFailed = 73;  // the recording sheet could not be written
inline constexpr int writeFailed = 74;  // standard output could not be written
inline constexpr int unknownOutcome = 255;
}  // namespace exit_code

int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard);
