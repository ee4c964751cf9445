// order_split.h - one tape in the album's own order (--keep-order): side A is
// tracks 1 .. k, side B tracks k+1 .. m, the rest unrecorded. Chooses k and m
// exactly; knows nothing of printing or of the seeded search.
//
// A split fits when both sides fit the side limits, or when nothing is left
// unrecorded and both sides are at most the upper end. The best fitting split
// records the most music; then the smaller difference of the sides' tape
// times; then the smaller k; then the larger m (a zero-second track at the end
// is still recorded). With --a-longer (the limits' aLonger, the options' for
// the tolerance) only splits with side A's tape time at least side B's fit.
//
// With -S the first `sideA` tracks stay on side A and the next `sideB` on side
// B: k is at least sideA, and when sideB is above 0, k is sideA and m at
// least sideA + sideB. Clamped as the exact search clamps them.
#pragma once

#include <cstdint>
#include <span>

#include "tape/side_limits.h"
#include "tracklist/run_options.h"

struct OrderSplit {
  bool fits = false;
  int sideACount = 0;  // k
  int recordedCount = 0;  // m
  int64_t sideATape = 0, sideBTape = 0;  // tape times
  int64_t recordedMusic = 0;
};

struct ForcedTracks {
  int sideA = 0;  // -S -A
  int sideB = 0;  // -S -B
};

// The counts of a run: -A and -B with -S, else none.
ForcedTracks forcedTracksOf(const RunOptions& options);

OrderSplit splitInAlbumOrder(std::span<const int32_t> seconds, const SideLimits& limits, ForcedTracks forced = {},
                             std::span<const TrackPin> pins = {});

// The smallest tolerance of 0 or more at which a split fits, or -1 when none
// does at any tolerance (a tape whose sides cannot take the first track).
int64_t smallestSplitTolerance(std::span<const int32_t> seconds, const RunOptions& options, int32_t targetSeconds,
                               ForcedTracks forced = {}, std::span<const TrackPin> pins = {});
