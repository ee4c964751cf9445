#include "exact/gap_exact.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "exact/exact_input.h"
#include "exact/pair_table.h"
#include "platform/large_block.h"
#include "tracklist/side_window.h"
#include "tracklist/time_text.h"

namespace {

// No track count reaches this; unreachable pairs hold it or more: a count of
// up to 30 added to it stays below 256.
constexpr uint8_t unreached = 128;

uint8_t lowest(uint8_t x, uint8_t y) { return x < y ? x : y; }

// The two loops below are most of the search's time: on x86-64 each is also
// built for AVX2, taken where the processor has it, twice as wide as the
// baseline's vectors.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define TAPLAN_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef TAPLAN_WIDE_VECTORS
#define TAPLAN_WIDE_VECTORS
#endif

// out[k] = min(kept[k], min(viaA[k], viaB[k]) + 1), in blocks of a fixed
// size, which become vector instructions.
TAPLAN_WIDE_VECTORS void combine(uint8_t* __restrict out, const uint8_t* __restrict kept, const uint8_t* __restrict viaA,
             const uint8_t* __restrict viaB, size_t n) {
  constexpr size_t block = 32;
  size_t k = 0;
  for (; k + block <= n; k += block) {
    for (size_t j = 0; j < block; ++j) {
      out[k + j] = lowest(kept[k + j], static_cast<uint8_t>(lowest(viaA[k + j], viaB[k + j]) + 1));
    }
  }
  if (k == n) return;
  // The rest as one more block ending at n, over cells already done, when
  // there are enough of them: the inputs are not the output.
  if (n >= block) {
    k = n - block;
    for (size_t j = 0; j < block; ++j) {
      out[k + j] = lowest(kept[k + j], static_cast<uint8_t>(lowest(viaA[k + j], viaB[k + j]) + 1));
    }
    return;
  }
  for (; k < n; ++k) out[k] = lowest(kept[k], static_cast<uint8_t>(lowest(viaA[k], viaB[k]) + 1));
}

// The same with the line itself as what it keeps: out[k] = min(out[k],
// min(viaA[k], viaB[k]) + 1).
TAPLAN_WIDE_VECTORS void combineInPlace(uint8_t* __restrict out, const uint8_t* __restrict viaA, const uint8_t* __restrict viaB,
                    size_t n) {
  constexpr size_t block = 32;
  size_t k = 0;
  for (; k + block <= n; k += block) {
    for (size_t j = 0; j < block; ++j) {
      out[k + j] = lowest(out[k + j], static_cast<uint8_t>(lowest(viaA[k + j], viaB[k + j]) + 1));
    }
  }
  if (k == n) return;
  // The rest as one more block ending at n: lowering a cell twice by the
  // same inputs leaves it as lowering it once.
  if (n >= block) {
    k = n - block;
    for (size_t j = 0; j < block; ++j) {
      out[k + j] = lowest(out[k + j], static_cast<uint8_t>(lowest(viaA[k + j], viaB[k + j]) + 1));
    }
    return;
  }
  for (; k < n; ++k) out[k] = lowest(out[k], static_cast<uint8_t>(lowest(viaA[k], viaB[k]) + 1));
}

using Line = std::array<uint8_t, maxExactSide + 1>;

// Stands in for a line, or the part of one, that a placement does not draw on.
constexpr Line blankLine = [] {
  Line line{};
  line.fill(unreached);
  return line;
}();

#if defined(__x86_64__)
// The same, 32 bytes at a time, on a processor with AVX2.
__attribute__((target("avx2"))) void copyBackwardsWide(uint8_t* __restrict to, const uint8_t* __restrict from,
                                                       size_t n) {
  const __m256i turn = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9,
                                        8, 7, 6, 5, 4, 3, 2, 1, 0);
  size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from - k - 31));
    v = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, turn), 0x4e);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k), v);
  }
  for (; k < n; ++k) to[k] = *(from - k);
}
#endif

// to[k] = from[-k] for k = 0 .. n-1: eight bytes at a time, turned round.
void copyBackwards(uint8_t* __restrict to, const uint8_t* __restrict from, size_t n) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) {
    copyBackwardsWide(to, from, n);
    return;
  }
#endif
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t v = 0;
    std::memcpy(&v, from - k - 7, sizeof v);
    v = __builtin_bswap64(v);
    std::memcpy(to + k, &v, sizeof v);
  }
  for (; k < n; ++k) to[k] = *(from - k);
}

