// data_file_reader.h - reading the track list from the data file: comments cut,
// lines cleaned, fields checked against their limits and appended to the plan.
// Reports every fault itself; the caller looks only at the result.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data_file.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_sources.h"

class Console;

// The data file argument: as the user typed it (tried first), the path to
// open (upper-cased), and the name as shown (code page 932, upper-cased).
struct DataFileArgument {
  std::string typed = "CDDATA.TXT";
  std::string path = "CDDATA.TXT";
  std::string shown = "CDDATA.TXT";
};

// True when the whole file was read; false on any failure (already reported).
// `unicode` tells whether the file was read as UTF-8 or UTF-16 (set as soon
// as the file is open, so also when reading fails later). `sources`, when
// given, gets the source lines of each track read.
[[nodiscard]] bool readDataFile(Console& console, const DataFileArgument& file, InputEncoding encoding,
                                TapePlan& plan, bool& unicode, TrackSources* sources = nullptr);

// The source lines of a data file read before, for a reader that keeps none
// (the list of several tapes): read again quietly, the tracks counted as a
// reading that succeeded counts them. False when it cannot be read.
bool readTrackSources(const DataFileArgument& file, InputEncoding encoding, TrackSources& sources);

// The same for a name that is shown as it is opened, its encoding found.
[[nodiscard]] bool readDataFile(Console& console, const std::string& fileName, TapePlan& plan);

// One cleaned line with at least three commas: true after appending the
// track, false after printing why it was refused.
[[nodiscard]] bool parseTrackLine(Console& console, const char* line, TapePlan& plan);
// Where a line stands, for notes: the file as shown (code page 932) and the
// line number; no file, no notes.
struct LinePlace {
  const std::string* file = nullptr;
  long line = 0;
};

// The same, noting on standard error a time read in a surprising way.
[[nodiscard]] bool parseTrackLine(Console& console, const char* line, TapePlan& plan, const LinePlace& place);

// In-place cleaning of a NUL-terminated line; each only makes it shorter.
void stripLineBreaks(char* line);
void stripTabs(char* line);
// Removes blanks and full-width blanks outside double quotes, and every quote.
void stripBlanks(char* line);
