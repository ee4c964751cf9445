// side_end_run.h - --filler and --spread-gaps at work on a plan that was
// made: the pool read, each side's spare tape topped up and its gaps
// spread, each said in a note. The choices are tracklist/side_end.h's.
#pragma once

#include <vector>

#include "driver/invocation.h"
#include "tracklist/recorded_plan.h"
#include "tracklist/track_pins.h"

class Console;

// Fills and spreads the plan's sides as the run asks (nothing without
// --filler or --spread-gaps); `pins` are the list's, per track, so that a
// side's pinned closer (;@last) still ends it after its fillers. False when the
// pool cannot be read (said).
[[nodiscard]] bool finishSideEnds(const Invocation& run, const std::vector<TrackPin>& pins, RecordedPlan& plan,
                                  Console& console);

// The pool's file as the run opens it, for the outputs' check of its inputs.
std::string poolFileRead(const Invocation& run);
