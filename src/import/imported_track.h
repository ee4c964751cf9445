// imported_track.h - one track as the readers find it, before its fields are
// fitted to the data file's rules.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct ImportedTrack {
  std::string source;  // the input it came from, as the user named it, for messages
  std::string file;    // the audio file it was read from, where it was one; empty else
  std::string title;   // UTF-8, as found (still to be fitted)
  std::string artist;
  std::string date;    // YYYY-MM-DD, YYYY or empty
  std::string album;   // UTF-8: the album as its tag, cue sheet, CD-TEXT or release names it; empty for none
  int32_t seconds = 0;
  std::string comment; // a comment line of its own before the track (a side's or disc's heading)
  int disc = 0;        // the disc its tags name, 0 when untagged: where --all marks a new disc
  int discTrack = 0;   // --cd: its number on the disc, for the names a lookup finds
  // A cue sheet's track: its part of `file`, in CD frames (1/75 s); no end: to the file's end.
  std::optional<int64_t> startFrame, endFrame;
  // An MPEG file's length is had by counting its frames, the one slow step of
  // an import: done once the tracks kept are known (see countMpegFrames).
  bool framesToCount = false;
  // The picture its file embeds, for the list's cover: shared, and kept for
  // the first track of a folder only (see album_cover.h), so many tracks hold few.
  std::shared_ptr<const std::string> picture;
};

// Milliseconds to whole seconds, to the nearest (a half rounds up).
inline int64_t roundedSeconds(int64_t milliseconds) { return (milliseconds + 500) / 1000; }

// The longest time the data file's 8-byte time field holds as m:ss (99999:59,
// some 1,666 hours): a longer track, which only a damaged sheet or file gives,
// is left out rather than written as a line the planner refuses.
inline constexpr int64_t longestTrackSeconds = int64_t{99999} * 60 + 59;

// The message for a track over that, naming its length.
inline std::string tooLongForADataFile(int64_t seconds) {
  return "left out: " + std::to_string(seconds / 60) + " minutes is longer than a data file's time field holds (99999:59)";
}
