// result_report.h - the last block of the output: side A, side B, the balance
// line, the unrecorded tracks and the entry-order failure line.
#pragma once

#include "optimiser/opt_outcome.h"
#include "report/result_arrangement.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

#include "tracklist/track_sources.h"

class Console;

// Prints the arranged plan. False when the plan failed its consistency check
// (the program error is printed; the run ends with code 4). In the data form
// each track line follows the source lines and pins its track came with, from
// `sources` when given, so the plan written reads back whole.
bool printResultReport(Console& console, const RunOptions& options, const ArrangedPlan& arranged,
                       const TrackSources* sources = nullptr);
