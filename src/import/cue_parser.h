// cue_parser.h - a cue sheet's tracks as libcue reads them: which audio file,
// where INDEX 01 stands in it, and the CD-TEXT. The only file that sees libcue.
// Lengths are not taken from libcue (see cue_sheet.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CueTrack {
  int number = 0;
  std::string file;     // as the sheet names it
  int64_t start = 0;    // INDEX 01, in CD frames (1/75 s) from the start of the file
  bool audio = true;    // false for a data track
  std::string title;    // CD-TEXT, UTF-8; empty when the track has none
  std::string performer;
};

struct CueSheetText {
  std::string title;
  std::string performer;
  std::string date;  // REM DATE
  std::vector<CueTrack> tracks;
};

// Nothing when libcue refuses the text. A sheet of more than the 99 tracks
// libcue keeps is read in pieces, so every track is there. `utf8` must already be UTF-8: libcue
// reads a backslash as an escape, which a Shift-JIS second byte can be.
std::optional<CueSheetText> parseCueText(const std::string& utf8);
