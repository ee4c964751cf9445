// playlist.h - M3U and M3U8 playlists: entries in order, each with what its
// #EXTINF line says; an entry's own file, where it can be read, wins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/audio_track.h"
#include "import/import_log.h"
#include "import/imported_track.h"

struct PlaylistEntry {
  int line = 0;           // 1-based, for messages
  std::string location;   // as written (file:// taken off and decoded)
  bool extinf = false;                   // an #EXTINF line came before it
  std::optional<int32_t> extinfSeconds;  // nothing when absent or unknown (-1, 0)
  std::string extinfOutOfRange;          // a length given that no track has, and why: "-5 is negative"
  std::string extinfArtist;
  std::string extinfTitle;
};

// The entries of a playlist's text (UTF-8).
std::vector<PlaylistEntry> parsePlaylist(const std::string& utf8);

// A playlist on disk: `.m3u8` is UTF-8, `.m3u` is detected like a data file.
// Entries are read relative to the playlist's folder.
std::vector<ImportedTrack> importPlaylist(const std::string& path, const std::string& shown, ImportLog& log,
                                          MpegTiming timing = MpegTiming::Now);
