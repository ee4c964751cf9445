// data_file_writer.h - the data file taplan reads: a comment header, then one
// line "title","artist",m:ss,date per track, every field already fitted.
// Writes UTF-8 with LF, or code page 932 with CR LF (the classic form), which
// then holds a comment that is not UTF-8, so the planner never takes it for
// UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tracklist/track_sources.h"

struct DataLine {
  std::string title;   // code page 932 bytes, fitted
  std::string artist;  // code page 932 bytes, fitted
  int32_t seconds = 0;
  std::string date;    // ASCII, at most 10 bytes
  std::string comment; // UTF-8: a comment line before the track (a group's heading); empty for none
  ListedSource source;  // written as source lines right above the track's line
};

// An audio file's path as the data file names it: relative to `folder` (an
// absolute path) when the file lies within it, else absolute.
std::string listedPath(const std::string& file, const std::string& folder);

// `comments` are UTF-8 texts, one line each; they are made safe for a comment
// (no line break, short enough for one 127-byte piece of the reader).
// `cover`, a picture's path as listedPath gives it, is written as the ;@cover
// line under them; empty: none.
std::string composeDataFile(const std::vector<std::string>& comments, const std::vector<DataLine>& lines, bool sjis,
                            const std::string& cover = "");
