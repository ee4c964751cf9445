#include "exact/exact_plan.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "exact/exact_input.h"
#include "exact/pair_table.h"
#include "tracklist/side_window.h"
#include "tracklist/time_text.h"

namespace {

constexpr int64_t noFit = std::numeric_limits<int64_t>::max();

// The plan and settings, checked and widened, so no sum below can wrap.
struct Input {
  int16_t count = 0;
  std::array<int32_t, maxTracks> seconds{};
  ExactTracks tracks;  // count and seconds as read, where each may go
  int64_t target = 0;
  int64_t lower = 0;  // the window
  int64_t upper = 0;
  bool fromTop = false;
  bool plusOnly = false;
  bool aLonger = false;  // side B no longer than side A
  int64_t total = 0;  // of every track
};

bool inInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

bool readInput(const TapePlan& plan, const ExactSettings& settings, Input& in, std::string& reason) {
  if (!readExactTracks(plan, settings.forcedA, settings.forcedB, settings.pins, in.tracks, reason)) return false;
  in.count = in.tracks.count;
  in.seconds = in.tracks.seconds;
  in.total = in.tracks.total;
  // Past 32 bits the program's own sums wrap, and the target it took from
  // them is no longer half of anything.
  if (!inInt32(in.total)) {
    reason = "the exact search cannot decide: the tracks add up to more than 32-bit seconds hold";
    return false;
  }
  in.target = settings.targetSeconds;
  in.plusOnly = settings.plusOnly;
  in.aLonger = settings.aLonger;
  // The ordinary window, on music times: the tape search hands this search
  // its tape-time window already moved.
  const SideWindow window = sideWindow(TapeModel{}, in.target, settings.toleranceSeconds, settings.plusOnly);
  in.lower = window.lower;
  in.upper = window.upper;
  if (!inInt32(in.lower) || !inInt32(in.upper)) {
    reason = "the exact search cannot decide: target and tolerance reach past 32-bit seconds";
    return false;
  }
  // A list of no tracks has one prefix to plan: itself.
  in.fromTop = settings.fromTop && in.count > 0;
  return true;
}

Placement placementOf(const Input& in, int16_t slot) { return in.tracks.placementOf(slot); }

// The highest total worth a table row under a window top: the top, or less
// when the tracks that can stand on a side at all add up to less.
int64_t tableTop(const Input& in, int64_t top) {
  if (top < 0) return -1;
  int64_t placeable = 0;
  for (int16_t i = 0; i < in.count; ++i) {
    if (in.seconds[toIndex(i)] <= top) placeable += in.seconds[toIndex(i)];
  }
  return std::min(top, placeable);
}

int32_t sideFor(int64_t top, int64_t placeable) { return static_cast<int32_t>(std::min(top, placeable) + 1); }

int64_t prefixTotal(const Input& in, int16_t count) {
  int64_t total = 0;
  for (int16_t i = 0; i < count; ++i) total += in.seconds[toIndex(i)];
  return total;
}

// Calls visit(k, table, total of the first k tracks) for k = 0 .. count, the
// table holding every pair the first k tracks reach with both totals <= top.
template <typename Visit>
void forEachPrefix(const Input& in, int64_t top, Visit visit) {
  PairTable current = PairTable::empty(sideFor(top, 0), static_cast<int32_t>(top + 1));
  PairTable next;
  int64_t placeable = 0;
  int64_t total = 0;
  visit(int16_t{0}, current, total);
  for (int16_t i = 0; i < in.count; ++i) {
    const int32_t s = in.seconds[toIndex(i)];
    if (s <= top) placeable += s;
    total += s;
    next.addTrack(current, s, placementOf(in, i), sideFor(top, placeable));
    std::swap(current, next);
    visit(static_cast<int16_t>(i + 1), current, total);
  }
}

// --- Fitting and ranking ---------------------------------------------------

bool inWindow(const Input& in, int64_t total) { return in.lower <= total && total <= in.upper; }

bool fits(const Input& in, int32_t a, int32_t b, int64_t tracksTotal) {
  if (in.aLonger && b > a) return false;
  if (inWindow(in, a) && inWindow(in, b)) return true;
  return a + int64_t{b} == tracksTotal && a <= in.upper && b <= in.upper;
}

// The lowest side A total of a fitting pair: in the window, or with every
// track recorded and side B at most its top.
int64_t lowestSideA(const Input& in, int64_t tracksTotal) {
  return std::max<int64_t>(0, std::min(in.lower, tracksTotal - in.upper));
}

struct Best {
  bool found = false;
  int32_t sum = 0;
  int32_t diff = 0;

