// recorded_plan.h - what was planned, as every output made after the plan
// reads it (the report of several tapes, the card, the recording sheet, the
// side audio): the tape model, where the plan came from, one or more tapes of
// two sides of placed tracks, and the unrecorded tracks. Made once by
// whichever planner ran, from the arranged plan or the set of tapes; one tape
// is a set of one. The listings and the result report read the arranged plan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracklist/plan_origin.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_model.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_sources.h"

// One track as it is recorded, or left unrecorded.
struct RecordedTrack {
  int number = 0;             // its line among the data file's tracks, from 1
  TrackEntry entry{};         // as read: the fields cut to the listing's widths
  std::string title, artist;  // UTF-8 in full: the source lines', else the fields without their padding
  ListedSource source;        // where its audio is; empty when the list says nothing
  int64_t start = 0;          // on its side's clock; 0 for an unrecorded track
  int64_t end = 0;
  bool filler = false;        // --filler: from the pool (its number is the pool's line), after the plan
  // --fade-end: the side's last track, cut at the capacity (its `end`) and
  // faded out over this many seconds before it; 0: played whole.
  int32_t fadeOutSeconds = 0;
};

struct RecordedSide {
  std::vector<RecordedTrack> tracks;  // in recording order
  int64_t music = 0;
  int64_t tapeTime = 0;  // lead-in and gaps counted; 0 for an empty side
  // --spread-gaps: the gap before each track after the first; empty: the tape's gap.
  std::vector<int32_t> gaps;

  // The silence before track i (none before the first).
  int32_t gapBefore(size_t i, const TapeModel& tape) const {
    if (i == 0) return 0;
    return i - 1 < gaps.size() ? gaps[i - 1] : tape.gapSeconds;
  }
};

struct RecordedTape {
  RecordedSide sideA, sideB;
};

// How a plan over several tapes (--tapes) was asked for, and how sure its
// count of tapes is.
struct SetCount {
  bool keepOrder = false;    // --keep-order: split in album order
  int asked = 0;             // --tapes=N: N; 0 for the fewest
  bool provenFewest = true;  // no plan needs fewer tapes
  int lowerBound = 1;        // the fewest tapes any plan could need
};

struct RecordedPlan {
  TapeModel tape{};
  int32_t targetSeconds = 0;
  int32_t toleranceSeconds = 0;
  PlanOrigin origin{};
  std::vector<RecordedTape> tapes;        // one, or with --tapes as many as were planned
  std::vector<RecordedTrack> unrecorded;  // in data file order
  std::optional<SetCount> set;            // --tapes: the outputs number the tapes
  std::string album;  // UTF-8: the one album the list names (TrackSources::album); "" for none

  bool severalTapes() const { return set.has_value(); }
};

// Where the plan came from, as every output says it: "seed 4711", "seed 4711
// (the best of the sweep)", "the exact search", "the best plan found"; in
// Japanese under --lang=ja, as the sheet and the card say it.
std::string originText(const PlanOrigin& origin);

// A track as recorded from its entry and its 0-based place among the data
// file's tracks; the source lines, when given, name its audio and its full texts.
RecordedTrack recordedTrack(const TrackEntry& entry, int entryPosition, const TrackSources* sources);

// A side of these tracks, each placed on the side's clock: after the
// lead-in and, before each track after the first, the tape's gap, or the
// side's own where `gaps` gives them (one fewer than the tracks).
RecordedSide recordedSide(const TapeModel& tape, std::vector<RecordedTrack> tracks,
                          std::vector<int32_t> gaps = {});

// The plan of one tape from the arranged plan (its sides and unrecorded list
// in the order the report showed them).
RecordedPlan recordArrangedPlan(const RunOptions& options, const TapePlan& arranged, const PlanOrigin& origin,
                                const TrackSources* sources);

// --fade-end: each side (of each tape, A then B) whose next track would start
// at least `fadeSeconds` before the capacity takes the first unrecorded track,
// in the data file's order, that would run past it: that track goes on the
// side's end, cut at the capacity and faded out over `fadeSeconds`, and leaves
// the unrecorded list. A track that would fit whole is left where the planner
// put it. Nothing without a tape.
void fadeSideEnds(RecordedPlan& plan, int32_t fadeSeconds);

// Every track of the plan, sides and unrecorded, by their line in the data
// file; fillers are the pool's, not the data file's, and are left out.
std::vector<const RecordedTrack*> tracksAsRead(const RecordedPlan& plan);