// --- The count tables ---------------------------------------------------------
// The fewest tracks reaching each pair (a, b) of tape-step totals, both 0 ..
// top. The cells lie along the lines of one sum u = a + b, each line in
// rising a, and a table holds only a band of lines: those from which a plan
// can still end in a pair that fits (each table below says which). A table
// whose tracks may all go on either side is symmetric, so each of its lines
// is held from the diagonal (a >= b) on, and a cell below it is read from its
// mirror.

class CountTable {
 public:
  // Lines first .. last (none when last < first), ready for start, add or
  // expand to fill; the memory is reused where it suffices, and made room
  // for at least `room` cells when it does not.
  void shape(int32_t top, int32_t first, int32_t last, bool half, size_t room = 0) {
    top_ = top;
    half_ = half;
    first_ = std::max(first, 0);
    last_ = std::min(last, 2 * top);
    starts_.resize(static_cast<size_t>(std::max(last_ + 1, 1)));
    size_t size = 0;
    for (int32_t u = first_; u <= last_; ++u) {
      starts_[static_cast<size_t>(u)] = size;
      size += static_cast<size_t>(hi(u) - lo(u) + 1);
    }
    if (size > capacity_) {
      capacity_ = std::max(size, room);
      own_ = largeBlock(capacity_);
      cells_ = own_.get();
    }
    size_ = size;
  }

  // The cells of such a shape.
  static size_t cellsOf(int32_t top, int32_t first, int32_t last, bool half) {
    CountTable probe;
    probe.top_ = top;
    probe.half_ = half;
    size_t size = 0;
    for (int32_t u = std::max(first, 0); u <= std::min(last, 2 * top); ++u) {
      size += static_cast<size_t>(probe.hi(u) - probe.lo(u) + 1);
    }
    return size;
  }

  bool half() const { return half_; }

  // The table of no tracks: (0, 0) with none, when its band holds line 0.
  void start() {
    std::fill(cells_, cells_ + size_, unreached);
    if (first_ == 0 && last_ >= 0) cells_[0] = 0;
  }

  uint8_t at(int64_t a, int64_t b) const {
    if (a < 0 || b < 0 || a > top_ || b > top_) return unreached;
    if (half_ && a < b) std::swap(a, b);
    const auto u = static_cast<int32_t>(a + b);
    if (u < first_ || u > last_) return unreached;
    return row(u)[a - lo(u)];
  }

  // This table, shaped, becomes `from` (held alike: both half or both whole)
  // with one more track of `step` placed as allowed: a cell is the least of
  // the same pair without the track, and one more than the pair with the
  // track taken off side A or side B. Both of those lie on the line `step`
  // lower: side B's at the same a, from the line's start; side A's at a -
  // step, up to the line's end, and before that below the diagonal, where a
  // half table is read from the mirror.
  void add(const CountTable& from, int32_t step, Placement placement) {
    for (int32_t u = first_; u <= last_; ++u) {
      const bool keep = placement == Placement::Free && u >= from.first_ && u <= from.last_;
      makeLine(from, from.first_, from.last_, u, step, placement, keep ? from.row(u) : blankLine.data());
    }
  }

  // This table's cells go in `room` cells from `cells` on, memory it does not own.
  void lend(uint8_t* cells, size_t room) {
    own_.reset();
    cells_ = cells;
    capacity_ = room;
  }

  // This table becomes a copy of `other`, in as little room as it takes.
  void copyOf(const CountTable& other) {
    shape(other.top_, other.first_, other.last_, other.half_);
    for (int32_t u = first_; u <= last_; ++u) std::memcpy(row(u), other.row(u), length(u));
  }

  // --- As a ring ---
  // One block of `room` cells in which each table of free tracks is made
  // over the one before: a line stays where it was first written, each is
  // made in place from the highest down (a line reads only itself and lines
  // below it, which are still the old table's), and the lines a table drops
  // at the bottom give their room to the lines the next one adds at the top.
  // Room for the most lines held at once, with two of the longest lines to
  // spare, always suffices; the ring's `room` cells from `cells` on are not its own.
  void startRing(int32_t top, uint8_t* cells, size_t room, const CountTable& end) {
    top_ = top;
    half_ = true;
    first_ = end.first_;
    last_ = end.last_;
    starts_.assign(static_cast<size_t>(2 * top + 1), 0);
    lend(cells, room);
    size_ = room;
    tail_ = 0;
    held_ = false;
    overrun_ = false;
    for (int32_t u = first_; u <= last_; ++u) {
      place(u);
      std::memcpy(row(u), end.row(u), length(u));
    }
  }

