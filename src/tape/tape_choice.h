// tape_choice.h - --tape=auto for one tape: the shortest tape on sale on
// which the exact search records every track, with the run's gaps, lead-in
// and margin. Prints nothing; the run names the tape it gets.
#pragma once

#include <cstdint>

#include "tracklist/run_options.h"
#include "tracklist/tape_model.h"
#include "tracklist/tape_plan.h"

// The settings with the tape C-`minutes` in place of the one they name: its
// nominal side, the same lead-in, gap and margin.
RunOptions onTape(RunOptions options, int16_t minutes);

// Whether the exact search records every track of `loadedPlan` on the tape
// these settings name (the target set as any run on that tape sets it).
bool recordsEveryTrack(const RunOptions& options, const TapePlan& loadedPlan);

// The shortest tape on sale (tapesOnSale) that records every track, or 0
// when not even the longest does.
int16_t shortestTapeForAll(const RunOptions& options, const TapePlan& loadedPlan);
