#include "album/ordered_tapes.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "tracklist/bisection.h"

namespace {

// The tracks to be recorded, in order, and the tape time of any run of them.
class Runs {
 public:
  Runs(std::vector<int64_t> music, const TapeModel& tape) : tape_(tape), sums_(music.size() + 1, 0) {
    for (size_t i = 0; i < music.size(); ++i) sums_[i + 1] = sums_[i] + music[i];
  }
  int size() const { return static_cast<int>(sums_.size()) - 1; }
  int64_t music(int from, int to) const { return sums_[at(to)] - sums_[at(from)]; }
  // Tracks from .. to-1; grows with `to` and shrinks with `from` (times are 0 or more).
  int64_t tape(int from, int to) const { return tape_.tapeTime(music(from, to), to - from); }

  // The last end e > from with tape(from, e) <= hi; `from` when not even one track fits.
  int lastEndWithin(int from, int64_t hi) const {
    // tape(from, from) fits (or no track does).
    return static_cast<int>(largestReached(from, size(), [&](int64_t end) {
      return tape(from, static_cast<int>(end)) <= hi ? std::optional(end) : std::nullopt;
    }));
  }
  // The first end e > from with tape(from, e) >= lo; size() + 1 when none.
  int firstEndReaching(int from, int64_t lo) const {
    return static_cast<int>(smallestReached(from + 1, size() + 1, [&](int64_t end) {
      return tape(from, static_cast<int>(end)) >= lo ? std::optional(end) : std::nullopt;
    }));
  }

 private:
  static size_t at(int i) { return static_cast<size_t>(i); }
  TapeModel tape_;
  std::vector<int64_t> sums_;
};

// How far a side starting at track i may run and keep the pins: up to the
// next track pinned to the other letter, and short of a second opener or a
// second closer. Rises with i, as a side's reach does, so the furthest reach
// stays the best start for the sides after it. Sides alternate A, B, A, ...
class PinCaps {
 public:
  PinCaps(std::span<const TrackPin> pins, int n) {
    for (std::vector<int>& cap : caps_) cap.assign(toSize(n + 1), n);
    int nextA = n, nextB = n;
    int openers[2] = {n, n}, closers[2] = {n, n};  // the next two of each at or after i
    for (int i = n - 1; i >= 0; --i) {
      const TrackPin pin = toSize(i) < pins.size() ? pins[toSize(i)] : TrackPin{};
      if (pin.side == 'A') nextA = i;
      if (pin.side == 'B') nextB = i;
      if (pin.first) openers[1] = std::exchange(openers[0], i);
      if (pin.last) closers[1] = std::exchange(closers[0], i);
      const int roles = std::min(openers[1], closers[1]);
      caps_[0][toSize(i)] = std::min(nextB, roles);  // an A side stops before a track pinned to B
      caps_[1][toSize(i)] = std::min(nextA, roles);
    }
  }
  // The last end of a side of this `letter` (0 A, 1 B) from track i.
  int cap(int letter, int i) const { return caps_[toSize(letter)][toSize(i)]; }

 private:
  static size_t toSize(int i) { return static_cast<size_t>(i); }
  std::vector<int> caps_[2];
};

// reach[j][i]: tracks i .. end can make exactly j sides, each of tape time in
// [lo, hi] (an empty side only when lo <= 0), the last j of `sides`, each
// keeping the pins of its letter.
class Reach {
 public:
  Reach(const Runs& runs, const PinCaps& caps, int sides, int64_t lo, int64_t hi, bool keepAll)
      : n_(runs.size()), keepAll_(keepAll), sides_(sides), first_(toSize(n_ + 1)), emptyFits_(lo <= 0 && hi >= 0) {
    for (std::vector<int>& last : last_) last.resize(toSize(n_ + 1));
    for (int i = 0; i <= n_; ++i) {
      first_[toSize(i)] = runs.firstEndReaching(i, lo);
      const int within = runs.lastEndWithin(i, hi);
      for (int letter = 0; letter < 2; ++letter) last_[letter][toSize(i)] = std::min(within, caps.cap(letter, i));
    }
    std::vector<char> row(toSize(n_ + 1), 0);
    row[toSize(n_)] = 1;
    if (keepAll_) rows_.push_back(row);
    std::vector<int> count(toSize(n_ + 2), 0);  // count[e]: rows true among e .. n
    for (int j = 1; j <= sides; ++j) {
      for (int e = n_; e >= 0; --e) count[toSize(e)] = count[toSize(e + 1)] + row[toSize(e)];
      std::vector<char> next(toSize(n_ + 1), 0);
      const std::vector<int>& last = last_[letterOf(j)];
      for (int i = 0; i <= n_; ++i) {
        const int from = first_[toSize(i)], to = last[toSize(i)];
        const bool run = from <= to && count[toSize(from)] - count[toSize(to + 1)] > 0;
        next[toSize(i)] = run || (emptyFits_ && row[toSize(i)] != 0);
      }
      row.swap(next);
      if (keepAll_) rows_.push_back(row);
    }
    feasible_ = row[0] != 0;
  }