  // The ring's table becomes itself with one more free track of `step`, in
  // lines first .. last.
  void advance(int32_t step, int32_t first, int32_t last) {
    const int32_t f = std::max(first, 0), l = std::min(last, 2 * top_);
    const int32_t oldFirst = first_, oldLast = last_;
    held_ = oldFirst <= oldLast;
    if (held_) head_ = starts_[static_cast<size_t>(oldFirst)];
    for (int32_t u = std::max(f, oldLast + 1); u <= l; ++u) {
      place(u);
      std::fill(row(u), row(u) + length(u), unreached);
    }
    for (int32_t u = l; u >= f; --u) makeLine(*this, oldFirst, oldLast, u, step, Placement::Free, nullptr);
    first_ = f;
    last_ = l;
  }

  // False when a ring ever lacked the room for a line.
  bool sound() const { return !overrun_; }

  // This table becomes `half`'s pairs held whole, for tables of forced tracks
  // to be made from it.
  void expand(const CountTable& half) {
    shape(half.top_, half.first_, half.last_, false);
    for (int32_t u = first_; u <= last_; ++u) {
      uint8_t* out = row(u);
      const uint8_t* in = half.row(u);
      const int32_t l = lo(u), h = hi(u), d = half.lo(u);
      std::memcpy(out + (d - l), in, static_cast<size_t>(h - d + 1));
      for (int32_t a = l; a < d; ++a) out[a - l] = in[(u - a) - d];
    }
  }

 private:
  // A line's cells: a from lo to hi.
  int32_t lo(int32_t u) const { return half_ ? (u + 1) / 2 : std::max(0, u - top_); }
  int32_t hi(int32_t u) const { return std::min(u, top_); }
  uint8_t* row(int32_t u) { return cells_ + starts_[static_cast<size_t>(u)]; }
  const uint8_t* row(int32_t u) const { return cells_ + starts_[static_cast<size_t>(u)]; }
  size_t length(int32_t u) const { return static_cast<size_t>(hi(u) - lo(u) + 1); }

  // Line u of this table from lines first .. last of `from`, held alike:
  // `kept` is what the line holds without the track, null for the line as
  // it stands (made in place).
  void makeLine(const CountTable& from, int32_t first, int32_t last, int32_t u, int32_t step, Placement placement,
                const uint8_t* kept) {
    const bool toA = placement != Placement::SideBOnly, toB = placement != Placement::SideAOnly;
    uint8_t* out = row(u);
    const int32_t l = lo(u), h = hi(u);
    const int32_t v = u - step;
    const bool below = v >= first && v <= last;
    const uint8_t* src = below ? from.row(v) : blankLine.data();
    const int32_t sl = below ? from.lo(v) : l, sh = below ? from.hi(v) : h;
    // Side A reads the line from a0 on, side B up to bEnd.
    const int32_t a0 = toA && below ? std::max(l, sl + step) : h + 1;
    const int32_t bEnd = toB && below ? std::min(h, sh) + 1 : l;
    Line mirror;
    if (a0 > l) {
      std::fill(mirror.begin(), mirror.begin() + (a0 - l), unreached);
      if (toA && below && from.half_) {
        // The pair (p, v - p) below the diagonal is held as (v - p, p).
        const int32_t m0 = std::max(l, std::max(0, v - top_) + step);
        if (m0 < a0) {
          copyBackwards(mirror.data() + (m0 - l), src + (v - (m0 - step) - sl), static_cast<size_t>(a0 - m0));
        }
      }
    }
    std::array<int32_t, 4> cuts = {l, std::clamp(a0, l, h + 1), std::clamp(bEnd, l, h + 1), h + 1};
    if (cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      const int32_t x = cuts[c], y = cuts[c + 1];
      if (x >= y) continue;
      const uint8_t* viaA = x < a0 ? mirror.data() + (x - l) : src + (x - step - sl);
      const uint8_t* viaB = x < bEnd ? src + (x - sl) : blankLine.data();
      const auto n = static_cast<size_t>(y - x);
      if (kept == nullptr) {
        combineInPlace(out + (x - l), viaA, viaB, n);
      } else {
        combine(out + (x - l), kept == blankLine.data() ? kept : kept + (x - l), viaA, viaB, n);
      }
    }
  }

  // Where the next line goes in a ring: behind the last one, or at the start
  // when it would run past the end. It must end before the oldest line held
  // (from head_ on), which the room given makes sure of; were it not so the
  // ring says so rather than write over a line in use.
  void place(int32_t u) {
    const size_t n = length(u);
    size_t at = tail_, limit = capacity_;
    if (held_ && head_ > tail_) {
      limit = head_;  // gone round already: the room up to the oldest line
    } else if (at + n > capacity_) {
      at = 0;  // round to the start
      if (held_) limit = head_;
    }
    if (at + n > limit) {
      overrun_ = true;
      at = 0;  // still inside the block; the answer is not used
    }
    starts_[static_cast<size_t>(u)] = at;
    tail_ = at + n;
    if (!held_) head_ = at;
    held_ = true;
  }

