// several_tapes.h - a plan over several tapes (--tapes): which tracks stand on
// each side of each tape, what is left unrecorded and why, and how sure the
// count of tapes is. The value the planners return, from which recordTapeSet
// makes the recorded plan every output reads; tracks are named by their
// 0-based place in the data file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tracklist/recorded_plan.h"
#include "tracklist/track_pins.h"

struct SetSide {
  std::vector<int> tracks;  // in data file order
  int64_t music = 0;        // seconds of music
  int64_t tape = 0;         // tape time: lead-in and gaps counted
};

struct SeveralTapes {
  std::vector<SetSide> sides;  // tape 1 side A, tape 1 side B, tape 2 side A, ...
  std::vector<int> unrecorded;  // in data file order
  std::vector<int> tooLong;     // those of them longer than a side
  int lowerBound = 1;           // the fewest tapes any plan could need
  bool provenFewest = true;     // no plan needs fewer tapes than this one
  bool exhaustive = true;       // the evenness is the best there is, not just the best found

  int tapeCount() const { return static_cast<int>(sides.size() / 2); }
};

// What the planners are asked: the fewest tapes, or exactly `tapes`; and the
// pins they keep, one per track or none (no track skipped: those are left
// out before). A track pinned to side A stands on an A side of one of the
// tapes, one pinned to side B on a B side; no side holds two openers or two
// closers. Where the pins cut a side short, the plan may hold an empty side.
struct TapeCountAsked {
  int tapes = 0;  // 0: the fewest
  std::span<const TrackPin> pins = {};
};

// The shortest and the longest side's tape time (0 and 0 for no sides).
int64_t shortestSide(const SeveralTapes& set);
int64_t longestSide(const SeveralTapes& set);

// Each side's opener (pins[track].first) first and its closer last, the rest
// in data file order; pins by the tracks' places, or none.
void openersFirst(SeveralTapes& set, std::span<const TrackPin> pins);

// The recorded plan of a set: `tracks` as read (the set's places index them),
// the target the sides were planned for, how the set was asked for, and the
// source lines for the full texts and the audio. Album order is split
// exactly; a packed set only when its search finished.
RecordedPlan recordTapeSet(const RunOptions& options, const std::vector<TrackEntry>& tracks, const SeveralTapes& set,
                           int32_t targetSeconds, bool keepOrder, int asked, const TrackSources* sources);
