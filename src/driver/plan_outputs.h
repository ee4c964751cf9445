// plan_outputs.h - what a run makes after its plan, for one tape or several:
// the insert card, the recording sheet and the side audio, all read from the
// recorded plan. One table of them: each destination is checked before the
// data file is read; after the plan each is made in the table's order, or
// named on standard error as not made. The listings are the report's.
#pragma once

#include "driver/invocation.h"
#include "tracklist/recorded_plan.h"
#include "tracklist/track_sources.h"

class Console;
class Keyboard;

// Whether any output of the table is asked for (the source lines are read for them).
bool anyPlanOutputAsked(const Invocation& run);

// Before anything is read: -1 when every output asked for may be written,
// else the exit code of the first that may not (said why).
int checkPlanOutputs(const Invocation& run, Console& console);

// After the report. With `make` (the plan succeeded; with several tapes,
// every side that records a track fits) each output asked for is made, one
// that fails said so and the rest still made; without, each is named as not
// made for the plan's failure `planCode`. The code the run ends with: the
// first failed output's, else `planCode`. Esc on `keyboard` (the run's) stops
// the render.
int makePlanOutputs(const Invocation& run, int planCode, bool make, const RecordedPlan& plan,
                    const TrackSources& sources, Console& console, Keyboard& keyboard);
