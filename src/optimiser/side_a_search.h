// side_a_search.h - one complete search: side A by draws of growing size, then
// the side B attempts on what is left. Also the direct split of -N and the
// first-draw rule of -P. Keeps the first settled plan of an optimisation in
// bestPlan; prints nothing.
#pragma once

#include "optimiser/search_context.h"

[[nodiscard]] OptOutcome searchSideA(SearchContext& context, TapePlan& plan);
