// tape_window.h - the window a plan's sides are measured against on tape
// time, from the run's settings: with a tape, the tape model's (around the
// tape target, never past the capacity); without one, the ordinary window as the
// searches measure it. Also the plan's target on the model and the window's line.
#pragma once

#include <cstdint>
#include <string>

#include "tracklist/run_options.h"
#include "tracklist/tape_model.h"
#include "tracklist/tape_plan.h"

// A tape gives the tolerance this default when the command line names none.
inline constexpr int32_t tapeToleranceSeconds = 60;

// The window for the plan's target (with a tape, the tape target setTapeTarget set).
TapeWindow tapeWindow(const RunOptions& options, int32_t target);

// A side of the plan's tape time on the model; an empty side takes none.
int64_t sideTapeTime(const TapeModel& tape, const TapePlan& plan, const TrackList& side, int16_t count);

// "tape time 28:30 to 29:30 on each side".
std::string tapeWindowText(const TapeWindow& window);

// The target a plan on this model is made for: with a tape the tape model's
// tapeTarget (half of all the tracks' tape time when the tape holds it, else
// the capacity; with -N, which searches nothing, the capacity); with only gaps and lead-in and no target given, half the
// tape time of all tracks; else as the ordinary run sets it.
void setTapeTarget(const RunOptions& options, TapePlan& plan);
