// tapes_report.h - the output of a plan over several tapes: the track list as
// read, the target lines, then each tape's report in turn under its number
// ("1/3"), and the unrecorded tracks. In the data form the sides' tracks are
// data lines and all else comments, so the output reads back in this mode.
#pragma once

#include <vector>

#include "album/tape_set.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class Console;

void printTapeSet(Console& console, const RunOptions& options, int32_t targetSeconds,
                  const std::vector<TrackEntry>& tracks, const TapeSet& set);
