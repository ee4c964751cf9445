/*
 * Tries the pairs of cut points (k, m) with k at most m, so the work grows with the square of the
 * track count. Running sums of the track times give a pair its two sides without adding tracks up
 * again. Both searches drop a pair that breaks the forced counts or the pins before they work out
 * its tape times. One then keeps the best split within given limits; the other works out the
 * tolerance each remaining pair would need and returns the least.
 */
#include "tape/order_split.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Entry i is the music of the first i tracks, so a run of tracks is one subtraction: times of 200,
// 180 and 240 give 0, 200, 380, 620, and the last two tracks take 620 - 200 = 420.
std::vector<int64_t> prefixSums(std::span<const int32_t> seconds) {
  std::vector<int64_t> sums(seconds.size() + 1, 0);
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
  // With no count for side B, k may grow past a_. Otherwise side B has to open with the track
  // right after the first a_, which fixes k at a_.
  bool allows(int k, int m) const { return k >= a_ && (b_ == 0 || (k == a_ && m >= a_ + b_)); }

 private:
  int a_, b_;
};

// Whether (k, m) keeps every pin: each a few bounds on k and m, and the
// openers and closers counted on each side from their running counts.
class Pinned {
 public:
  Pinned(std::span<const TrackPin> pins, int n) : openers_(toSize(n) + 1, 0), closers_(toSize(n) + 1, 0) {
    for (int i = 0; i < n && toSize(i) < pins.size(); ++i) {
      const TrackPin& pin = pins[toSize(i)];
      if (pin.side == 'A') kAbove_ = i;
      if (pin.side == 'B') {
        if (kAtMost_ < 0) kAtMost_ = i;
        mAbove_ = std::max(mAbove_, i);
      }
      if (pin.first || pin.last) mAbove_ = std::max(mAbove_, i);
    }
    for (int i = 0; i < n; ++i) {
      const TrackPin pin = toSize(i) < pins.size() ? pins[toSize(i)] : TrackPin{};
      openers_[toSize(i) + 1] = openers_[toSize(i)] + (pin.first ? 1 : 0);
      closers_[toSize(i) + 1] = closers_[toSize(i)] + (pin.last ? 1 : 0);
    }
  }
  bool allows(int k, int m) const {
    // Side A holds the indices 0 to k - 1, so k must pass an index to take it in. Index 1 pinned
    // to side A and index 3 to side B leave k at 2 or 3 and m at 4 or more.
    if (k <= kAbove_ || (kAtMost_ >= 0 && k > kAtMost_) || m <= mAbove_) return false;
    const auto oneEach = [&](const std::vector<int>& count) {
      return count[toSize(k)] <= 1 && count[toSize(m)] - count[toSize(k)] <= 1;
    };
    return oneEach(openers_) && oneEach(closers_);
  }

 private:
  static size_t toSize(int i) { return static_cast<size_t>(i); }
  int kAbove_ = -1;   // the last track pinned to side A
  int kAtMost_ = -1;  // the first pinned to side B
  int mAbove_ = -1;   // the last that must be recorded
  std::vector<int> openers_, closers_;
};

}  // namespace

ForcedTracks forcedTracksOf(const RunOptions& options) {
  if (!options.forceStart) return {};
  return {options.sideAStart, options.sideBStart};
}

OrderSplit splitInAlbumOrder(std::span<const int32_t> seconds, const SideLimits& limits, ForcedTracks forcedTracks,
                             std::span<const TrackPin> pins) {
  const std::vector<int64_t> sums = prefixSums(seconds);
  const int n = static_cast<int>(seconds.size());
  const Forced forced(forcedTracks, n);
  const Pinned pinned(pins, n);
  OrderSplit best;
  for (int m = 0; m <= n; ++m) {
    for (int k = 0; k <= m; ++k) {
      if (!forced.allows(k, m) || !pinned.allows(k, m)) continue;
      const Sides s = sidesOf(sums, limits.tape, k, m);
      if (limits.aLonger && s.b > s.a) continue;
      const bool inWindow = limits.fits(s.a) && limits.fits(s.b);
      // Once all tracks are recorded the lower end no longer counts: with limits of 1790 to 1800,
      // sides of 1500 and 1400 still fit.
      const bool allRecorded = m == n && s.a <= limits.upper && s.b <= limits.upper;
      if (!inWindow && !allRecorded) continue;
      const int64_t difference = std::llabs(s.a - s.b);
      const int64_t bestDifference = std::llabs(best.sideATape - best.sideBTape);
      // The first fitting pair is taken whatever its music, as best holds only zeros until then.
      // Pairs do not arrive in order of k, because m is the outer loop, so ties need the explicit
      // tests on k and m.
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
                               ForcedTracks forcedTracks, std::span<const TrackPin> pins) {
  const std::vector<int64_t> sums = prefixSums(seconds);
  const int n = static_cast<int>(seconds.size());
  const Forced forced(forcedTracks, n);
  const Pinned pinned(pins, n);
  const TapeModel& tape = options.tape;
  const int64_t target = targetSeconds;
  // A tape's window at its capacity runs down from it; below, it lies around
  // the target as without a tape, cut at the capacity (sideWindow).
  const bool fullSides = tape.hasTape() && (target <= 0 || target >= tape.capacity());
  int64_t smallest = -1;
  // A split with room to spare can give a negative figure; it counts as 0, which keeps -1 free to
  // mean that no split was found.
  const auto take = [&smallest](int64_t tolerance) {
    tolerance = std::max<int64_t>(tolerance, 0);
    if (smallest < 0 || tolerance < smallest) smallest = tolerance;
  };
  for (int m = 0; m <= n; ++m) {
    for (int k = 0; k <= m; ++k) {
      if (!forced.allows(k, m) || !pinned.allows(k, m)) continue;
      const Sides s = sidesOf(sums, tape, k, m);
      if (options.aLonger && s.b > s.a) continue;
      const int64_t longer = std::max(s.a, s.b), shorter = std::min(s.a, s.b);
      // With a tape the capacity is the hard end whatever the tolerance.
      if (tape.hasTape() && longer > tape.capacity()) continue;
      if (fullSides) {
        // The shorter side decides: with a capacity of 1770, sides of 1750 and 1730 need 40.
        take(m == n ? 0 : tape.capacity() - shorter);
      } else if (m == n) {
        take(longer - target);
      } else if (options.plusOnly) {
        // A side under the target is out at any tolerance; at a target of 1800, sides of 1805 and
        // 1812 need 12.
        if (shorter >= target) take(longer - target);
      } else {
        take(std::max(std::llabs(s.a - target), std::llabs(s.b - target)));
      }
    }
  }
  return smallest;
}
