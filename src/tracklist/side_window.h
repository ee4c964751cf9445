// side_window.h - the window a side must lie in, derived from the settings in
// this one place: the tape model's, in 64-bit tape time, and the seeded
// search's 32-bit form of the window without a tape, whose wrap-around a
// seed's plan depends on. Every planner and output takes it from here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tracklist/run_options.h"
#include "tracklist/tape_model.h"
#include "tracklist/wrapping.h"

// [lower, upper], both ends included, in tape time.
struct SideWindow {
  int64_t lower = 0;
  int64_t upper = 0;
  bool contains(int64_t tapeTime) const { return lower <= tapeTime && tapeTime <= upper; }
};

// With a tape the target is the tape target (tape_model.h; none, 0 or less,
// or more than the capacity: the capacity): target - tolerance (with -+ the
// target itself) up to target + tolerance, never past the capacity; at the
// capacity -+ has nothing above the target to give and the window is
// capacity - tolerance up to the capacity. Without a tape, target - tolerance
// (with -+ the target itself) up to target + tolerance.
inline SideWindow sideWindow(const TapeModel& tape, int64_t target, int64_t tolerance, bool plusOnly) {
  if (tape.hasTape()) {
    const int64_t capacity = tape.capacity();
    if (target <= 0 || target >= capacity) return {capacity - tolerance, capacity};
    return {plusOnly ? target : target - tolerance, std::min(target + tolerance, capacity)};
  }
  return {plusOnly ? target : target - tolerance, target + tolerance};
}

// --- The seeded search's form: totals in 32 bits, wrapping ---

// [lower, upper], both ends included.
struct Window {
  int32_t lower;
  int32_t upper;
  bool contains(int32_t total) const { return lower <= total && total <= upper; }
};

// target - tolerance (with -+ the target itself) up to target + tolerance.
inline Window searchWindow(const RunOptions& options, int32_t target) {
  return {options.plusOnly ? target : wrapSub32(target, options.toleranceSeconds),
          wrapAdd32(target, options.toleranceSeconds)};
}

// target - tolerance up to target + tolerance, -+ or not: what the balance
// line of the report measures side B against.
inline Window balanceWindow(const RunOptions& options, int32_t target) {
  return {wrapSub32(target, options.toleranceSeconds), wrapAdd32(target, options.toleranceSeconds)};
}

// The window a plan's sides are measured against on tape time: with a tape
// the tape model's; without one, the searches' own, so the bounds wrap as
// theirs do.
inline SideWindow tapeWindow(const RunOptions& options, int32_t target) {
  if (options.tape.hasTape()) return sideWindow(options.tape, target, options.toleranceSeconds, options.plusOnly);
  const Window window = searchWindow(options, target);
  return {window.lower, window.upper};
}
