// gap_exact.h - the exact search when tracks are parted by a gap. A side's
// tape time then grows by a gap a track, so the plan that takes the most tape
// is not the one that records the most music. Here each pair of side totals
// (in tape steps: a track's time + the gap) keeps the fewest tracks that reach
// it, one byte a pair: the music of a pair is its total less a gap a track.
// Knows the tape model's window; knows nothing of the random search.
#pragma once

#include "exact/exact_plan.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

// The best plan by the tape model's order of merit: the most music among the
// plans that fit (both tape times in the window, an empty side taking none;
// or nothing unrecorded and neither past the top), then the smaller
// difference of the tape times, then the first plan track by track (side A
// before side B before unrecorded); with -T the longest prefix that fits, and
// -S counts as the exact search takes them. `plan` holds the tracks in their
// own times and its target set (setTapeTarget). For gaps of 1 s or more.
// `mostMusic` is the music of the best plan when one fits.
ExactPlan findGapExactPlan(const TapePlan& plan, const RunOptions& options, int64_t& mostMusic);
