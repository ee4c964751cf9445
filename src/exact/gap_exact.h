// gap_exact.h - the exact search when a gap parts the tracks: pairs of side
// totals in tape steps (time + gap) keep the fewest tracks reaching them, so a
// pair's music is its total less a gap a track. Plans nothing at random.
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
