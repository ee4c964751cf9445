// packed_tapes.h - an album over several tapes with its tracks free to move
// between tapes and sides (--tapes without --keep-order). Prints nothing; the
// same tracks and settings give the same plan on every run and machine, as
// the search is bounded by the work it does, never by the clock.
//
// Every side is at most the upper end. The fewest tapes: from the lower bound
// (the music and gaps over twice a side's room, and the tracks too long to
// share a side) up to the count album order needs, never more, each count
// tried by an exact search while its work lasts. Then, on that many tapes, the
// shortest side as long as possible, then the longest as short as possible:
// a spread by the longest-first rule, improved by exchanges, then by the exact
// search where it finishes. A track longer than a side is left unrecorded, as
// are, with exactly N tapes too few, the tracks the plan cannot place.
// Negative times count as 0.
#pragma once

#include <cstdint>
#include <span>

#include "tape/side_limits.h"
#include "album/several_tapes.h"

struct PackingWork {
  int64_t steps = 1'000'000;  // the exact search's placements, over the whole plan
};

SeveralTapes planTapesPacked(std::span<const int32_t> seconds, const SideLimits& limits, TapeCountAsked request,
                        PackingWork work = {});
