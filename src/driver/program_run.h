// program_run.h - one run from start to end: flush the keyboard, read the
// command line and the data file, plan, print the listings and the result, and
// give back the exit code.
#pragma once

#include "optimiser/random_generator.h"
#include "optimiser/search_context.h"
#include "driver/invocation.h"
#include "platform/exit_codes.h"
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

int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard);
