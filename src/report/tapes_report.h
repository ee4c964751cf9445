// tapes_report.h - the output of a plan over several tapes: the track list as
// read, the target lines, then each tape's report in turn under its number
// ("1/3"), and the unrecorded tracks. In the data form the sides' tracks are
// data lines and all else comments, so the output reads back in this mode.
#pragma once

#include "tracklist/recorded_plan.h"
#include "tracklist/run_options.h"

class Console;

// The report reads the recorded plan of the set; `options` give the target lines.
void printTapeSet(Console& console, const RunOptions& options, const RecordedPlan& plan,
                  const TrackSources* sources = nullptr);