  void consider(int32_t a, int32_t b) {
    const int32_t s = a + b;
    const int32_t d = a > b ? a - b : b - a;
    if (!found || s > sum || (s == sum && d < diff)) {
      found = true;
      sum = s;
      diff = d;
    }
  }
};

// The most seconds a fitting pair of the table records, and the smallest
// difference at that; tracksTotal is the total of the tracks the table is of.
Best bestFitting(const PairTable& table, const Input& in, int64_t tracksTotal) {
  Best best;
  const int64_t last = table.side() - 1;
  if (last < 0) return best;
  const int32_t lo = static_cast<int32_t>(std::max<int64_t>(in.lower, 0));
  const int32_t hi = static_cast<int32_t>(std::min(in.upper, last));
  // In each row the highest side B total in the window is the row's best:
  // any other would record less.
  for (int32_t a = lo; a <= hi; ++a) {
    const int32_t b = table.highestIn(a, lo, in.aLonger ? a : hi);
    if (b >= 0) best.consider(a, b);
  }
  // Everything recorded, both sides under the top (the table holds no more).
  if (tracksTotal <= 2 * last) {
    const int32_t total = static_cast<int32_t>(tracksTotal);
    for (int32_t a = static_cast<int32_t>(std::max<int64_t>(0, tracksTotal - last)); a <= total && a <= last; ++a) {
      if (table.has(a, total - a) && !(in.aLonger && total - a > a)) best.consider(a, total - a);
    }
  }
  return best;
}

// The smallest tolerance of 0 or more at which some pair of the table fits.
int64_t smallestToleranceIn(const PairTable& table, const Input& in, int64_t tracksTotal) {
  int64_t best = noFit;
  const int32_t last = table.side() - 1;
  const int64_t t = in.target;
  const auto distance = [t](int32_t total) { return total > t ? total - t : t - total; };
  for (int32_t a = 0; a <= last; ++a) {
    if (in.plusOnly) {
      // Both sides at or above the target; the lowest side B total is the row's best.
      if (a < t) continue;
      const int32_t b = table.lowestFrom(a, static_cast<int32_t>(std::clamp<int64_t>(t, 0, last + int64_t{1})));
      if (b >= 0 && !(in.aLonger && b > a)) best = std::min(best, std::max<int64_t>(a, b) - t);
    } else {
      // The side B totals nearest the target, from below and from above.
      const int64_t belowTop = in.aLonger ? std::min<int64_t>(t, a) : t;
      const int32_t below = table.highestIn(a, 0, static_cast<int32_t>(std::clamp<int64_t>(belowTop, -1, last)));
      const int32_t above = table.lowestFrom(a, static_cast<int32_t>(std::clamp<int64_t>(t, 0, last + int64_t{1})));
      for (int32_t b : {below, above}) {
        if (b >= 0 && !(in.aLonger && b > a)) best = std::min(best, std::max(distance(a), distance(b)));
      }
    }
  }
  if (tracksTotal <= 2 * int64_t{last}) {
    const int32_t total = static_cast<int32_t>(tracksTotal);
    for (int32_t a = static_cast<int32_t>(std::max<int64_t>(0, tracksTotal - last)); a <= total && a <= last; ++a) {
      if (table.has(a, total - a) && !(in.aLonger && total - a > a)) best = std::min(best, std::max<int64_t>(0, std::max(a, total - a) - t));
    }
  }
  return best;
}

std::string tooLong(int64_t top) {
  return "the exact search cannot decide: it takes sides up to " + clockText(maxExactSide) +
         ", and this window reaches " + clockText(top);
}

// --- The tables behind the plan -------------------------------------------
// One pass from the last track up makes the table of every suffix; kept are
// only those of every sixth, as keeping all would cost a table per track. The
// way back crosses the tracks between two kept tables by trying their sides
// in plan order against the later one: at most 3^6 bit tests a stretch, where
// making the tables between again would cost as much as the pass itself. Of a
// kept table only the rows a way back can reach are kept: it starts from a
// side A total of at least `lowestA` and takes at most the tracks before.

class SuffixTables {
 public:
  static constexpr int16_t every = 6;

