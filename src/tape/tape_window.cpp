/*
 * Turns the tape settings into the bounds for a side, the target of a plan and the wording for
 * messages. A tape's capacity is both target and upper bound; without a tape the bounds come from
 * searchWindow for the target passed in, so that target must be set first.
 */
#include "tape/tape_window.h"

#include <algorithm>
#include <limits>

#include "optimiser/search_window.h"
#include "optimiser/tape_planner.h"
#include "tracklist/time_text.h"

TapeWindow tapeWindow(const RunOptions& options, int32_t target) {
  if (options.tape.hasTape()) {
    const int64_t capacity = options.tape.capacity();
    return {capacity - options.toleranceSeconds, capacity};
  }
  const Window window = searchWindow(options, target);
  return {window.lower, window.upper};
}

std::string tapeName(const TapeModel& tape) {
  if (tape.tapeMinutes > 0) return "C-" + std::to_string(tape.tapeMinutes);
  if (tape.hasTape()) return "a " + clockText(tape.sideSeconds) + " side";
  return "";
}

std::string tapeWindowText(const TapeWindow& window) {
  return "tape time " + clockText(window.lower) + " to " + clockText(window.upper) + " on each side";
}

void setTapeTarget(const RunOptions& options, TapePlan& plan) {
  const TapeModel& tape = options.tape;
  // A given target outranks gaps and lead-in, but not a tape.
  if (!tape.inUse() || (!tape.hasTape() && options.targetSeconds > 0)) {
    setPlanTarget(options, plan);
    return;
  }
  int64_t target = 0;
  if (tape.hasTape()) {
    target = tape.capacity();
  } else {
    // Each side takes its own lead-in and one gap fewer than its tracks.
    int64_t steps = 0;
    for (int i = 0; i < plan.trackCount; ++i) steps += plan.tracks[toIndex(i)].seconds + int64_t{tape.gapSeconds};
    // Times 100, 200, 300 with gap 4 and lead-in 10: 612 / 2 + 10 - 4 = 312, half of the 624 both
    // sides take.
    target = plan.trackCount > 0 ? steps / 2 + tape.leadInSeconds - tape.gapSeconds : 0;
  }
  // Clamped while still 64 bits wide, so a huge sum cannot wrap in the cast.
  plan.targetSeconds = static_cast<int32_t>(
      std::clamp<int64_t>(target, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