  int32_t top_ = 0;
  int32_t first_ = 0;
  int32_t last_ = -1;
  bool half_ = false;
  std::vector<size_t> starts_;  // by line
  uint8_t* cells_ = nullptr;  // own_'s, or lent
  LargeBlock own_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t tail_ = 0;  // a ring's next free cell
  size_t head_ = 0;  // where its oldest line held starts
  bool held_ = false;
  bool overrun_ = false;
};

struct GapInput {
  int16_t count = 0;
  std::array<int32_t, maxTracks> steps{};  // time + gap
  ExactTracks tracks;  // as read, and where each may go
  int64_t gap = 0;
  int64_t offset = 0;  // a side's tape time is its steps + offset, when it holds a track
  SideWindow window{};
  int32_t side = 0;  // the tables' side: totals 0 .. side - 1
  bool aLonger = false;  // --a-longer: side B's tape time no longer than side A's
};

Placement gapPlacementOf(const GapInput& in, int16_t slot) { return in.tracks.placementOf(slot); }

int64_t tapeOf(const GapInput& in, int64_t steps) { return steps > 0 ? steps + in.offset : 0; }

// The side totals whose tape time lies in the window: an empty side, and a range.
struct WindowSteps {
  bool empty = false;  // an empty side fits
  int64_t from = 0, to = -1;
};

WindowSteps windowSteps(const GapInput& in) {
  return {in.window.contains(0), std::max<int64_t>(in.window.lower - in.offset, 1),
          std::min<int64_t>(in.window.upper - in.offset, in.side - 1)};
}

// What a reachable pair is worth; `found` false when it does not fit.
struct GapValue {
  bool found = false;
  int64_t music = 0;
  int64_t difference = 0;
  bool betterThan(const GapValue& other) const {
    if (!other.found) return found;
    return found && (music > other.music || (music == other.music && difference < other.difference));
  }
};

bool fits(const GapInput& in, int64_t a, int64_t b, int64_t total) {
  const int64_t ta = tapeOf(in, a), tb = tapeOf(in, b);
  if (in.aLonger && tb > ta) return false;
  return (in.window.contains(ta) && in.window.contains(tb)) ||
         (a + b == total && ta <= in.window.upper && tb <= in.window.upper);
}

GapValue gapValueOf(const GapInput& in, int64_t a, int64_t b, uint8_t count, int64_t total) {
  GapValue value;
  if (count >= unreached || !fits(in, a, b, total)) return value;
  const int64_t ta = tapeOf(in, a), tb = tapeOf(in, b);
  return {true, a + b - in.gap * count, ta > tb ? ta - tb : tb - ta};
}

// The least a + b of a pair that fits, a plan of tracks of `total` steps in all.
int64_t lowestFittingSum(const GapInput& in, int64_t total) {
  const WindowSteps w = windowSteps(in);
  int64_t least = total;  // every track recorded
  if (w.empty) least = 0;
  if (w.from <= w.to) least = std::min(least, 2 * w.from);
  return least;
}

struct Target {
  int32_t a, b;
  uint8_t count;
};

// Calls consider(a, b) for every pair that may fit, a plan of `total` steps.
template <typename Consider>
void forEachFittingPair(const GapInput& in, int64_t total, Consider consider) {
  const WindowSteps w = windowSteps(in);
  std::vector<int32_t> inWindow;
  if (w.empty) inWindow.push_back(0);
  for (int64_t t = w.from; t <= w.to; ++t) inWindow.push_back(static_cast<int32_t>(t));
  for (const int32_t a : inWindow) {
    for (const int32_t b : inWindow) consider(a, b);
  }
  // Everything recorded, neither side past the top (the tables hold no more).
  for (int64_t a = std::max<int64_t>(0, total - (in.side - 1)); a < in.side && a <= total; ++a) {
    consider(static_cast<int32_t>(a), static_cast<int32_t>(total - a));
  }
}

// The best value of a table of the first `planned` tracks, and every pair that has it.
GapValue bestOf(const GapInput& in, const CountTable& table, int64_t total, std::vector<Target>& targets) {
  GapValue best;
  forEachFittingPair(in, total, [&](int32_t a, int32_t b) {
    const uint8_t count = table.at(a, b);
    const GapValue value = gapValueOf(in, a, b, count, total);
    if (!value.found) return;
    if (value.betterThan(best)) {
      best = value;
      targets.clear();
    }
    if (value.music == best.music && value.difference == best.difference) targets.push_back({a, b, count});
  });
  return best;
}

