#include "tape/tape_window.h"

#include <algorithm>
#include <vector>

#include "optimiser/tape_planner.h"
#include "tracklist/time_text.h"
#include "tracklist/wrapping.h"

int64_t sideTapeTime(const TapeModel& tape, const TapePlan& plan, const TrackList& side, int16_t count) {
  return sideTapeTime(tape, secondsOfList(plan, side, count));
}

std::string tapeWindowText(const SideWindow& window) {
  return "tape time " + clockText(window.lower) + " to " + clockText(window.upper) + " on each side";
}

void setTapeTarget(const RunOptions& options, TapePlan& plan) {
  const TapeModel& tape = options.tape;
  if (!tape.inUse() || (!tape.hasTape() && options.targetSeconds > 0)) {
    setPlanTarget(options, plan);
    return;
  }
  std::vector<int32_t> seconds;
  seconds.reserve(toIndex(std::max<int16_t>(plan.trackCount, 0)));
  for (int i = 0; i < plan.trackCount; ++i) seconds.push_back(plan.tracks[toIndex(i)].seconds);
  // With a tape, half of everything when the tape holds it, else the capacity;
  // without one, half of everything: each side takes its own lead-in and one
  // gap fewer than its tracks.
  // -N searches nothing: a split by count is measured against full sides.
  const int64_t target = !tape.hasTape()      ? halfTapeTime(tape, seconds)
                         : options.noOptimize ? tape.capacity()
                                              : tapeTarget(tape, seconds);
  plan.targetSeconds = saturate32(target);
}
