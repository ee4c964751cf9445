// run_options.h - what decides a plan: the tolerance, the target, the search
// flags and the tape model, set once from the command line and read-only afterwards (the
// optimiser keeps its own lowered side A start). What a run asks for besides
// (files, output form, which planner) is the driver's Invocation.
#pragma once

#include <array>
#include <cstdint>

#include "tracklist/tape_model.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_pins.h"

// The tolerance of a run that names none.
inline constexpr int32_t defaultToleranceSeconds = 10;

struct RunOptions {
  int32_t toleranceSeconds = defaultToleranceSeconds;
  int32_t targetSeconds = 0;     // 0 or less: half the total of all tracks
  bool noOptimize = false;       // -N
  bool entryOrderFirst = false;  // -T
  bool noSideASearch = false;    // -P
  bool forceStart = false;       // -S
  bool plusOnly = false;         // -+
  int16_t sideAStart = 0;        // -A
  int16_t sideBStart = 0;        // -B
  TapeModel tape{};              // --tape, --side, --lead-in, --gap, --margin
  bool aLonger = false;          // --a-longer: the exact planners keep side A at least as long as side B
  // Per slot: where the pins let the track go (all Free without pins); the
  // exact searches honour them, and -S's counts give way to them.
  std::array<Placement, maxTracks> pins{};
};


// The switches that steer only how a plan is searched for (-N, -T, -P, -S with
// -A and -B), cleared: for a plan decided another way (pins, a plan as
// written), which leaves them unused.
inline void clearSearchSteering(RunOptions& options) {
  options.noOptimize = false;
  options.entryOrderFirst = false;
  options.noSideASearch = false;
  options.forceStart = false;
  options.sideAStart = 0;
  options.sideBStart = 0;
}