// With -T: the longest prefix of one or more tracks with a plan that fits, 0
// when none has one. Only whether a pair is reached matters here, so a bit a
// pair does.
int16_t longestFittingPrefix(const GapInput& in) {
  PairTable current = PairTable::empty(in.side, in.side), next;
  int16_t planned = 0;
  int64_t total = 0;
  for (int16_t k = 1; k <= in.count; ++k) {
    const int32_t step = in.steps[toIndex(k - 1)];
    next.addTrack(current, step, gapPlacementOf(in, static_cast<int16_t>(k - 1)), in.side);
    std::swap(current, next);
    total += step;
    bool any = false;
    forEachFittingPair(in, total, [&](int32_t a, int32_t b) {
      any = any || (current.has(a, b) && fits(in, a, b, total));
    });
    if (any) planned = k;
  }
  return planned;
}

// --- The tables behind the plan -------------------------------------------------
// One pass from the last track up makes the table of every suffix of the
// planned tracks; kept are only those of every eighth, the way back crossing
// the tracks between two kept tables by trying their sides in plan order
// against the later one (at most 3^8 looks a stretch). The table of tracks i
// onwards holds only a band of lines, those a plan can still end from in a
// pair that fits: from the least sum that fits, less the tracks before i, up
// to what tracks i onwards can put on the sides; a plan ending in a fitting
// pair passes only through such lines, so their cells are those of the whole
// table.
//
// A bound on the tracks narrows the band further. A plan of at most `most`
// tracks passes through line u of the table of tracks i onwards only if the
// fewest of those tracks that can make u, plus the fewest tracks before i that
// can make up the rest of the least fitting sum, come to `most` or fewer (each
// counted by the longest tracks first, which no other choice of as many beats).
// The cells such a plan passes through keep their counts; other cells may
// count too many tracks or none. So when the best plan the narrowed tables
// know has more music than any plan of more than `most` tracks could have, it
// and every plan as good are the whole tables' own; with `most` the planned
// count nothing is narrowed.

// Lines first .. last of each suffix table, by the track it starts at.
struct Bands {
  std::array<int32_t, maxTracks + 1> first{}, last{};
};

// The sums the k longest tracks that fit a side make, k = 0 .. n.
struct LongestSums {
  int16_t n = 0;
  std::array<int64_t, maxTracks + 1> sum{};
};

LongestSums longestSums(const GapInput& in, int16_t from, int16_t to) {
  std::array<int32_t, maxTracks> steps{};
  LongestSums sums;
  for (int16_t i = from; i < to; ++i) {
    const int32_t step = in.steps[toIndex(i)];
    if (step <= in.side - 1) steps[toIndex(sums.n++)] = step;
  }
  std::sort(steps.begin(), steps.begin() + sums.n, std::greater<>());
  for (int16_t k = 0; k < sums.n; ++k) sums.sum[toIndex(k + 1)] = sums.sum[toIndex(k)] + steps[toIndex(k)];
  return sums;
}

// What the bands of the first `planned` tracks' tables are made from.
struct TrackBounds {
  int16_t planned = 0;
  int64_t least = 0;  // the least sum of a pair that fits
  int64_t widest = 0;  // the most a pair that fits can hold
  std::array<int64_t, maxTracks + 1> before{}, reach{};
  std::array<LongestSums, maxTracks + 1> prior{}, after{};  // tracks before i, tracks i onwards
};

TrackBounds trackBounds(const GapInput& in, int16_t planned, int64_t total) {
  TrackBounds t;
  const int32_t top = in.side - 1;
  t.planned = planned;
  t.least = lowestFittingSum(in, total);
  for (int16_t i = 0; i < planned; ++i) t.before[toIndex(i + 1)] = t.before[toIndex(i)] + in.steps[toIndex(i)];
  for (int16_t i = static_cast<int16_t>(planned - 1); i >= 0; --i) {
    const int32_t step = in.steps[toIndex(i)];
    t.reach[toIndex(i)] = t.reach[toIndex(i + 1)] + (step <= top ? step : 0);
  }
  t.widest = std::min<int64_t>(int64_t{2} * top, t.reach[0]);
  for (int16_t i = 0; i <= planned; ++i) {
    t.prior[toIndex(i)] = longestSums(in, 0, i);
    t.after[toIndex(i)] = longestSums(in, i, planned);
  }
  return t;
}

