// The search with a gap against the one it replaced, kept here as it was:
// the same plans, verdicts and music on many drawn lists, the sides small
// enough for the old tables and long enough for 30 tracks. The brute-force
// tests in tape_search_test.cpp check both against the rules themselves.
#include "exact/gap_exact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <vector>

#include "support/plans.h"
#include "tape/tape_window.h"
#include "tracklist/side_window.h"
#include "tracklist/time_text.h"

namespace reference {
namespace {


// No track count reaches this; unreachable pairs hold it, and a count of up
// to 30 added to it stays below 256.
constexpr uint8_t unreached = 128;

enum class Placement : uint8_t { Free, SideAOnly, SideBOnly };

// The fewest tracks reaching each pair (a, b) of tape-step totals, 0 .. side-1 each.
class CountTable {
 public:
  explicit CountTable(int32_t side = 0) : side_(side), cells_(std::make_unique_for_overwrite<uint8_t[]>(size())) {}

  static CountTable start(int32_t side) {
    CountTable table(side);
    std::fill(table.cells_.get(), table.cells_.get() + table.size(), unreached);
    if (side > 0) table.cells_[0] = 0;
    return table;
  }

  uint8_t at(int64_t a, int64_t b) const {
    if (a < 0 || b < 0 || a >= side_ || b >= side_) return unreached;
    return cells_[static_cast<size_t>(a) * static_cast<size_t>(side_) + static_cast<size_t>(b)];
  }

  // This table becomes `from` with one more track of `step` placed as allowed.
  void add(const CountTable& from, int32_t step, Placement placement) {
    const auto n = static_cast<size_t>(side_);
    const size_t w = static_cast<size_t>(std::max(step, 0));
    // Rows a placement does not draw on read as a row of unreached pairs.
    std::vector<uint8_t> blank(n, unreached);
    const bool toA = placement != Placement::SideBOnly, toB = placement != Placement::SideAOnly;
    const bool left = placement == Placement::Free;
    for (size_t a = 0; a < n; ++a) {
      const uint8_t* same = from.row(a);
      combineRow(row(a), left ? same : blank.data(), toA && a >= w ? from.row(a - w) : blank.data(),
                 toB ? same : blank.data(), w, n);
    }
  }

 private:
  static uint8_t lowest(uint8_t x, uint8_t y) { return x < y ? x : y; }

  // out[b] = min(kept[b], shorter[b] + 1, shifted[b - w] + 1), the last only
  // from b = w on; in blocks of a fixed size, which become vector instructions.
  static void combineRow(uint8_t* __restrict out, const uint8_t* __restrict kept, const uint8_t* __restrict shorter,
                         const uint8_t* __restrict shifted, size_t w, size_t n) {
    constexpr size_t block = 32;
    const size_t head = std::min(w, n);
    size_t b = 0;
    for (; b + block <= head; b += block) {
      for (size_t j = 0; j < block; ++j) out[b + j] = lowest(kept[b + j], static_cast<uint8_t>(shorter[b + j] + 1));
    }
    for (; b < head; ++b) out[b] = lowest(kept[b], static_cast<uint8_t>(shorter[b] + 1));
    for (; b + block <= n; b += block) {
      for (size_t j = 0; j < block; ++j) {
        const auto viaA = static_cast<uint8_t>(shorter[b + j] + 1);
        const auto viaB = static_cast<uint8_t>(shifted[b + j - w] + 1);
        out[b + j] = lowest(lowest(kept[b + j], viaA), viaB);
      }
    }
    for (; b < n; ++b) {
      out[b] = lowest(lowest(kept[b], static_cast<uint8_t>(shorter[b] + 1)), static_cast<uint8_t>(shifted[b - w] + 1));
    }
  }

  size_t size() const { return static_cast<size_t>(side_) * static_cast<size_t>(side_); }
  uint8_t* row(size_t a) { return cells_.get() + a * static_cast<size_t>(side_); }
  const uint8_t* row(size_t a) const { return cells_.get() + a * static_cast<size_t>(side_); }

