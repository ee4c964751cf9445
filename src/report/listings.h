// listings.h - the column header, the track list as read, and the target lines,
// in the aligned listing form or the data form of -D.
#pragma once

#include "platform/console.h"
#include "tracklist/data_format.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_sources.h"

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

// Which album group the data form's last track line was of, so a track of
// another group is led by its album's line (";@album NAME").
struct AlbumLines {
  int last = 0;
};

// The source lines and pins of the track at `position` (0-based among the
// data file's tracks), above its line in the data form, led by its album's
// line where it starts another group than the track before; nothing without sources.
void printTrackSourceLines(Console& console, const TrackSources* sources, int position, AlbumLines& albums);

// The label and time of a total or balance line, under the time column.
void printTotalLine(Console& console, const char* label, int32_t seconds);

// With a tape, on standard error, for a run of the searches on one tape: the
// window and which case it is ("everything fits: even sides" or "more music
// than tape: full sides", from all the loaded tracks), and that -+ adds
// nothing to full sides. Album order fills its sides and says nothing here.
void noteTapeFill(Console& console, const RunOptions& options, const TapePlan& loadedPlan);

// With a tape, on standard error, once a track: a track that alone takes more
// than a side's capacity, which no plan records.
void noteTracksLongerThanASide(Console& console, const TapeModel& tape, const TapePlan& loadedPlan);
