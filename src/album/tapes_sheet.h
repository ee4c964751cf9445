// tapes_sheet.h - --sheet for a plan over several tapes (--tapes): one section
// per tape ("Tape 1/3") with its sides as the one-tape sheet shows them, then
// the unrecorded tracks; as CSV, the one-tape columns after a first `tape`.
#pragma once

#include <string>
#include <vector>

#include "album/tape_set.h"
#include "platform/atomic_file.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

inline constexpr const char* tapesSheetCsvHeader = "tape,side,position,start,end,track,title,artist,time";

// How the set was asked for, for the sheet's plan line: --keep-order, and
// --tapes's count (0: the fewest).
struct TapesAsked {
  bool keepOrder = false;
  int tapes = 0;
};

// `tracks` as read, which the set's sides name by their 0-based place.
std::string tapesSheetText(const RunOptions& options, const std::vector<TrackEntry>& tracks, const TapeSet& set,
                           const TapesAsked& asked, const std::string& dataFileName);
std::string tapesSheetCsv(const RunOptions& options, const std::vector<TrackEntry>& tracks, const TapeSet& set);

// Writes the sheet, text or CSV by the name's end, whole or not at all under
// the caller's rules.
WriteStatus writeTapesSheet(const std::string& path, const WriteRules& rules, const RunOptions& options,
                            const std::vector<TrackEntry>& tracks, const TapeSet& set, const TapesAsked& asked,
                            const std::string& dataFileName, std::string& reason);
