// written_plan.h - --as-written: a plan written with -D, perhaps edited by
// moving track lines between its side headings, planned exactly as its sides
// stand; nothing is searched. The headings are read by the data file reader.
#pragma once

#include "driver/invocation.h"
#include "driver/pinned_plan.h"
#include "report/result_arrangement.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_sources.h"

class Console;

// The tracks under the side A heading on side A, in the file's order, side B
// likewise, every other track unrecorded; `sides` says where each stands, for
// arrangePinnedSides; the target as the run of the pins the file carries
// made it. False, noted, when tracks stand under no heading at all.
bool planAsWritten(const RunOptions& options, const TapePlan& loadedPlan, const TrackSources& sources,
                   TapePlan& workPlan, PinnedRun& sides, Console& console);

// The options of the planners, which --as-written does not run: noted as
// not taken, and cleared.
void noteAsWrittenOptions(Invocation& run, Console& console);

// Whether both sides fit: their tape time within the capacity (with a tape),
// else within the window's top; each side past it is noted with how much.
bool writtenSidesFit(const RunOptions& options, const ArrangedPlan& arranged, Console& console);
