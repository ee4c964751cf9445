#include "tape/tape_window.h"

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
  int64_t target = 0;
  if (tape.hasTape()) {
    target = tape.capacity();
  } else {
    // Each side takes its own lead-in and one gap fewer than its tracks.
    int64_t steps = 0;
    for (int i = 0; i < plan.trackCount; ++i) steps += tape.step(plan.tracks[toIndex(i)].seconds);
    target = plan.trackCount > 0 ? steps / 2 + tape.sideOffset() : 0;
  }
  plan.targetSeconds = saturate32(target);
}
