// album_units.h - --albums-whole: the albums of a list as the units the album
// planners place. An album (consecutive tracks of one group) is one unit of
// its music and the gaps between its tracks, which weighs on a side exactly
// as its tracks do; an album longer than a side is cut in its own order into
// the fewest pieces a side holds each. A plan of units is then spread back
// over the tracks. Prints nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "album/several_tapes.h"
#include "tape/side_limits.h"
#include "tracklist/track_pins.h"

struct AlbumPiece {
  int first = 0, last = 0;  // the tracks (0-based places) the piece holds
};

struct AlbumUnits {
  std::vector<int32_t> seconds;          // each unit as one track: its music and its inner gaps
  std::vector<std::vector<int>> tracks;  // each unit's tracks, in order
  // The albums too long for a side, each by its pieces (a track longer than
  // a side alone is a piece of its own, which no side records).
  std::vector<std::vector<AlbumPiece>> cut;
  // With pins: each unit's, its tracks' joined; and the albums whose pins
  // cannot stand on one side (pinned to both, two openers or two closers),
  // which are placed track by track.
  std::vector<TrackPin> pins;
  std::vector<AlbumPiece> byTrack;
};

// The units of tracks of these `seconds` in these groups (albums[i] the group
// of track i; a change of number starts an album).
AlbumUnits albumUnits(std::span<const int32_t> seconds, std::span<const int> albums, const SideLimits& limits,
                      std::span<const TrackPin> pins = {});

// A plan of units (packed freely) with the pieces of each cut album put in
// its own order over the sides they stand on (side by side: tape 1 A, 1 B,
// 2 A, ...), where an exchange of two pieces keeps both sides within the
// upper end and the pins (side s has the letter s % 2). The albums whose
// pieces still stand out of order, by their index in `album.cut`.
std::vector<size_t> orderCutPieces(SeveralTapes& units, const AlbumUnits& album, const SideLimits& limits);

// A plan of units as a plan of the tracks: each side's tracks in data file
// order, its music and tape time counted again from `seconds`.
SeveralTapes tracksOfUnits(const SeveralTapes& units, const AlbumUnits& album, std::span<const int32_t> seconds,
                           const SideLimits& limits);

// The tracks of the first `count` units.
int tracksInUnits(const AlbumUnits& album, int count);
