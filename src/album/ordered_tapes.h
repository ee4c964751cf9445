// ordered_tapes.h - an album over several tapes in its own order (--tapes
// --keep-order): tape 1 side A takes the first tracks, then side B, then tape
// 2 side A, each side a run of consecutive tracks. Exact: a dynamic program
// over the split points. Prints nothing.
//
// Every side is at most the upper end; among the plans with the fewest sides
// (or exactly 2 x tapes), the shortest side as long as possible, then the
// longest side as short as possible; among those, each side in turn as long as
// possible. A track longer than a side is left unrecorded and the rest close
// up around it; when exactly N tapes cannot hold the rest, the longest leading
// run of it that they can hold is recorded. Negative times count as 0.
//
// With --a-longer (the limits' aLonger) the same order of merit holds among
// the plans on those tapes whose every side A is at least as long as its side
// B, when there is one; when there is none (a long track right after a short
// side A), the plan is the one without the rule, and the tapes whose side B is
// the longer are the caller's to name.
#pragma once

#include <cstdint>
#include <span>

#include "tape/side_limits.h"
#include "album/several_tapes.h"

SeveralTapes planTapesInOrder(std::span<const int32_t> seconds, const SideLimits& limits, TapeCountAsked request);

// The fewest sides that hold `seconds` in order under the upper end, each
// track fitting a side alone; tracks are as given (no track is dropped).
int fewestSidesInOrder(std::span<const int32_t> seconds, const SideLimits& limits);
