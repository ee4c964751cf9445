// listings.h - the column header, the track list as read, and the target lines,
// in the aligned listing form or the data form of -D.
#pragma once

#include "platform/console.h"
#include "tracklist/data_format.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

// The columns are as wide as the fields may be.
inline constexpr int titleWidth = static_cast<int>(data_format::titleBytes);
inline constexpr int artistWidth = static_cast<int>(data_format::artistBytes);
inline constexpr int timeWidth = static_cast<int>(data_format::timeBytes);
inline constexpr int releasedWidth = static_cast<int>(data_format::releasedBytes);

// Each prints in the console's form.
void printColumnHeader(Console& console);
void printTrackList(Console& console, const TapePlan& plan);
void printTargetLines(Console& console, const RunOptions& options, const TapePlan& plan);

// One track as a line of the data form, `lead` before it:
// "title","artist",time,release date. The time is written so that it reads
// back to the same seconds (formatDataTime), right-aligned when `timeRight`;
// a release date that holds a blank is quoted, since blanks outside quotes
// are removed when the line is read.
void printDataTrackLine(Console& console, Mark mark, const char* lead, const TrackEntry& track, bool timeRight);

// The label and time of a total or balance line, under the time column.
void printTotalLine(Console& console, const char* label, int32_t seconds);
