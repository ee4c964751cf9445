// tape_window.h - the range a side's tape time must lie in, as the tape model
// sets it: with a tape, capacity - tolerance up to the capacity (a side never
// runs over); without one, the ordinary window, measured on tape times.
#pragma once

#include <cstdint>
#include <string>

#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

// A tape gives the tolerance this default when the command line names none.
inline constexpr int32_t tapeToleranceSeconds = 60;

// [lower, upper], both ends included, in tape time.
struct TapeWindow {
  int64_t lower = 0;
  int64_t upper = 0;
  bool contains(int64_t tapeTime) const { return lower <= tapeTime && tapeTime <= upper; }
};

// The window for the plan's target (with a tape the target is the capacity).
TapeWindow tapeWindow(const RunOptions& options, int32_t target);

// "C-60", or "a 31:00 side" when only --side names the length; empty without a tape.
std::string tapeName(const TapeModel& tape);

// "tape time 28:30 to 29:30 on each side".
std::string tapeWindowText(const TapeWindow& window);

// The target a plan on this model is made for: with a tape its capacity; with
// only gaps and lead-in and no target given, half the tape time of all tracks
// when both sides hold some; else as the ordinary run sets it.
void setTapeTarget(const RunOptions& options, TapePlan& plan);