  int32_t side_;
  std::unique_ptr<uint8_t[]> cells_;
};

struct Input {
  int16_t count = 0;
  std::array<int32_t, maxTracks> steps{};  // time + gap
  int16_t forcedA = 0, forcedB = 0;
  int64_t gap = 0;
  int64_t offset = 0;  // a side's tape time is its steps + offset, when it holds a track
  SideWindow window{};
  int32_t side = 0;  // the tables' side: totals 0 .. side - 1
};

Placement placementOf(const Input& in, int16_t slot) {
  if (slot < in.forcedA) return Placement::SideAOnly;
  if (slot < in.forcedA + in.forcedB) return Placement::SideBOnly;
  return Placement::Free;
}

int64_t tapeOf(const Input& in, int64_t steps) { return steps > 0 ? steps + in.offset : 0; }

// What a reachable pair is worth; `found` false when it does not fit.
struct Value {
  bool found = false;
  int64_t music = 0;
  int64_t difference = 0;
  bool betterThan(const Value& other) const {
    if (!other.found) return found;
    return found && (music > other.music || (music == other.music && difference < other.difference));
  }
};

Value valueOf(const Input& in, int64_t a, int64_t b, uint8_t count, int64_t total) {
  Value value;
  if (count >= unreached) return value;
  const int64_t ta = tapeOf(in, a), tb = tapeOf(in, b);
  const bool fits = (in.window.contains(ta) && in.window.contains(tb)) ||
                    (a + b == total && ta <= in.window.upper && tb <= in.window.upper);
  if (!fits) return value;
  return {true, a + b - in.gap * count, ta > tb ? ta - tb : tb - ta};
}

struct Target {
  int32_t a, b;
  uint8_t count;
};

// The best value of a table of the first `planned` tracks, and every pair that has it.
Value bestOf(const Input& in, const CountTable& table, int64_t total, std::vector<Target>* targets) {
  Value best;
  const auto consider = [&](int32_t a, int32_t b) {
    const Value value = valueOf(in, a, b, table.at(a, b), total);
    if (!value.found) return;
    if (value.betterThan(best)) {
      best = value;
      if (targets != nullptr) targets->clear();
    }
    if (targets != nullptr && value.music == best.music && value.difference == best.difference) {
      targets->push_back({a, b, table.at(a, b)});
    }
  };
  // The totals whose tape time lies in the window: an empty side, and a range.
  std::vector<int32_t> inWindow;
  if (in.window.contains(0)) inWindow.push_back(0);
  const int64_t from = std::max<int64_t>(in.window.lower - in.offset, 1);
  const int64_t to = std::min<int64_t>(in.window.upper - in.offset, in.side - 1);
  for (int64_t t = from; t <= to; ++t) inWindow.push_back(static_cast<int32_t>(t));
  for (const int32_t a : inWindow) {
    for (const int32_t b : inWindow) consider(a, b);
  }
  // Everything recorded, neither side past the top (the table holds no more).
  for (int64_t a = std::max<int64_t>(0, total - (in.side - 1)); a < in.side && a <= total; ++a) {
    consider(static_cast<int32_t>(a), static_cast<int32_t>(total - a));
  }
  return best;
}

// Tables of the tracks i .. planned-1, asked for in rising i: every fifth
// kept, the four between made again from the next kept one when reached.
class SuffixCounts {
 public:
  SuffixCounts(const Input& in, int16_t planned) : in_(in), planned_(planned), end_(CountTable::start(in.side)) {
    kept_.resize(static_cast<size_t>(planned / every + 1));
    for (int16_t i = 0; i < planned; i += every) kept_[static_cast<size_t>(i / every)] = CountTable(in.side);
    for (CountTable& table : stretch_) table = CountTable(in.side);
    const CountTable* from = &end_;
    for (int16_t i = static_cast<int16_t>(planned - 1); i >= 0; --i) {
      CountTable& to = i % every == 0 ? kept_[static_cast<size_t>(i / every)] : stretch_[static_cast<size_t>(i % 2)];
      to.add(*from, in.steps[toIndex(i)], placementOf(in, i));
      from = &to;
    }
  }

