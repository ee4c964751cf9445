/*
 * Splits a list in its own order: the first k tracks go on side A, those from k up to m on side B,
 * and the rest stay unrecorded. Both public searches try every pair of k and m that the forced
 * tracks allow, using the same running sums and side times. One picks the best split within given
 * limits, the other finds the smallest tolerance that would admit a split.
 */
#include "album/order_split.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::vector<int64_t> prefixSums(std::span<const int32_t> seconds) {
  std::vector<int64_t> sums(seconds.size() + 1, 0);
  // The leading zero makes sums[m] - sums[k] the music of tracks k to m - 1: 200, 180, 240 give 0,
  // 200, 380, 620, and tracks 1 and 2 last 420.
  for (size_t i = 0; i < seconds.size(); ++i) sums[i + 1] = sums[i] + seconds[i];
  return sums;
}

struct Sides {
  int64_t a, b, music;
};

Sides sidesOf(const std::vector<int64_t>& sums, const TapeModel& tape, int k, int m) {
  const auto at = [&sums](int i) { return sums[static_cast<size_t>(i)]; };
  return {tape.tapeTime(at(k), k), tape.tapeTime(at(m) - at(k), m - k), at(m)};
}

// Whether (k, m) keeps the forced tracks where -S puts them.
class Forced {
 public:
  Forced(ForcedTracks forced, int n)
      : a_(forcedCounts(forced.sideA, forced.sideB, n).a), b_(forcedCounts(forced.sideA, forced.sideB, n).b) {}
  // Forced B tracks follow directly after A's, so they fix k exactly. With two forced on A and one
  // on B, k is 2 and m at least 3.
  bool allows(int k, int m) const { return k >= a_ && (b_ == 0 || (k == a_ && m >= a_ + b_)); }

 private:
  int a_, b_;
};

}  // namespace

ForcedTracks forcedTracksOf(const RunOptions& options) {
  if (!options.forceStart) return {};
  return {options.sideAStart, options.sideBStart};
}

OrderSplit splitInAlbumOrder(std::span<const int32_t> seconds, const SideLimits& limits, ForcedTracks forcedTracks) {
  const std::vector<int64_t> sums = prefixSums(seconds);
  const int n = static_cast<int>(seconds.size());
  const Forced forced(forcedTracks, n);
  OrderSplit best;
  for (int m = 0; m <= n; ++m) {
    for (int k = 0; k <= m; ++k) {
      if (!forced.allows(k, m)) continue;
      const Sides s = sidesOf(sums, limits.tape, k, m);
      if (limits.aLonger && s.b > s.a) continue;
      const bool inWindow = limits.fits(s.a) && limits.fits(s.b);
      // Once every track is recorded, a side may fall short of the window; the upper end still
      // holds.
      const bool allRecorded = m == n && s.a <= limits.upper && s.b <= limits.upper;
      if (!inWindow && !allRecorded) continue;
      const int64_t difference = std::llabs(s.a - s.b);
      const int64_t bestDifference = std::llabs(best.sideATape - best.sideBTape);
      // More music wins first, then the smaller difference, then fewer tracks on A, then more
      // tracks in all. Music of 3000 with a difference of 90 beats 2990 with none.
      const bool better = !best.fits || s.music > best.recordedMusic ||
                          (s.music == best.recordedMusic &&
                           (difference < bestDifference ||
                            (difference == bestDifference &&
                             (k < best.sideACount || (k == best.sideACount && m > best.recordedCount)))));
      if (better) best = {true, k, m, s.a, s.b, s.music};
    }
  }
  return best;
}

int64_t smallestSplitTolerance(std::span<const int32_t> seconds, const RunOptions& options, int32_t targetSeconds,
                               ForcedTracks forcedTracks) {
  const std::vector<int64_t> sums = prefixSums(seconds);
  const int n = static_cast<int>(seconds.size());
  const Forced forced(forcedTracks, n);
  const TapeModel& tape = options.tape;
  const int64_t target = targetSeconds;
  // A tape's window at its capacity runs down from it; below, it lies around
  // the target as without a tape, cut at the capacity (sideWindow).
  const bool fullSides = tape.hasTape() && (target <= 0 || target >= tape.capacity());
  // -1 means that no split has been found, and it is returned if none can be.
  int64_t smallest = -1;
  const auto take = [&smallest](int64_t tolerance) {
    tolerance = std::max<int64_t>(tolerance, 0);
    if (smallest < 0 || tolerance < smallest) smallest = tolerance;
  };
  for (int m = 0; m <= n; ++m) {
    for (int k = 0; k <= m; ++k) {
      if (!forced.allows(k, m)) continue;
      const Sides s = sidesOf(sums, tape, k, m);
      if (options.aLonger && s.b > s.a) continue;
      const int64_t longer = std::max(s.a, s.b), shorter = std::min(s.a, s.b);
      // With a tape the capacity is the hard end whatever the tolerance.
      if (tape.hasTape() && longer > tape.capacity()) continue;
      if (fullSides) {
        // The window reaches down from the capacity, so the shorter side decides: at 2700, sides
        // of 2650 and 2580 need 120.
        take(m == n ? 0 : tape.capacity() - shorter);
      } else if (m == n) {
        take(longer - target);
      } else if (options.plusOnly) {
        // A side below the target is ruled out here, because no tolerance extends the window
        // downwards.
        if (shorter >= target) take(longer - target);
      } else {
        // The side farther from the target decides: 2670 and 2745 around 2700 need 45.
        take(std::max(std::llabs(s.a - target), std::llabs(s.b - target)));
      }
    }
  }
  return smallest;
}
