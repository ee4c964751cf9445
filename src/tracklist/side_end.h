// side_end.h - the end of each side once the plan is made: its spare tape
// topped up with fillers from a pool (--filler), and its gaps lengthened so it
// ends at its capacity (--spread-gaps). Both need a tape and only add to the
// end of a side or to its silences: no planned track moves to another side.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tracklist/recorded_plan.h"

// The tape time a side can still take in fillers' steps (each filler's music
// and one gap): the capacity less its tape time; an empty side's first
// filler brings the lead-in in place of a gap. 0 when it has none.
int64_t fillerBudget(const TapeModel& tape, const RecordedSide& side);

// For sides with these budgets, in order, the pool tracks (indexes into
// `steps`, each a pool track's step) each gets: on each side the most of its
// budget filled, then the fewest tracks, exactly; every pool track goes to
// one side at most, the sides earlier in the order choosing first.
std::vector<std::vector<size_t>> chooseFillers(std::span<const int64_t> budgets, std::span<const int64_t> steps);

// The side with these fillers after its last track, or before it when that
// track is the side's pinned closer (`beforeCloser`: the closer still ends the
// side), marked as fillers and placed on its clock (its own gaps, if any, kept
// for its planned tracks; a filler takes the tape's).
RecordedSide withFillers(const TapeModel& tape, const RecordedSide& side, std::vector<RecordedTrack> fillers,
                         bool beforeCloser = false);

// --spread-gaps: the gaps of a side of `trackCount` tracks and this tape time
// (at the tape's gap) lengthened evenly, in whole seconds with the remainder
// on the last gaps, so the side ends at the capacity, none past `maxGap`.
// Empty when nothing changes (fewer than two tracks, no spare tape, the
// tape's gap already at the most).
std::vector<int32_t> spreadGaps(const TapeModel& tape, int64_t tapeTime, int trackCount, int32_t maxGap);
