// side_playlist.h - the M3U8 playlist beside a side file: the side's tracks' audio
// in side order, for playing the side from a music player instead.
#pragma once

#include <string>
#include <vector>

struct PlaylistEntry {
  std::string path;   // the audio file, as opened
  std::string title;  // UTF-8
  double seconds = 0;
  double startSeconds = -1, endSeconds = -1;  // a cue sheet's track: its part of the file
  // --fade-end: the track cut at the side's end fades out over its last
  // `fadeSeconds` of `seconds`; endSeconds is then where it stops in its file.
  double fadeSeconds = 0;
};

// The playlist's text for a playlist in `folder`: paths inside that folder
// relative to it, others absolute. A track cut at the side's end is said to
// fade out and stops there: a player plays it to the cut, though without the fade.
std::string playlistText(const std::vector<PlaylistEntry>& entries, const std::string& folder);
