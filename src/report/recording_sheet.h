// recording_sheet.h - --sheet: the recorded plan as the person at the deck
// needs it, as text or CSV (one line per track), for one tape or a section per
// tape of several; written whole or not at all, never over the data file or
// anything but a regular file.
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "tracklist/recorded_plan.h"

enum class SheetForm { Text, Csv };

// Csv for a name ending in ".csv" (any case), else Text.
SheetForm sheetFormOf(const std::string& path);

inline constexpr const char* sheetCsvHeader = "side,position,start,end,track,title,artist,time";
// Several tapes: the one-tape columns after a first `tape`.
inline constexpr const char* tapesSheetCsvHeader = "tape,side,position,start,end,track,title,artist,time";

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

std::string sheetText(const RecordedPlan& plan, const std::string& dataFileName);
std::string sheetCsv(const RecordedPlan& plan);

// Writes the sheet to `path` whole or not at all, under the caller's rules
// (never over the data file, never over anything but a regular file).
WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RecordedPlan& plan,
                                const std::string& dataFileName, std::string& reason);