  const CountTable& after(int16_t i) {
    if (i == planned_) return end_;
    const int16_t first = static_cast<int16_t>(i - i % every);
    if (i == first) return kept_[static_cast<size_t>(i / every)];
    if (stretchFirst_ != first) {
      const int16_t last = std::min<int16_t>(static_cast<int16_t>(first + every), planned_);
      const CountTable* from = last == planned_ ? &end_ : &kept_[static_cast<size_t>(last / every)];
      for (int16_t j = static_cast<int16_t>(last - 1); j > first; --j) {
        CountTable& to = stretch_[static_cast<size_t>(j - first - 1)];
        to.add(*from, in_.steps[toIndex(j)], placementOf(in_, j));
        from = &to;
      }
      stretchFirst_ = first;
    }
    return stretch_[static_cast<size_t>(i - first - 1)];
  }

 private:
  static constexpr int16_t every = 5;
  const Input& in_;
  int16_t planned_;
  CountTable end_;
  std::vector<CountTable> kept_;
  std::array<CountTable, every - 1> stretch_;
  int16_t stretchFirst_ = -1;
};

bool readInput(const TapePlan& plan, const RunOptions& options, Input& in, std::string& reason) {
  const TapeModel& tape = options.tape;
  if (plan.trackCount < 0 || plan.trackCount > maxTracks) {
    reason = "the exact search cannot decide: the plan holds " + std::to_string(plan.trackCount) + " tracks";
    return false;
  }
  in.count = plan.trackCount;
  in.gap = tape.gapSeconds;
  in.offset = int64_t{tape.leadInSeconds} - tape.gapSeconds;
  in.window = tapeWindow(options, plan.targetSeconds);
  int64_t placeable = 0;
  const int64_t top = in.window.upper - in.offset;  // the most steps a side may hold
  for (int16_t i = 0; i < in.count; ++i) {
    const int32_t s = plan.tracks[toIndex(i)].seconds;
    if (s < 0) {
      reason = "the exact search cannot decide: track " + std::to_string(i + 1) + " has a negative playing time";
      return false;
    }
    in.steps[toIndex(i)] = s + tape.gapSeconds;
    if (in.steps[toIndex(i)] <= top) placeable += in.steps[toIndex(i)];
  }
  const int64_t side = std::min(top, placeable) + 1;
  if (side - 1 > maxExactSide) {
    reason = "the exact search cannot decide: it takes sides up to " + clockText(maxExactSide) +
             ", and this window reaches " + clockText(in.window.upper);
    return false;
  }
  in.side = static_cast<int32_t>(std::max<int64_t>(side, 1));
  const bool forced = options.forceStart;
  in.forcedA = forced ? std::clamp<int16_t>(options.sideAStart, 0, in.count) : int16_t{0};
  in.forcedB = forced ? std::clamp<int16_t>(options.sideBStart, 0, static_cast<int16_t>(in.count - in.forcedA))
                      : int16_t{0};
  return true;
}

ExactPlan findPlan(const TapePlan& plan, const RunOptions& options, int64_t& mostMusic) {
  ExactPlan result;
  Input in;
  if (!readInput(plan, options, in, result.reason)) return result;

  std::vector<int64_t> totals(toIndex(in.count + 1), 0);
  for (int16_t i = 0; i < in.count; ++i) totals[toIndex(i + 1)] = totals[toIndex(i)] + in.steps[toIndex(i)];
  int16_t planned = in.count;
  if (options.entryOrderFirst && in.count > 0) {
    // The longest prefix of one or more tracks with a plan that fits.
    planned = 0;
    CountTable current = CountTable::start(in.side), next(in.side);
    for (int16_t k = 1; k <= in.count; ++k) {
      next.add(current, in.steps[toIndex(k - 1)], placementOf(in, static_cast<int16_t>(k - 1)));
      std::swap(current, next);
      if (bestOf(in, current, totals[toIndex(k)], nullptr).found) planned = k;
    }
    if (planned == 0) planned = in.count;
  }

  SuffixCounts tables(in, planned);
  std::vector<Target> targets;
  const Value best = bestOf(in, tables.after(0), totals[toIndex(planned)], &targets);
  if (!best.found) {
    result.verdict = ExactVerdict::NoneFits;
    result.reason = "the exact search finds no plan that fits";
    return result;
  }

  // Each target's first plan, track by track, then the first of those.
  struct Walk {
    Target left;
    std::array<ExactSide, maxTracks> sides{};
    bool alive = true;
  };
  std::vector<Walk> walks;
  for (const Target& t : targets) {
    Walk walk{t, {}, true};
    walk.sides.fill(ExactSide::Unrecorded);
    walks.push_back(walk);
  }
  for (int16_t i = 0; i < planned; ++i) {
    const int32_t w = in.steps[toIndex(i)];
    const Placement placement = placementOf(in, i);
    const CountTable& next = tables.after(static_cast<int16_t>(i + 1));
    for (Walk& walk : walks) {
      if (!walk.alive) continue;
      Target& t = walk.left;
      // The fewest tracks reach each target, so the rest reach what is left
      // with exactly the tracks not yet placed, or not at all.
      if (placement != Placement::SideBOnly && t.count > 0 && next.at(t.a - w, t.b) == t.count - 1) {
        walk.sides[toIndex(i)] = ExactSide::SideA;
        t.a -= w;
        --t.count;
      } else if (placement != Placement::SideAOnly && t.count > 0 && next.at(t.a, t.b - w) == t.count - 1) {
        walk.sides[toIndex(i)] = ExactSide::SideB;
        t.b -= w;
        --t.count;
      } else if (placement != Placement::Free || next.at(t.a, t.b) != t.count) {
        walk.alive = false;
      }
    }
  }
  bool found = false;
  for (const Walk& walk : walks) {
    if (!walk.alive || walk.left.a != 0 || walk.left.b != 0 || walk.left.count != 0) continue;
    if (found && !(walk.sides < result.sides)) continue;
    result.sides = walk.sides;
    found = true;
  }
  if (!found) {
    result.reason = "the exact search cannot decide: its tables disagree";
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

// The search as it was: a table of the fewest tracks for every pair of side totals.
ExactPlan findGapExactPlan(const TapePlan& plan, const RunOptions& options, int64_t& mostMusic) {
  mostMusic = -1;
  return findPlan(plan, options, mostMusic);
}

}  // namespace reference

namespace {

using test::planOf;

void expectAsBefore(const std::vector<int32_t>& seconds, const RunOptions& options) {
  TapePlan loaded = planOf(seconds);
  setTapeTarget(options, loaded);
  int64_t most = 0, mostBefore = 0;
  const ExactPlan now = findGapExactPlan(loaded, options, most);
  const ExactPlan before = reference::findGapExactPlan(loaded, options, mostBefore);
  ASSERT_EQ(now.verdict, before.verdict) << now.reason << " / " << before.reason;
  EXPECT_EQ(now.reason, before.reason);
  EXPECT_EQ(most, mostBefore);
  if (now.verdict != ExactVerdict::Fits) return;
  EXPECT_EQ(now.trackCount, before.trackCount);
  EXPECT_EQ(now.sides, before.sides);
  EXPECT_EQ(now.sideASeconds, before.sideASeconds);
  EXPECT_EQ(now.sideBSeconds, before.sideBSeconds);
}

// Tracks of 0 s up to past a side, gaps and lead-ins either way round, a
// tape or only a target (whose window may reach below 0), -+, -T and -S with
// counts up to past the list.
TEST(GapExact, AsTheSearchItReplacedOnDrawnLists) {
  std::mt19937 random(38);
  for (int round = 0; round < 400; ++round) {
    const int n = round % 4 == 0 ? 20 + static_cast<int>(random() % 11) : 1 + static_cast<int>(random() % 14);
    const int32_t longest = 20 + static_cast<int32_t>(random() % 300);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) {
      seconds.push_back(random() % 12 == 0 ? 0 : 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(longest)));
    }
    RunOptions options;
    options.toleranceSeconds = static_cast<int32_t>(random() % 120);
    options.tape.gapSeconds = 1 + static_cast<int32_t>(random() % 10);
    options.tape.leadInSeconds = static_cast<int32_t>(random() % 12);
    if (random() % 3 != 0) {
      options.tape.sideSeconds = 60 + static_cast<int32_t>(random() % 840);
      options.tape.marginSeconds = static_cast<int32_t>(random() % 30);
    } else {
      options.plusOnly = random() % 3 == 0;
      if (random() % 2 == 0) options.targetSeconds = static_cast<int32_t>(random() % 600);
    }
    options.entryOrderFirst = random() % 3 == 0;
    if (random() % 3 == 0) {
      options.forceStart = true;
      options.sideAStart = static_cast<int16_t>(random() % static_cast<uint32_t>(n + 2));
      options.sideBStart = static_cast<int16_t>(random() % static_cast<uint32_t>(n + 2));
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " tracks, side "
                                    << options.tape.sideSeconds << ", target " << options.targetSeconds
                                    << ", tolerance " << options.toleranceSeconds << ", gap "
                                    << options.tape.gapSeconds << ", lead-in " << options.tape.leadInSeconds
                                    << (options.entryOrderFirst ? ", -T" : "") << (options.forceStart ? ", -S" : ""));
    expectAsBefore(seconds, options);
  }
}

// Many silent tracks beside short ones: a pair of side totals is then reached
// by counts far apart (twenty silent tracks or one of 19 s, with a 1 s gap).
TEST(GapExact, AsTheSearchItReplacedWithManySilentTracks) {
  std::mt19937 random(120);
  for (int round = 0; round < 150; ++round) {
    const int n = 20 + static_cast<int>(random() % 11);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(random() % 4 != 0 ? 0 : static_cast<int32_t>(random() % 40));
    RunOptions options;
    options.toleranceSeconds = static_cast<int32_t>(random() % 40);
    options.tape.gapSeconds = 1 + static_cast<int32_t>(random() % 2);
    options.tape.sideSeconds = 20 + static_cast<int32_t>(random() % 100);
    options.entryOrderFirst = random() % 3 == 0;
    if (random() % 3 == 0) {
      options.forceStart = true;
      options.sideAStart = static_cast<int16_t>(random() % 4);
      options.sideBStart = static_cast<int16_t>(random() % 4);
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " tracks, side "
                                    << options.tape.sideSeconds << ", tolerance " << options.toleranceSeconds
                                    << ", gap " << options.tape.gapSeconds);
    expectAsBefore(seconds, options);
  }
}

// The benchmark's album on real tapes, where not every track fits.
TEST(GapExact, AsTheSearchItReplacedOnAnAlbum) {
  const std::vector<int32_t> album = {245, 198, 312, 276, 401, 187, 233, 354, 290, 161, 268, 305, 222, 379, 214,
                                      331, 256, 189, 432, 247, 300, 176, 285, 343, 208, 264, 397, 229, 318, 277};
  struct Row {
    int32_t side, gap, leadIn;
    bool fromTop;
    int16_t forcedA, forcedB;
  };
  const Row rows[] = {{1380, 4, 0, false, 0, 0}, {1800, 4, 0, false, 0, 0}, {1800, 3, 5, true, 0, 0},
                      {1380, 2, 6, false, 3, 2}, {1380, 4, 0, true, 0, 4}, {2700, 4, 0, false, 0, 0}};
  for (const Row& row : rows) {
    RunOptions options;
    options.toleranceSeconds = 60;
    options.tape.sideSeconds = row.side;
    options.tape.gapSeconds = row.gap;
    options.tape.leadInSeconds = row.leadIn;
    options.entryOrderFirst = row.fromTop;
    options.forceStart = row.forcedA + row.forcedB > 0;
    options.sideAStart = row.forcedA;
    options.sideBStart = row.forcedB;
    SCOPED_TRACE(testing::Message() << "side " << row.side << ", gap " << row.gap << ", -S " << row.forcedA << " "
                                    << row.forcedB);
    expectAsBefore(album, options);
  }
}

}  // namespace
