// cd_disc.h - a disc's table of contents and CD-Text, read with libcdio from a
// drive or from a disc image (a cue sheet with its BIN, a cdrdao TOC file).
// The one file pair that sees libcdio; built without it, every read says so.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "import/cd_text.h"

struct DiscTrack {
  int number = 0;
  bool audio = true;
  int64_t frames = 0;  // 1/75 s, from its start to the next track's (or the lead-out)
  // An image's track that lies outside its files: why it is left out (a
  // fault), or how it was cut to them (a note); empty when neither.
  std::string fault;
  std::string note;
  int64_t start = 0;   // its first frame, from the program area's start (the disc ID's TOC)
};

struct Disc {
  std::vector<DiscTrack> tracks;
  std::map<int, DiscText> text;  // CD-Text by track, 0 for the disc; empty without
  std::string date;              // a cue sheet image's REM DATE, as written; a disc has none
  std::string textNote;          // what was wrong with its CD-Text packs; empty when nothing
};

struct DiscReading {
  enum class Status { Read, NotBuiltIn, NoDrive, Unreadable } status = Status::Read;
  Disc disc;
  std::string device;  // what was read: SOURCE, or the default drive found
  std::string reason;  // why not, one phrase
};

// `source` empty: the default drive.
DiscReading readDisc(const std::string& source);