  SuffixTables(const Input& in, int64_t top, int16_t planned, int64_t lowestA) : planned_(planned) {
    std::array<int32_t, maxTracks + 1> sides{};
    int64_t placeable = 0;
    sides[toIndex(planned)] = sideFor(top, 0);
    for (int16_t i = static_cast<int16_t>(planned - 1); i >= 0; --i) {
      if (in.seconds[toIndex(i)] <= top) placeable += in.seconds[toIndex(i)];
      sides[toIndex(i)] = sideFor(top, placeable);
    }
    end_ = PairTable::empty(sides[toIndex(planned)], static_cast<int32_t>(top + 1));
    kept_.resize(toIndex(planned / every + 1));
    std::array<PairTable, 2> scratch;
    const PairTable* from = &end_;
    for (int16_t i = static_cast<int16_t>(planned - 1); i >= 0; --i) {
      // Neighbours differ in parity, so a table is never made from itself.
      PairTable& to = scratch[toIndex(i % 2)];
      to.addTrack(*from, in.seconds[toIndex(i)], placementOf(in, i), sides[toIndex(i)]);
      from = &to;
      if (i % every == 0 && i > 0) {
        const int64_t before = prefixTotal(in, i);
        // With both sides' rows cut at the same total, a table of free tracks stays symmetric.
        const bool symmetric = i >= in.tracks.freeFrom();
        kept_[toIndex(i / every)].keepRows(to, static_cast<int32_t>(std::clamp<int64_t>(lowestA - before, 0, top + 1)),
                                           symmetric);
      }
    }
    kept_[0] = std::move(scratch[0]);
  }

  // The pairs tracks i .. planned-1 reach, for i a multiple of `every` or
  // planned; after(0) whole, the others in the rows a way back reaches.
  const PairTable& after(int16_t i) const { return i == planned_ ? end_ : kept_[toIndex(i / every)]; }

