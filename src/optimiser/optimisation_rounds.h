// optimisation_rounds.h - the optimiser's entry: side A searches round after
// round with the free part of the track table rotated between them, and the
// fallback when no round gives a complete plan. Also checkPlan, which measures
// a plan against the window.
#pragma once

#include <cstdint>

#include "optimiser/search_context.h"

[[nodiscard]] OptOutcome optimizePlan(SearchContext& context, const TapePlan& loadedPlan, TapePlan& workPlan);

// Moves the last track, with its entry position, to the front of the
// free part of the table (behind the forced tracks).
void rotateTrackTable(const SearchContext& context, TapePlan& plan);

// How many of the two sides have a total outside the window: 0, 1 or 2.
int16_t checkPlan(const RunOptions& options, const TapePlan& plan);
