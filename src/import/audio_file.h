// audio_file.h - what an audio file says about itself: its playing time and its
// tags, read through TagLib. The only file that sees TagLib's types.
// It does not correct lengths TagLib gets wrong (see mpeg_length.h) nor look
// for files cut short (see flac_end.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct AudioFacts {
  int64_t milliseconds = 0;
  std::string title;  // UTF-8; empty when the tags have none
  std::string artist;
  std::string albumArtist;
  std::string date;  // as tagged: DATE, else ORIGINALDATE, else the year
  int disc = 0;      // 0 when untagged
  int track = 0;
};

// Nothing (and `reason` says why) when the file is not audio TagLib can read.
std::optional<AudioFacts> readAudioFile(const std::string& path, std::string& reason);

// File name extensions (lower case, no dot) of the formats read, for folders.
bool isAudioExtension(const std::string& lowerExtension);