 private:
  int16_t planned_;
  PairTable end_;                // after(planned): no tracks
  std::vector<PairTable> kept_;  // after(0), after(every), ...
};

// --- Reconstruction --------------------------------------------------------

using Sides = std::array<ExactSide, maxTracks>;

// One way back: the totals still to place and the sides chosen so far.
struct Walk {
  int32_t a = 0;
  int32_t b = 0;
  Sides sides{};
  bool alive = true;
};

// The first sides, in plan order, of tracks first .. last-1 that leave totals
// the table after them has; false when none do. The walk keeps what it had.
bool crossStretch(const Input& in, const PairTable& after, int16_t first, int16_t last, Walk& w) {
  Walk trial = w;
  const auto place = [&](const auto& self, int16_t i) -> bool {
    if (i == last) {
      if (!after.has(trial.a, trial.b)) return false;
      w = trial;
      return true;
    }
    const int32_t s = in.seconds[toIndex(i)];
    const Placement placement = placementOf(in, i);
    if (placement != Placement::SideBOnly && trial.a >= s) {
      trial.a -= s;
      trial.sides[toIndex(i)] = ExactSide::SideA;
      if (self(self, static_cast<int16_t>(i + 1))) return true;
      trial.a += s;
    }
    if (placement != Placement::SideAOnly && trial.b >= s) {
      trial.b -= s;
      trial.sides[toIndex(i)] = ExactSide::SideB;
      if (self(self, static_cast<int16_t>(i + 1))) return true;
      trial.b += s;
    }
    if (placement == Placement::Free) {
      trial.sides[toIndex(i)] = ExactSide::Unrecorded;
      if (self(self, static_cast<int16_t>(i + 1))) return true;
    }
    return false;
  };
  return place(place, first);
}

// For each walk's side totals, the first plan that has them, track by track
// from the top (side A before side B before unrecorded); a walk whose totals
// no plan has ends dead.
void walkBack(const Input& in, const SuffixTables& tables, int16_t planned, std::vector<Walk>& walks) {
  for (Walk& w : walks) {
    w.sides.fill(ExactSide::Unrecorded);
    w.alive = tables.after(0).has(w.a, w.b);
    for (int16_t first = 0; w.alive && first < planned; first = static_cast<int16_t>(first + SuffixTables::every)) {
      const auto last = static_cast<int16_t>(std::min<int>(first + SuffixTables::every, planned));
      w.alive = crossStretch(in, tables.after(last), first, last, w);
    }
    w.alive = w.alive && w.a == 0 && w.b == 0;
  }
}

void noPlanFits(const TapePlan& plan, const ExactSettings& settings, ExactPlan& result) {
  result.verdict = ExactVerdict::NoneFits;
  ToleranceAnswer tolerance = smallestFittingTolerance(plan, settings);
  result.smallestTolerance = tolerance.seconds;
  result.reason = std::move(tolerance.reason);
}

// The input and the top of its tables, or false with the reason.
bool readTables(const TapePlan& plan, const ExactSettings& settings, Input& in, int64_t& top, std::string& reason) {
  if (!readInput(plan, settings, in, reason)) return false;
  top = tableTop(in, in.upper);
  if (top > maxExactSide) {
    reason = tooLong(in.upper);
    return false;
  }
  return true;
}

ExactPlan findPlan(const TapePlan& plan, const ExactSettings& settings) {
  ExactPlan result;
  Input in;
  int64_t top = 0;
  if (!readTables(plan, settings, in, top, result.reason)) return result;

  // With -T the whole list is the longest prefix, and the one that usually
  // fits (a prefix's plan in the window stays one as tracks are added
  // unrecorded, unless -S forces them onto a side); only when it has no
  // fitting plan are the shorter prefixes tried.
  int16_t planned = in.count;
  int64_t total = prefixTotal(in, planned);
  std::optional<SuffixTables> tables(std::in_place, in, top, planned, lowestSideA(in, total));
  Best best = bestFitting(tables->after(0), in, total);
  if (!best.found && in.fromTop) {
    tables.reset();
    planned = 0;
    forEachPrefix(in, top, [&](int16_t k, const PairTable& table, int64_t prefix) {
      if (k > 0 && bestFitting(table, in, prefix).found) planned = k;
    });
    if (planned > 0) {
      total = prefixTotal(in, planned);
      tables.emplace(in, top, planned, lowestSideA(in, total));
      best = bestFitting(tables->after(0), in, total);
    }
  }
  if (!best.found) {
    tables.reset();
    noPlanFits(plan, settings, result);
    return result;
  }

  // At most two pairs share the best sum and difference: (a, b) and (b, a).
  const int32_t larger = (best.sum + best.diff) / 2;
  const int32_t smaller = best.sum - larger;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const auto& pair : {std::pair{larger, smaller}, std::pair{smaller, larger}}) {
    if (fits(in, pair.first, pair.second, total) && (pairs.empty() || pair != pairs[0])) pairs.push_back(pair);
  }
  std::vector<Walk> walks;
  for (const auto& [a, b] : pairs) walks.push_back({.a = a, .b = b});
  walkBack(in, *tables, planned, walks);
  bool found = false;
  for (size_t k = 0; k < walks.size(); ++k) {
    if (!walks[k].alive || (found && !(walks[k].sides < result.sides))) continue;
    result.sides = walks[k].sides;
    result.sideASeconds = pairs[k].first;
    result.sideBSeconds = pairs[k].second;
    found = true;
  }
  if (!found) {  // the tables contradict themselves; never guess a plan
    result.reason = "the exact search cannot decide: its tables disagree";
    return result;
  }
  result.verdict = ExactVerdict::Fits;
  result.trackCount = planned;
  return result;
}

