// recording_sheet.h - --sheet: the arranged plan as the person at the deck needs
// it, as text or CSV (one line per track), written whole or not at all, never
// over the data file or anything but a regular file.
#pragma once

#include <string>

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

// Writes the sheet to `path` whole or not at all, under the caller's rules
// (never over the data file, never over anything but a regular file).
WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RunOptions& options,
                                const TapePlan& plan, const PlanOrigin& origin, const std::string& dataFileName,
                                std::string& reason);
