// audio_file.h - what an audio file says about itself: its format (by its
// bytes before its name), its playing time and its tags, read through TagLib
// from an input already open. The only file that sees TagLib's types.
// It does not correct lengths TagLib gets wrong (see mpeg_length.h) nor look
// for files cut short (see flac_end.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/input_file.h"

struct AudioFacts {
  std::string format;  // as an extension, lower case: "mp3", "flac", ...
  int64_t milliseconds = 0;
  std::string title;  // UTF-8; empty when the tags have none
  std::string artist;
  std::string albumArtist;
  std::string album;
  std::string date;  // as tagged: DATE, else ORIGINALDATE, else the year
  int disc = 0;      // 0 when untagged
  int track = 0;
  // The picture the tags hold (an ID3v2 APIC frame, a FLAC PICTURE block, an
  // MP4 covr atom, a Vorbis or Opus METADATA_BLOCK_PICTURE): its bytes, the
  // front cover before any other. Only a JPEG or a PNG counts, as the card
  // draws no other; empty when the file holds none or it was not asked for.
  std::string picture;
};

// Nothing (and `reason` says why) when the file is not audio TagLib can read.
// `path` names the file; its extension counts only when the bytes do not say.
// The picture's bytes are read only with `withPicture` (they may be megabytes).
std::optional<AudioFacts> readAudioFile(const InputFile& file, const std::string& path, std::string& reason,
                                        bool withPicture = false);

// The format the first bytes of a file show (behind an ID3v2 tag), as an
// extension: "flac", "mp3", "wav", ...; empty when they show none.
std::string audioFormatOfContent(const InputFile& file);

// File name extensions (lower case, no dot) of the formats read, for folders.
bool isAudioExtension(const std::string& lowerExtension);