  bool feasible() const { return feasible_; }

  // The ends of the sides, each side in turn as long as it can be.
  std::vector<int> ends(int sides) const {
    std::vector<int> result;
    int i = 0;
    for (int j = sides; j >= 1; --j) {
      const std::vector<char>& rest = rows_[toSize(j - 1)];
      int chosen = -1;
      for (int e = last_[letterOf(j)][toSize(i)]; e >= first_[toSize(i)] && e > i; --e) {
        if (rest[toSize(e)] != 0) {
          chosen = e;
          break;
        }
      }
      if (chosen < 0) chosen = i;  // the empty side: the table says it fits
      result.push_back(chosen);
      i = chosen;
    }
    return result;
  }

 private:
  static size_t toSize(int i) { return static_cast<size_t>(i); }
  // The letter of the side that leaves j sides to make, itself included.
  size_t letterOf(int j) const { return toSize((sides_ - j) % 2); }
  int n_;
  bool keepAll_;
  int sides_;
  std::vector<int> first_, last_[2];
  bool emptyFits_;
  std::vector<std::vector<char>> rows_;
  bool feasible_ = false;
};

// With --a-longer the same table by tapes: rows[t][i] says tracks i .. end
// make exactly t tapes, each side in [lo, hi] keeping its letter's pins, and
// each tape's side B no longer than its side A.
class TapeReach {
 public:
  TapeReach(const Runs& runs, const PinCaps& caps, int tapes, int64_t lo, int64_t hi, bool keepAll)
      : runs_(runs), n_(runs.size()), first_(toSize(n_ + 1)), emptyFits_(lo <= 0 && hi >= 0) {
    for (std::vector<int>& last : last_) last.resize(toSize(n_ + 1));
    for (int i = 0; i <= n_; ++i) {
      first_[toSize(i)] = runs.firstEndReaching(i, lo);
      const int within = runs.lastEndWithin(i, hi);
      for (int letter = 0; letter < 2; ++letter) last_[letter][toSize(i)] = std::min(within, caps.cap(letter, i));
    }
    std::vector<char> row(toSize(n_ + 1), 0);
    row[toSize(n_)] = 1;
    if (keepAll) rows_.push_back(row);
    std::vector<int> count(toSize(n_ + 2), 0);  // count[e]: rows true among e .. n
    for (int t = 1; t <= tapes; ++t) {
      for (int e = n_; e >= 0; --e) count[toSize(e)] = count[toSize(e + 1)] + row[toSize(e)];
      std::vector<char> next(toSize(n_ + 1), 0);
      for (int i = 0; i <= n_; ++i) {
        next[toSize(i)] = sideAEnd(i, [&](int e) { return sideBEnd(i, e, row, &count) >= 0; }) >= 0;
      }
      row.swap(next);
      if (keepAll) rows_.push_back(row);
    }
    feasible_ = row[0] != 0;
  }

  bool feasible() const { return feasible_; }

  // The ends of the sides, each side in turn as long as it can be.
  std::vector<int> ends(int tapes) const {
    std::vector<int> result;
    int i = 0;
    for (int t = tapes; t >= 1; --t) {
      const std::vector<char>& rest = rows_[toSize(t - 1)];
      int e = sideAEnd(i, [&](int end) { return sideBEnd(i, end, rest, nullptr) >= 0; });
      int f = e >= 0 ? sideBEnd(i, e, rest, nullptr) : -1;
      if (e < 0 || f < 0) e = f = i;  // cannot happen once the table says it fits
      result.push_back(e);
      result.push_back(f);
      i = f;
    }
    return result;
  }

 private:
  static size_t toSize(int i) { return static_cast<size_t>(i); }

  // The longest side A from i for which `fits(end)` holds, or -1.
  template <typename Fits>
  int sideAEnd(int i, Fits fits) const {
    for (int e = last_[0][toSize(i)]; e >= first_[toSize(i)] && e > i; --e) {
      if (fits(e)) return e;
    }
    return emptyFits_ && fits(i) ? i : -1;
  }

  // The longest side B from e after a side A from i, no longer than side A,
  // that leaves a run the row holds, or -1. With `count` (the row's running
  // count) any such end answers.
  int sideBEnd(int i, int e, const std::vector<char>& row, const std::vector<int>* count) const {
    const int to = std::min(last_[1][toSize(e)], runs_.lastEndWithin(e, runs_.tape(i, e)));
    const int from = first_[toSize(e)];
    if (count != nullptr) {
      if (from <= to && (*count)[toSize(from)] - (*count)[toSize(to + 1)] > 0) return to;
    } else {
      for (int f = to; f >= from && f > e; --f) {
        if (row[toSize(f)] != 0) return f;
      }
    }
    return emptyFits_ && row[toSize(e)] != 0 ? e : -1;
  }

