// track_picker.h - marking n of count entries at random: the optimiser's only
// use of the generator. With -S the first `forced` entries are marked first.
// The probing after a collision is fixed, since it decides the plans.
#pragma once

#include <cstdint>

#include "optimiser/search_context.h"

// 0 when the entries are marked; -1 when a pick found no free entry. The
// caller clears the flags before the call.
int16_t pickRandomSlots(SearchContext& context, int16_t count, int16_t n, PickFlags& flags, int16_t forced);
