// audio_track.h - one audio file as a track: its playing time (frames counted
// for MP3, a FLAC cut short refused) and its title, artist and date, with the
// fallbacks for missing tags. Faults go to the log, naming the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/import_log.h"
#include "import/imported_track.h"

struct AudioTrack {
  ImportedTrack track;
  int disc = 0;    // for ordering a folder; 0 when untagged
  int number = 0;
  bool titleTagged = false;  // false when the title is the file name
};

// When an MPEG file's frames are counted: as it is read, or later, for the
// tracks kept (then its `seconds` is only TagLib's estimate until then).
enum class MpegTiming { Now, Later };

// Whether the track keeps the picture its file embeds (see album_cover.h).
enum class Picture { Skipped, Kept };

// `shown` is the name used in messages and as the title fallback.
std::optional<AudioTrack> readAudioTrack(const std::string& path, const std::string& shown, ImportLog& log,
                                         MpegTiming timing = MpegTiming::Now, Picture picture = Picture::Kept);
// The same, the fault's reason given back in `fault` instead of logged.
std::optional<AudioTrack> readAudioTrack(const std::string& path, const std::string& shown, ImportLog& log,
                                         MpegTiming timing, std::string& fault, Picture picture = Picture::Kept);

// Counts the frames of a track read with MpegTiming::Later; false, with a fault
// naming the track, when its length cannot be had.
bool countMpegFrames(ImportedTrack& track, ImportLog& log);

// Only the playing time, in milliseconds; nothing and `reason` when the file
// cannot be timed.
std::optional<int64_t> playingTime(const std::string& path, std::string& reason);

// The file name without its folder and its last extension.
std::string fileStem(const std::string& path);
// The last extension, lower-cased, without the dot; empty when there is none.
std::string lowerExtension(const std::string& path);
