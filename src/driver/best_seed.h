// best_seed.h - --best: the seed sweep as the user sees it. A progress bar on
// standard error when it is a terminal and the sweep takes more than a moment,
// Esc to stop it early (any other key is left for the search of the best seed),
// and the result line.
#pragma once

#include "platform/keyboard.h"
#include "sweep/seed_sweep.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class Console;

// Sweeps seeds 0 .. seeds - 1 over `loadedPlan` (its target set)
// and gives back the best; `interrupted` tells whether Esc ended it early,
// `finished` how many seeds ran.
SeedResult sweepForBestSeed(const RunOptions& options, int seeds, const TapePlan& loadedPlan, Keyboard& keyboard,
                            Console& console, bool& interrupted, int& finished);
