// recording_sheet.h - --sheet: the arranged plan as the person at the deck needs
// it, as text or CSV (one line per track), written whole or not at all, never
// over the data file or anything but a regular file.
#pragma once

#include <string>
#include <vector>

#include "platform/atomic_file.h"

#include "tracklist/plan_origin.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

enum class SheetForm { Text, Csv };

// Csv for a name ending in ".csv" (any case), else Text.
SheetForm sheetFormOf(const std::string& path);

// `plan` is the arranged plan: sides and unrecorded list in entry order.
std::string sheetText(const RunOptions& options, const TapePlan& plan, const PlanOrigin& origin,
                      const std::string& dataFileName);
std::string sheetCsv(const RunOptions& options, const TapePlan& plan);

// --- The lines every sheet shares: one tape's here, several tapes' in album/ ---

// A track as the sheet names it: its line number among the data file's tracks
// (from 1) and its entry, which the caller keeps alive.
struct SheetTrack {
  int number = 0;
  const TrackEntry* entry = nullptr;
};

inline constexpr const char* sheetCsvHeader = "side,position,start,end,track,title,artist,time";

// The tracks a list of the plan names, in its order.
std::vector<SheetTrack> sheetTracks(const TapePlan& plan, const TrackList& list, int16_t count);

// The title, the tape, the plan (`planLine`), the lead-in and the gap.
void appendSheetHeading(std::string& out, const TapeModel& tape, const std::string& dataFileName,
                        const std::string& planLine);
// "Side A", each track on the side's clock with the lead-in and the gaps, the
// stop (followed by `stop`, e.g. ", and turn the tape over") and the tape left.
void appendSideText(std::string& out, const TapeModel& tape, const std::string& name,
                    const std::vector<SheetTrack>& side, const std::string& stop);
// "Unrecorded" and its tracks; nothing for none.
void appendUnrecordedText(std::string& out, const std::vector<SheetTrack>& tracks);
// One CSV line per track from `position` on, each after `lead` (the columns
// before `side`, each with its comma: "" for one tape).
void appendSideCsv(std::string& out, const std::string& lead, const TapeModel& tape, const std::string& side,
                   const std::vector<SheetTrack>& tracks);
// Side "-", no start or end.
void appendUnrecordedCsv(std::string& out, const std::string& lead, const std::vector<SheetTrack>& tracks);

// Writes the sheet to `path` whole or not at all, under the caller's rules
// (never over the data file, never over anything but a regular file).
WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RunOptions& options,
                                const TapePlan& plan, const PlanOrigin& origin, const std::string& dataFileName,
                                std::string& reason);
