// recording_sheet.h - --sheet: the recorded plan as the person at the deck
// needs it, as text or CSV (one line per track), for one tape or a section per
// tape of several; written whole or not at all, never over the data file or
// anything but a regular file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tracklist/recorded_plan.h"

enum class SheetForm { Text, Csv };

// Csv for a name ending in ".csv" (any case), else Text.
SheetForm sheetFormOf(const std::string& path);

inline constexpr const char* sheetCsvHeader = "side,position,start,end,track,title,artist,time";
// Several tapes: the one-tape columns after a first `tape`.
inline constexpr const char* tapesSheetCsvHeader = "tape,side,position,start,end,track,title,artist,time";
// After `time`, when a side fades out at its end (--fade-end) or the levels
// were measured (--levels): seconds on the side's clock, each on its track's line.
inline constexpr const char* sheetCsvMarksHeader = "fades_out,level_at,peak_at";

// --levels on the sheet: where a side is loudest and its true peak, as the
// run measured them from the side's audio (the sheet only says them).
struct SheetPlace {
  int64_t clock = 0;    // seconds on the side's clock
  int position = 0;     // the track's position on its side, from 1; 0: the lead-in or a gap
  int64_t inTrack = 0;  // seconds into that track
};
struct SheetLevels {
  std::string side;        // as the side files name it: "A", "B", "1A", "2B", ...
  double loudestLufs = 0;  // the loudest 3 s; not finite: a silent side
  SheetPlace loudest;
  double peakDb = 0;       // the true peak, dBTP
  SheetPlace peak;
};

// A CSV text cell: quoted, a title that would run as a spreadsheet formula
// defused (the sheets and the master's track list write theirs here).
std::string csvTextCell(const std::string& text);

// The plan line: where one tape's plan came from ("seed 4711"), or how many
// tapes a set has and how sure that is ("3 tapes; at least 3 are needed",
// "3 tapes in album order", "3 tapes as asked").
std::string sheetPlanLine(const RecordedPlan& plan);

// The tape's lines of a sheet's heading: the tape and its side, the plan, the
// lead-in and the gap (that line ended with `gapLineEnd`).
std::string sheetTapeLines(const RecordedPlan& plan, const std::string& gapLineEnd = "");

// With `levels`, each side measured says where to set the deck's level and
// its true peak (the CSV: the seconds on the track's line that holds them).
std::string sheetText(const RecordedPlan& plan, const std::string& dataFileName,
                      const std::vector<SheetLevels>& levels = {});
std::string sheetCsv(const RecordedPlan& plan, const std::vector<SheetLevels>& levels = {});

// Writes the sheet to `path` whole or not at all, under the caller's rules
// (never over the data file, never over anything but a regular file).
WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RecordedPlan& plan,
                                const std::string& dataFileName, std::string& reason,
                                const std::vector<SheetLevels>& levels = {});
