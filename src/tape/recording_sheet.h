// recording_sheet.h - --sheet: the arranged plan as the person at the deck needs
// it, as text or CSV (one line per track), written whole or not at all, never
// over the data file or anything but a regular file.
#pragma once

#include <string>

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

// Writes the sheet to `path`; false with `reason` (in English) when it was not
// written. `dataFilePath` is the data file the run read, never written over.
bool writeRecordingSheet(const std::string& path, const std::string& dataFilePath, const RunOptions& options,
                         const TapePlan& plan, const PlanOrigin& origin, const std::string& dataFileName,
                         std::string& reason);
