// side_b_search.h - choosing side B from the tracks side A left over.
// Draws growing sets of candidates and keeps the first running total inside the
// window; between failed attempts the free candidates are rotated.
#pragma once

#include <cstdint>

#include "optimiser/search_context.h"

// The candidates are sideB[0 .. sideBCount-1]. Success (side B decided, the
// unrecorded list written), SideBFailed (nothing changed) or Interrupted.
[[nodiscard]] OptOutcome searchSideB(SearchContext& context, TapePlan& plan, int32_t target);

// What side A hands over: up to `attempts` side B searches, the candidates
// rotated after each that fails. SideBFailed when all fail; Success when
// there is no attempt to make.
[[nodiscard]] OptOutcome searchSideBAttempts(SearchContext& context, TapePlan& plan, int16_t attempts);

// Moves the last free candidate to the front of the free part (behind the
// forcedBCount leading ones), so the next attempt sums them in another order.
void rotateSideBCandidates(const SearchContext& context, TapePlan& plan);
// The same `times` times over.
void rotateSideBCandidates(const SearchContext& context, TapePlan& plan, int16_t times);
