// listings.h - the column header, the track list as read, and the target lines,
// in the aligned listing form or the data form of -D.
#pragma once

#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class Console;

// Each prints in the console's form.
void printColumnHeader(Console& console);
void printTrackList(Console& console, const TapePlan& plan);
void printTargetLines(Console& console, const RunOptions& options, const TapePlan& plan);

// The label and time of a total or balance line, under the time column.
void printTotalLine(Console& console, const char* label, int32_t seconds);