// Each table's band for plans of at most `most` tracks; false when some table
// has no line such a plan could pass through (none fits with so few).
bool bandsFor(const GapInput& in, const TrackBounds& t, int16_t most, Bands& bands) {
  const int32_t top = in.side - 1;
  const int16_t planned = t.planned;
  for (int16_t i = 0; i <= planned; ++i) {
    const int64_t first = std::clamp<int64_t>(t.least - t.before[toIndex(i)], 0, int64_t{2} * top + 1);
    const int64_t last = std::min<int64_t>(t.reach[toIndex(i)], int64_t{2} * top);
    bands.first[toIndex(i)] = static_cast<int32_t>(first);
    bands.last[toIndex(i)] = static_cast<int32_t>(last);
    if (most >= planned) continue;
    const LongestSums& after = t.after[toIndex(i)];
    const LongestSums& prior = t.prior[toIndex(i)];
    int64_t lo = last + 1, hi = first - 1;
    for (int16_t k = 0; k <= std::min(most, after.n); ++k) {
      const auto rest = std::min<int16_t>(static_cast<int16_t>(most - k), prior.n);
      const int64_t from = std::max(first, t.least - prior.sum[toIndex(rest)]);
      const int64_t to = std::min(last, after.sum[toIndex(k)]);
      if (from > to) continue;
      lo = std::min(lo, from);
      hi = std::max(hi, to);
    }
    if (lo > hi) return false;
    bands.first[toIndex(i)] = static_cast<int32_t>(lo);
    bands.last[toIndex(i)] = static_cast<int32_t>(hi);
  }
  // The ring wants each band to start and end no lower than the one after it.
  for (int16_t i = 1; i <= planned; ++i) {
    bands.first[toIndex(i)] = std::min(bands.first[toIndex(i)], bands.first[toIndex(i - 1)]);
  }
  for (int16_t i = static_cast<int16_t>(planned - 1); i >= 0; --i) {
    bands.last[toIndex(i)] = std::max(bands.last[toIndex(i)], bands.last[toIndex(i + 1)]);
  }
  return true;
}

class SuffixCounts {
 public:
  static constexpr int16_t every = 8;

  SuffixCounts(const GapInput& in, int16_t planned, const Bands& bands) : planned_(planned) {
    const int32_t top = in.side - 1;
    const int16_t forced = in.tracks.freeFrom();
    const auto firstLine = [&](int16_t i) { return bands.first[toIndex(i)]; };
    const auto lastLine = [&](int16_t i) { return bands.last[toIndex(i)]; };
    const auto kept = [](int16_t i) { return i % every == 0 && i > 0; };
    end_.shape(top, firstLine(planned), lastLine(planned), true);
    end_.start();
    kept_.resize(toIndex(planned / every + 1));
    const CountTable* from = &end_;
    // The tables of free tracks, symmetric, in one ring.
    if (planned > forced) {
      size_t most = CountTable::cellsOf(top, firstLine(planned), lastLine(planned), true);
      for (int16_t i = static_cast<int16_t>(planned - 1); i >= forced; --i) {
        const int32_t old = lastLine(static_cast<int16_t>(i + 1));
        most = std::max(most, CountTable::cellsOf(top, firstLine(static_cast<int16_t>(i + 1)), old, true) +
                                  CountTable::cellsOf(top, std::max(firstLine(i), old + 1), lastLine(i), true));
      }
      // The ring and the tables kept from it in one block, whose pages
      // may be huge ones.
      const size_t ring = most + 2 * static_cast<size_t>(top + 1);
      size_t room = ring;
      for (int16_t i = forced; i < planned; ++i) {
        if (kept(i)) room += CountTable::cellsOf(top, firstLine(i), lastLine(i), true);
      }
      block_ = largeBlock(room);
      uint8_t* spare = block_.get() + ring;
      ring_.startRing(top, block_.get(), ring, end_);
      for (int16_t i = static_cast<int16_t>(planned - 1); i >= forced; --i) {
        ring_.advance(in.steps[toIndex(i)], firstLine(i), lastLine(i));
        if (!kept(i)) continue;
        const size_t cells = CountTable::cellsOf(top, firstLine(i), lastLine(i), true);
        kept_[toIndex(i / every)].lend(spare, cells);
        kept_[toIndex(i / every)].copyOf(ring_);
        spare += cells;
      }
      from = &ring_;
    }
    // The tables of tracks -S forces onto a side, which break the symmetry:
    // held whole, the two at work made once at the largest size.
    size_t room = 0;
    for (int16_t i = 0; i < forced && i < planned; ++i) {
      if (!kept(i)) room = std::max(room, CountTable::cellsOf(top, firstLine(i), lastLine(i), false));
    }
    for (int16_t i = static_cast<int16_t>(std::min(forced, planned) - 1); i >= 0; --i) {
      if (from->half()) {
        whole_.expand(*from);
        from = &whole_;
      }
      // Neighbours differ in parity, so a table is never made from itself.
      CountTable& to = kept(i) ? kept_[toIndex(i / every)] : scratch_[toIndex(i % 2)];
      to.shape(top, firstLine(i), lastLine(i), false, kept(i) ? 0 : room);
      to.add(*from, in.steps[toIndex(i)], gapPlacementOf(in, i));
      from = &to;
    }
    first_ = from;
  }

