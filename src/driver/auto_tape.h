// auto_tape.h - the tape a run names, as the user hears of it: --tape=auto's
// choice for one tape, the note after a plan that a shorter tape on sale
// would hold it too, and without a tape the sides that run past the tape the
// target is the side of. The choosing itself is the tape layer's (tape_choice.h).
#pragma once

#include <vector>

#include "driver/invocation.h"
#include "tracklist/recorded_plan.h"
#include "tracklist/tape_plan.h"

class Console;

// --tape=auto on one tape, once the tracks are read: the shortest tape on
// sale on which the exact search records every track takes the place of the
// C-120 the command line left, and the exact search plans it. When not even
// a C-120 does, the run plans on a C-120 and says that --tapes spreads the
// tracks. With --side there is nothing to choose: the side given is the tape.
// With pins (`pins`, per track, when any) every track not skipped, every pin
// kept; with `albums` (each track's, --albums-whole) the albums placed whole.
void chooseOneTape(Invocation& run, const TapePlan& loadedPlan, Console& console,
                   const std::vector<TrackPin>* pins = nullptr, const std::vector<int>* albums = nullptr);

// With a tape, once: the shortest tape on sale, shorter than this one, that
// holds every side of the plan, and the tape each side leaves; nothing when
// none is shorter or nothing is recorded.
void noteShorterTape(const RecordedPlan& plan, Console& console);

// Without a tape, when the target is a tape's side (23:00 a C-46, 30:00 a
// C-60): each side that runs past it, and the --tape that keeps every side
// within it, once on standard error. The listing is as it always was.
void noteSidesPastTheTargetsTape(const RecordedPlan& plan, Console& console);
