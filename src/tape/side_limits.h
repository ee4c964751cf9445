// side_limits.h - what one side may hold when an album is planned: the window,
// or the tape model's capacity, in tape time, and a run of tracks' tape time.
// Both sides of every tape obey the same limits.
#pragma once

#include <cstdint>

#include "tracklist/run_options.h"
#include "tracklist/side_window.h"
#include "tracklist/tape_model.h"

struct SideLimits {
  int64_t lower = 0;  // a side fits from here ...
  int64_t upper = 0;  // ... up to here: the hard end
  TapeModel tape{};
  bool aLonger = false;  // --a-longer: the split in album order keeps side A at least as long as side B

  bool fits(int64_t tapeSeconds) const { return lower <= tapeSeconds && tapeSeconds <= upper; }
  int64_t tapeTime(int64_t musicSeconds, int trackCount) const { return tape.tapeTime(musicSeconds, trackCount); }
};

// The tape model's sideWindow: with a tape and a target of 0, capacity -
// tolerance up to the capacity. Without: target - tolerance (with -+ the
// target) up to target + tolerance.
inline SideLimits sideLimitsAt(const RunOptions& options, int32_t targetSeconds, int64_t tolerance) {
  const SideWindow window = sideWindow(options.tape, targetSeconds, tolerance, options.plusOnly);
  return {window.lower, window.upper, options.tape, options.aLonger};
}

inline SideLimits sideLimitsOf(const RunOptions& options, int32_t targetSeconds) {
  return sideLimitsAt(options, targetSeconds, options.toleranceSeconds);
}