  // The pairs tracks i .. planned-1 reach, for i a multiple of `every` or planned.
  bool sound() const { return ring_.sound(); }

  const CountTable& after(int16_t i) const {
    if (i == planned_) return end_;
    if (i == 0) return *first_;
    return kept_[toIndex(i / every)];
  }

 private:
  int16_t planned_;
  LargeBlock block_;  // the ring's and the kept tables' cells
  CountTable end_;
  std::vector<CountTable> kept_;
  CountTable ring_;
  std::array<CountTable, 2> scratch_;
  CountTable whole_;
  const CountTable* first_ = nullptr;
};

// --- Reconstruction ---------------------------------------------------------------

using Sides = std::array<ExactSide, maxTracks>;

// One way back: what is still to place (the totals and the fewest tracks
// reaching them) and the sides chosen so far.
struct Walk {
  Target left;
  Sides sides{};
};

// The first sides, in plan order, of tracks first .. last-1 that leave what
// the table after them reaches with exactly the tracks left; false when none
// do. The walk keeps what it had then.
bool crossStretch(const GapInput& in, const CountTable& after, int16_t first, int16_t last, Walk& walk) {
  Walk trial = walk;
  Target& t = trial.left;
  const auto place = [&](const auto& self, int16_t i) -> bool {
    if (i == last) {
      if (after.at(t.a, t.b) != t.count) return false;
      walk = trial;
      return true;
    }
    const int32_t w = in.steps[toIndex(i)];
    const Placement placement = gapPlacementOf(in, i);
    if (t.count > 0) {
      if (placement != Placement::SideBOnly && t.a >= w) {
        t.a -= w;
        --t.count;
        trial.sides[toIndex(i)] = ExactSide::SideA;
        if (self(self, static_cast<int16_t>(i + 1))) return true;
        t.a += w;
        ++t.count;
      }
      if (placement != Placement::SideAOnly && t.b >= w) {
        t.b -= w;
        --t.count;
        trial.sides[toIndex(i)] = ExactSide::SideB;
        if (self(self, static_cast<int16_t>(i + 1))) return true;
        t.b += w;
        ++t.count;
      }
    }
    if (placement == Placement::Free) {
      trial.sides[toIndex(i)] = ExactSide::Unrecorded;
      if (self(self, static_cast<int16_t>(i + 1))) return true;
    }
    return false;
  };
  return place(place, first);
}

// The first plan, track by track, that reaches the target with its fewest
// tracks; false when the tables know none.
bool walkBack(const GapInput& in, const SuffixCounts& tables, int16_t planned, Walk& walk) {
  walk.sides.fill(ExactSide::Unrecorded);
  if (tables.after(0).at(walk.left.a, walk.left.b) != walk.left.count) return false;
  for (int16_t first = 0; first < planned; first = static_cast<int16_t>(first + SuffixCounts::every)) {
    const auto last = static_cast<int16_t>(std::min<int>(first + SuffixCounts::every, planned));
    if (!crossStretch(in, tables.after(last), first, last, walk)) return false;
  }
  return walk.left.a == 0 && walk.left.b == 0 && walk.left.count == 0;
}

bool readGapInput(const TapePlan& plan, const RunOptions& options, GapInput& in, std::string& reason) {
  const TapeModel& tape = options.tape;
  const bool forced = options.forceStart;
  if (!readExactTracks(plan, forced ? options.sideAStart : 0, forced ? options.sideBStart : 0, options.pins, in.tracks,
                       reason)) {
    return false;
  }
  in.count = in.tracks.count;
  in.gap = tape.gapSeconds;
  in.offset = tape.sideOffset();
  in.window = tapeWindow(options, plan.targetSeconds);
  in.aLonger = options.aLonger;
  int64_t placeable = 0;
  const int64_t top = in.window.upper - in.offset;  // the most steps a side may hold
  for (int16_t i = 0; i < in.count; ++i) {
    in.steps[toIndex(i)] = static_cast<int32_t>(tape.step(in.tracks.seconds[toIndex(i)]));
    if (in.steps[toIndex(i)] <= top) placeable += in.steps[toIndex(i)];
  }
  const int64_t side = std::min(top, placeable) + 1;
  if (side - 1 > maxExactSide) {
    reason = "the exact search cannot decide: it takes sides up to " + clockText(maxExactSide) +
             ", and this window reaches " + clockText(in.window.upper);
    return false;
  }
  in.side = static_cast<int32_t>(std::max<int64_t>(side, 1));
  return true;
}

