// pasted_text.h - a track list copied from a web page, a shop or a streaming
// service, one track a line: position, title, artist and time in the forms such
// lists come in. Blank lines and headings (Side A, Disc 2) start groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_log.h"
#include "import/imported_track.h"

// One line as read. A part is a line that holds a piece of a track (its
// position, title or time, as shops and streaming pages give each on a line
// of its own); a fault is one that holds neither a track nor a heading.
struct PastedLine {
  enum class Kind { Track, Blank, Heading, Part, Fault } kind = Kind::Blank;
  std::string title;   // UTF-8, as written
  std::string artist;  // empty when the line names none
  int32_t seconds = 0;
  int position = 0;     // a leading track number; 0 when none or a side's (A1)
  std::string dropped;  // what the line holds beside those, for the note
  std::string text;     // a heading's text, or why the line is a fault (a part's, left alone)
  std::string note;     // what a track's line says that was read otherwise
};

// One line of UTF-8 text, without its line end. A bare leading number is a
// position only when it is 1 or follows `previousPosition` (so a title like
// "99 Luftballons" keeps its number); "1." and "A1" always are.
PastedLine readPastedLine(std::string_view line, int previousPosition);

// A pasted list in any encoding a data file may have, as tracks; a group
// opens with a comment, its heading. A track's parts on lines that follow one
// another (1. / Title / Artist / 4:05) are one track, ended by its time.
// Faults name `shown` and the line; what lines hold beside title, artist and
// time is said once.
std::vector<ImportedTrack> readPastedText(const std::string& bytes, const std::string& shown, ImportLog& log);
