// imported_track.h - one track as the readers find it, before its fields are
// fitted to the data file's rules.
#pragma once

#include <cstdint>
#include <string>

struct ImportedTrack {
  std::string source;  // the input it came from, as the user named it, for messages
  std::string title;   // UTF-8, as found (still to be fitted)
  std::string artist;
  std::string date;    // YYYY-MM-DD, YYYY or empty
  int32_t seconds = 0;
};

// Milliseconds to whole seconds, to the nearest (a half rounds up).
inline int32_t roundedSeconds(int64_t milliseconds) {
  return static_cast<int32_t>((milliseconds + 500) / 1000);
}
