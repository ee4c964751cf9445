// pinned_plan.h - a run of one tape with pins: the list's and the command
// line's pins merged and checked before planning, the exact search for the
// best plan that keeps them all, and each side arranged with its opener first
// and its closer last. The pins themselves and their checks are track_pins.h's.
#pragma once

#include <vector>

#include "driver/invocation.h"
#include "optimiser/opt_outcome.h"
#include "report/result_arrangement.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_sources.h"

class Console;

struct PinnedRun {
  bool any = false;
  std::vector<TrackPin> pins;    // per entry position, as merged
  std::vector<TrackPin> chosen;  // the same with the sides the plan gave free openers and closers
};

// The list as a plan of these pins plans it: without the skipped tracks, its
// target set for them (the list itself when none is skipped).
TapePlan withoutSkipped(const RunOptions& options, const TapePlan& loadedPlan, const std::vector<TrackPin>& pins);

// The pins --tape=auto chooses for, before they are checked: the list's and
// the command line's as far as they agree; with --as-written the sides the
// file has (every other track skipped). Empty when there are none.
std::vector<TrackPin> pinsForTheTape(const Invocation& run, const TrackSources& sources, int trackCount);

// --tape=auto with pins: the shortest tape on sale on which the exact search
// records every track not skipped and keeps every pin; 0 when none does.
// With `albums` (--albums-whole) the albums are the units placed, as cut on
// each tape as planAroundPins cuts them; the pins may then be empty.
int16_t shortestTapeKeepingPins(const RunOptions& options, const TapePlan& loadedPlan,
                                const std::vector<TrackPin>& pins, const std::vector<int>* albums = nullptr);

// The target a plan of these pins is made for: the run's, where the skipped
// tracks count in no half.
int32_t pinnedTarget(const RunOptions& options, const TapePlan& loadedPlan, const std::vector<TrackPin>& pins);

// After reading: the pins merged and checked against the list. False after
// noting the contradiction, naming the tracks (the run ends with 99).
bool gatherPins(const Invocation& run, const TapePlan& loadedPlan, const TrackSources& sources, Console& console,
                PinnedRun& pinned);

// A run with pins plans with the exact search: said once, and the options
// that steer other planners noted as not taken and cleared.
void givePinsTheRun(Invocation& run, Console& console);

// The best plan that keeps every pin, in the exact search's order of merit,
// into workPlan (its target the one planned for: the skipped tracks count in
// no half); Failed with every track unrecorded, the reason noted, when none fits.
// With `albums` (each track's group, --albums-whole) each album is placed whole
// as --exact --albums-whole places it, an album with pins on both sides track by track.
OptOutcome planAroundPins(const Invocation& run, PinnedRun& pinned, const TapePlan& loadedPlan, TapePlan& workPlan,
                          Console& console, const std::vector<int>* albums = nullptr);