  const Runs& runs_;
  int n_;
  std::vector<int> first_, last_[2];
  bool emptyFits_;
  std::vector<std::vector<char>> rows_;
  bool feasible_ = false;
};

// Each side as long as it can be: the fewest sides, and the longest leading
// run that `maxSides` hold. A side the pins close at once stays empty.
int greedySides(const Runs& runs, const PinCaps& caps, int64_t upper, int maxSides, int& covered) {
  int i = 0, sides = 0;
  while (i < runs.size() && sides < maxSides) {
    const int within = runs.lastEndWithin(i, upper);
    if (within == i) break;  // cannot happen for tracks that fit alone
    i = std::min(within, caps.cap(sides % 2, i));
    ++sides;
  }
  covered = i;
  return sides;
}

}  // namespace

int fewestSidesInOrder(std::span<const int32_t> seconds, const SideLimits& limits) {
  std::vector<int64_t> music;
  for (const int32_t s : seconds) music.push_back(std::max<int64_t>(s, 0));
  const Runs runs(music, limits.tape);
  int covered = 0;
  return greedySides(runs, PinCaps({}, runs.size()), limits.upper, runs.size() + 1, covered);
}

SeveralTapes planTapesInOrder(std::span<const int32_t> seconds, const SideLimits& limits, TapeCountAsked request) {
  SeveralTapes set;
  std::vector<int> kept;
  std::vector<int64_t> music;
  std::vector<TrackPin> pins;
  for (size_t i = 0; i < seconds.size(); ++i) {
    const int64_t s = std::max<int64_t>(seconds[i], 0);
    if (limits.tapeTime(s, 1) > limits.upper) {
      set.unrecorded.push_back(static_cast<int>(i));
      set.tooLong.push_back(static_cast<int>(i));
    } else {
      kept.push_back(static_cast<int>(i));
      music.push_back(s);
      pins.push_back(i < request.pins.size() ? request.pins[i] : TrackPin{});
    }
  }
  Runs runs(music, limits.tape);
  PinCaps caps(pins, runs.size());
  int covered = 0;
  // The pins may leave every other side empty: 2n + 1 sides hold any n tracks.
  const int fewest = greedySides(runs, caps, limits.upper, 2 * runs.size() + 1, covered);
  const int tapes = request.tapes > 0 ? request.tapes : std::max(1, (fewest + 1) / 2);
  const int sides = 2 * tapes;
  set.lowerBound = std::max(1, (fewest + 1) / 2);
  greedySides(runs, caps, limits.upper, sides, covered);
  if (covered < runs.size()) {
    // Exactly N tapes too few: the leading run they hold, the rest unrecorded.
    for (size_t i = static_cast<size_t>(covered); i < kept.size(); ++i) set.unrecorded.push_back(kept[i]);
    std::sort(set.unrecorded.begin(), set.unrecorded.end());
    kept.resize(static_cast<size_t>(covered));
    music.resize(static_cast<size_t>(covered));
    pins.resize(static_cast<size_t>(covered));
    runs = Runs(music, limits.tape);
    caps = PinCaps(pins, runs.size());
  }

  std::vector<int> ends(static_cast<size_t>(sides), runs.size());
  // --a-longer: the same order of merit among the plans whose every side A
  // is at least its side B, when one holds the tracks on these tapes.
  if (runs.size() > 0 && limits.upper >= 0 && limits.aLonger &&
      TapeReach(runs, caps, tapes, 0, limits.upper, false).feasible()) {
    const int64_t shortest = largestReached(0, limits.upper, [&](int64_t lo) {
      return TapeReach(runs, caps, tapes, lo, limits.upper, false).feasible() ? std::optional(lo) : std::nullopt;
    });
    const int64_t longest = smallestReached(shortest, limits.upper, [&](int64_t hi) {
      return TapeReach(runs, caps, tapes, shortest, hi, false).feasible() ? std::optional(hi) : std::nullopt;
    });
    ends = TapeReach(runs, caps, tapes, shortest, longest, true).ends(tapes);
  } else if (runs.size() > 0 && limits.upper >= 0) {
    // The shortest side as long as it can be, then the longest as short.
    const int64_t shortest = largestReached(0, limits.upper, [&](int64_t lo) {
      return Reach(runs, caps, sides, lo, limits.upper, false).feasible() ? std::optional(lo) : std::nullopt;
    });
    const int64_t longest = smallestReached(shortest, limits.upper, [&](int64_t hi) {
      return Reach(runs, caps, sides, shortest, hi, false).feasible() ? std::optional(hi) : std::nullopt;
    });
    ends = Reach(runs, caps, sides, shortest, longest, true).ends(sides);
  }
  int from = 0;
  for (const int end : ends) {
    SetSide side;
    for (int i = from; i < end; ++i) side.tracks.push_back(kept[static_cast<size_t>(i)]);
    side.music = runs.music(from, end);
    side.tape = runs.tape(from, end);
    set.sides.push_back(side);
    from = end;
  }
  return set;
}
