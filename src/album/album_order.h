// album_order.h - one tape in the album's own order (--keep-order): side A is
// tracks 1 .. k, side B tracks k+1 .. m, the rest unrecorded. Chooses k and m
// exactly; knows nothing of printing or of the seeded search.
//
// A split fits when both sides fit the side limits, or when nothing is left
// unrecorded and both sides are at most the upper end. The best fitting split
// records the most music; then the smaller difference of the sides' tape
// times; then the smaller k; then the larger m (a zero-second track at the end
// is still recorded).
#pragma once

#include <cstdint>
#include <span>

#include "album/side_limits.h"
#include "tracklist/run_options.h"

struct OrderSplit {
  bool fits = false;
  int sideACount = 0;  // k
  int recordedCount = 0;  // m
  int64_t sideATape = 0, sideBTape = 0;  // tape times
  int64_t recordedMusic = 0;
};

OrderSplit splitInAlbumOrder(std::span<const int32_t> seconds, const SideLimits& limits);

// The smallest tolerance of 0 or more at which a split fits, or -1 when none
// does at any tolerance (a tape whose sides cannot take the first track).
int64_t smallestSplitTolerance(std::span<const int32_t> seconds, const RunOptions& options, int32_t targetSeconds);
