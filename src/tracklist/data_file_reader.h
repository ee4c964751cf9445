// data_file_reader.h - reading the track list from the data file, once, for a
// run of one tape or of several: comments cut, lines cleaned, fields checked
// against their limits, source lines kept with their tracks. Reports every
// fault itself, on standard output as the classic messages and on standard
// error as notes; the caller looks only at the result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// What the data file holds, as read: its tracks in file order, the source
// lines of each (with the full title and artist where the fields had to cut
// them), and whether the file was read as UTF-8 or UTF-16 (set as soon as the
// file is open, so also when reading fails later).
struct TrackListRead {
  std::vector<TrackEntry> tracks;
  TrackSources sources;  // an entry for each track
  bool unicode = false;
};

// The one reader of the data file, in one pass: at most `limit` tracks
// (maxTracks for one tape's plan, data_format::maxListTracks over several
// tapes). True when the whole file was read; false on any failure (already
// reported), holding what was read before it.
[[nodiscard]] bool readTrackList(Console& console, const DataFileArgument& file, InputEncoding encoding, int limit,
                                 TrackListRead& list);

// One tape's plan: readTrackList to maxTracks, the tracks into `plan` in
// entry order. `sources`, when given, gets the source lines of each track.
[[nodiscard]] bool readDataFile(Console& console, const DataFileArgument& file, InputEncoding encoding,
                                TapePlan& plan, bool& unicode, TrackSources* sources = nullptr,
                                std::vector<int>* albums = nullptr);

// Whether a whole line (code page 932, no line break) starts an album's group:
// ;@album, or a comment albumMark or discMark wrote, in either language.
bool startsAlbum(std::string_view line);

// The name such a line gives its album, in UTF-8: NAME of ";@album NAME", and
// of the importer's "; album N: NAME" without the ", disc N" or ", no disc
// tag" it ends in for an album of several discs; "" for a disc's line and
// any other.
std::string albumNameOf(std::string_view line);

// The comments taplan-import writes (UTF-8, without the "; ") where an album
// begins, "album 2: NAME", and a disc, "disc 2" ("no disc tag" for 0); in
// Japanese "アルバム 2: NAME", "ディスク 2", "ディスク番号なし".
std::string albumMark(bool japanese, size_t album, const std::string& name);
std::string discMark(bool japanese, int disc);

// The same for a name that is shown as it is opened, its encoding found.
[[nodiscard]] bool readDataFile(Console& console, const std::string& fileName, TapePlan& plan);

// Where a line stands, for notes: the file as shown (code page 932) and the
// line number; no file, no notes.
struct LinePlace {
  const std::string* file = nullptr;
  long line = 0;
  bool fieldsShifted = false;  // a comma inside quotes, already noted, moved the fields
};

// One cleaned line with at least three commas: true after appending the
// track to `tracks`, which may hold `limit`; false after printing why it was
// refused. Where the place is known, a time read in a surprising way and the
// reason of a refusal are noted on standard error too.
[[nodiscard]] bool parseTrackLine(Console& console, const char* line, std::vector<TrackEntry>& tracks, int limit,
                                  const LinePlace& place = {});

// In-place cleaning of a NUL-terminated line; each only makes it shorter.
void stripLineBreaks(char* line);
void stripTabs(char* line);
// Removes blanks and full-width blanks outside double quotes, and every quote.
void stripBlanks(char* line);
