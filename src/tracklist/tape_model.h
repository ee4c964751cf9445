// tape_model.h - the real tape a plan is recorded on: its side length, the
// lead-in before the first track, the gap between two tracks and the margin
// kept free at the end. Without a side length the plan has no tape, and only
// the gaps and the lead-in (when given) count against the ordinary window.
// The tape's arithmetic lives here, once: a side's tape time, where each
// track starts and ends on its side, the shift of lead-in against gap, the -S
// counts, a tape's name and its nominal side; the window a side must lie in
// is side_window.h's. The seeded search keeps its own 16-bit forms.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/message_catalogue.h"

struct TapeModel {
  int16_t tapeMinutes = 0;    // --tape=C-n: n (0: no tape named)
  int32_t sideSeconds = 0;    // --side, else n/2 minutes of --tape (0: no tape)
  int32_t leadInSeconds = 0;  // --lead-in
  int32_t gapSeconds = 0;     // --gap
  int32_t marginSeconds = 0;  // --margin

  // A side is a hard end only with a tape.
  bool hasTape() const { return sideSeconds > 0; }
  // Any of the model's options given: the tape times differ from the music's.
  bool inUse() const { return hasTape() || leadInSeconds != 0 || gapSeconds != 0 || marginSeconds != 0; }
  // The most tape time a side may take.
  int64_t capacity() const { return int64_t{sideSeconds} - marginSeconds; }
  // Lead-in + music + one gap between each two tracks; an empty side takes none.
  int64_t tapeTime(int64_t musicSeconds, int trackCount) const {
    if (trackCount <= 0) return 0;
    return leadInSeconds + musicSeconds + int64_t{gapSeconds} * (trackCount - 1);
  }
  // A track as the searches on tape time weigh it: its music and one gap.
  int64_t step(int64_t musicSeconds) const { return musicSeconds + gapSeconds; }
  // What a side of one or more tracks takes besides its tracks' steps:
  // tape time = sideOffset() + the steps. The searches' window moves by -sideOffset().
  int64_t sideOffset() const { return int64_t{leadInSeconds} - gapSeconds; }
};

// The side of a C-n as its name promises it: n/2 minutes.
inline int32_t nominalSideSeconds(int16_t tapeMinutes) { return int32_t{tapeMinutes} * 30; }

// Half of what all these tracks take on the two sides of one tape: both
// lead-ins, the music and a gap between each two tracks of a side (the
// tracks' steps halved, and the side offset once); none without tracks.
// With a tape a track longer than a side is left out: no side records it.
int64_t halfTapeTime(const TapeModel& tape, std::span<const int32_t> seconds);

// Whether both sides of the tape can hold all these tracks between them, as
// halfTapeTime counts them: then the sides are planned even, else full.
bool everythingFits(const TapeModel& tape, std::span<const int32_t> seconds);

// With a tape, the target a side is planned for: half of all the tracks' tape
// time when the tape holds it (even sides), else the capacity (full sides).
int64_t tapeTarget(const TapeModel& tape, std::span<const int32_t> seconds);

// Which of the two a run with a tape plans for, as the window line names it.
inline const char* tapeFillText(bool evenSides) {
  return evenSides ? N_("everything fits: even sides") : N_("more music than tape: full sides");
}

// A track on its side's clock, from the start of the side.
struct PlacedTime {
  int64_t start = 0;
  int64_t end = 0;
};

// Where each of a side's tracks (these seconds, in order) starts and ends:
// after the lead-in, the tracks before it and a gap after each of them.
std::vector<PlacedTime> placeOnSide(const TapeModel& tape, std::span<const int32_t> seconds);

// The tape time of a side whose tracks take these seconds; an empty side takes none.
int64_t sideTapeTime(const TapeModel& tape, std::span<const int32_t> seconds);

// -S's forced counts on a list of `trackCount` tracks: side A's within the
// list, side B's within the tracks after them (the exact searches and album
// order; the seeded search keeps its own 16-bit form).
struct ForcedCounts {
  int a = 0;
  int b = 0;
};
ForcedCounts forcedCounts(int sideAStart, int sideBStart, int trackCount);

// "C-60" for a named tape (also for a measured side given beside it), "a
// 31:00 side" when only --side gives the length; empty without a tape.
std::string tapeName(const TapeModel& tape);

// The tape lengths shops sell, shortest first, as C-n's n: the round lengths
// C-10 to C-120 and the Japanese in-between lengths (C-46, C-54, C-64, C-74,
// C-80 ...). --tape=auto picks from them, and the notes on a shorter tape.
std::span<const int16_t> tapesOnSale();

// The shortest tape on sale whose side, less this margin, holds a side of
// `tapeTime` (0 when none does).
int16_t shortestTapeOnSaleFor(int64_t tapeTime, int32_t marginSeconds);

// The shortest tape on sale whose nominal side holds the target, or "" when
// the target is longer than a C-120 side.
std::string standardTapeFor(int64_t targetSeconds);

// The tape a plan's card names, given its longest side's tape time: the one
// --tape names while every side fits its side; else, and without a tape, the
// shortest tape on sale whose side holds both the target and the longest
// side (a 31:00 side is never on a C-60). "" when none on sale does, and
// with only --side (the card shows the side's length).
std::string cardTapeName(const TapeModel& tape, int64_t targetSeconds, int64_t longestSide);

// --max-side: a duplicating plant's longest side. The tape as the planners see
// it: its side cut so that no side's tape time (the margin still kept free)
// passes `maxSideSeconds`; a tape already within it, no tape, and no limit (0)
// leave it as it is.
TapeModel withinMaxSide(const TapeModel& tape, int32_t maxSideSeconds);