// The tables of the first `planned` tracks and the best plan they know.
struct Decided {
  std::unique_ptr<SuffixCounts> tables;
  GapValue best;
  std::vector<Target> targets;
  bool sound = true;
};

// First with the tables narrowed to plans of one track more than the fewest
// that can fit; a plan found there that no plan of more tracks can beat is the
// best, and when one is found that might be beaten, its music bounds the
// tracks of any better plan, with which the second try decides. Without a
// plan, the tables of every plan decide.
void decide(const GapInput& in, int16_t planned, int64_t total, Decided& decided) {
  const TrackBounds bounds = trackBounds(in, planned, total);
  Bands bands;
  int16_t most = 0;
  while (most < planned && !bandsFor(in, bounds, most, bands)) ++most;
  most = static_cast<int16_t>(std::min<int>(most + 1, planned));
  for (;;) {
    if (!bandsFor(in, bounds, most, bands)) {
      most = planned;  // never so: a bound that had lines keeps them as it grows
      bandsFor(in, bounds, most, bands);
    }
    decided.tables.reset();
    decided.targets.clear();
    decided.tables = std::make_unique<SuffixCounts>(in, planned, bands);
    decided.best = bestOf(in, decided.tables->after(0), total, decided.targets);
    decided.sound = decided.tables->sound();
    if (most >= planned || !decided.sound) return;
    if (decided.best.found && decided.best.music > bounds.widest - in.gap * (most + 1)) return;
    int64_t next = planned;
    if (decided.best.found) next = std::min<int64_t>(next, (bounds.widest - decided.best.music) / in.gap);
    most = static_cast<int16_t>(std::max<int64_t>(next, most + 1));
  }
}

ExactPlan findGapPlan(const TapePlan& plan, const RunOptions& options, int64_t& mostMusic) {
  ExactPlan result;
  GapInput in;
  if (!readGapInput(plan, options, in, result.reason)) return result;

  const auto totalOf = [&](int16_t planned) {
    int64_t total = 0;
    for (int16_t i = 0; i < planned; ++i) total += in.steps[toIndex(i)];
    return total;
  };
  // With -T the whole list is the longest prefix, and the one that usually
  // fits; only when it has no fitting plan are the shorter prefixes tried.
  int16_t planned = in.count;
  const char* const disagree = "the exact search cannot decide: its tables disagree";
  Decided decided;
  decide(in, planned, totalOf(planned), decided);
  if (decided.sound && !decided.best.found && options.entryOrderFirst && in.count > 0) {
    decided.tables.reset();
    planned = longestFittingPrefix(in);
    if (planned > 0) decide(in, planned, totalOf(planned), decided);
  }
  const std::unique_ptr<SuffixCounts>& tables = decided.tables;
  const std::vector<Target>& targets = decided.targets;
  const GapValue& best = decided.best;
  if (!decided.sound) {  // never guess a plan
    result.reason = disagree;
    return result;
  }
  if (!best.found) {
    result.verdict = ExactVerdict::NoneFits;
    result.reason = "the exact search finds no plan that fits";
    return result;
  }

  // Each target's first plan, track by track, then the first of those.
  bool found = false;
  for (const Target& t : targets) {
    Walk walk{t, {}};
    if (!walkBack(in, *tables, planned, walk)) continue;
    if (found && !(walk.sides < result.sides)) continue;
    result.sides = walk.sides;
    found = true;
  }
  if (!found) {
    result.reason = disagree;
    return result;
  }
  int64_t a = 0, b = 0;
  for (int16_t i = 0; i < planned; ++i) {
    const int32_t s = plan.tracks[toIndex(i)].seconds;
    if (result.sides[toIndex(i)] == ExactSide::SideA) a += s;
    if (result.sides[toIndex(i)] == ExactSide::SideB) b += s;
  }
  result.verdict = ExactVerdict::Fits;
  result.trackCount = planned;
  result.sideASeconds = static_cast<int32_t>(a);
  result.sideBSeconds = static_cast<int32_t>(b);
  mostMusic = best.music;
  return result;
}

}  // namespace

ExactPlan findGapExactPlan(const TapePlan& plan, const RunOptions& options, int64_t& mostMusic) {
  mostMusic = -1;
  try {
    return findGapPlan(plan, options, mostMusic);
  } catch (const std::bad_alloc&) {
    ExactPlan result;
    result.reason = "the exact search cannot decide: there is not enough memory for its tables";
    return result;
  }
}