FitCheck checkFit(const TapePlan& plan, const ExactSettings& settings) {
  FitCheck check;
  Input in;
  int64_t top = 0;
  if (!readTables(plan, settings, in, top, check.reason)) return check;
  Best chosen;
  forEachPrefix(in, top, [&](int16_t k, const PairTable& table, int64_t total) {
    if (in.fromTop ? k == 0 : k != in.count) return;
    const Best best = bestFitting(table, in, total);
    if (best.found) chosen = best;  // with -T the longest prefix comes last
  });
  check.verdict = chosen.found ? ExactVerdict::Fits : ExactVerdict::NoneFits;
  check.mostSeconds = chosen.sum;
  return check;
}

ToleranceAnswer findTolerance(const TapePlan& plan, const ExactSettings& settings) {
  ToleranceAnswer answer;
  Input in;
  if (!readInput(plan, settings, in, answer.reason)) return answer;
  // The tables are cut at target + the tolerance tried; a tolerance found no
  // larger than that one is exact, as the pairs that fit at it all lie inside.
  int64_t tried = std::max<int64_t>(2 * int64_t{std::max(settings.toleranceSeconds, 0)}, 60);
  for (;;) {
    const int64_t cut = std::min<int64_t>(in.target + tried, maxExactSide);
    int64_t best = noFit;
    forEachPrefix(in, tableTop(in, cut), [&](int16_t k, const PairTable& table, int64_t total) {
      if (in.fromTop ? k == 0 : k != in.count) return;
      best = std::min(best, smallestToleranceIn(table, in, total));
    });
    const bool complete = cut >= in.total;  // the table holds every pair there is
    if (best != noFit && (in.target + best <= cut || complete)) {
      answer.seconds = static_cast<int32_t>(best);
      return answer;
    }
    if (complete) {
      answer.reason = "the exact search finds no tolerance at which a plan fits";
      return answer;
    }
    if (cut >= maxExactSide) {
      answer.reason = "the exact search cannot tell the smallest tolerance that fits: it takes sides up to " +
                      clockText(maxExactSide);
      return answer;
    }
    tried *= 4;
  }
}

const char* const outOfMemory = "the exact search cannot decide: there is not enough memory for its tables";

// The tables are the one thing here that allocates; without the memory for
// them the answer is "cannot decide", as for any other limit. Each answer
// type has a `reason`, and its default is the undecided answer.
template <typename Answer, typename Find>
Answer withoutMemoryUndecided(Find find) {
  try {
    return find();
  } catch (const std::bad_alloc&) {
    Answer answer{};
    answer.reason = outOfMemory;
    return answer;
  }
}

}  // namespace

ExactPlan findExactPlan(const TapePlan& plan, const ExactSettings& settings) {
  return withoutMemoryUndecided<ExactPlan>([&] { return findPlan(plan, settings); });
}

FitCheck anyPlanFits(const TapePlan& plan, const ExactSettings& settings) {
  return withoutMemoryUndecided<FitCheck>([&] { return checkFit(plan, settings); });
}

ToleranceAnswer smallestFittingTolerance(const TapePlan& plan, const ExactSettings& settings) {
  return withoutMemoryUndecided<ToleranceAnswer>([&] { return findTolerance(plan, settings); });
}

