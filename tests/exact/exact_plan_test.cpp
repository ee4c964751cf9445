#include "exact/exact_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact/exact_adapters.h"
#include "report/result_report.h"
#include "support/plans.h"
#include "support/test_support.h"

namespace {

constexpr ExactSide A = ExactSide::SideA;
constexpr ExactSide B = ExactSide::SideB;
constexpr ExactSide U = ExactSide::Unrecorded;

std::vector<ExactSide> sidesOf(const ExactPlan& plan, size_t count) {
  return {plan.sides.begin(), plan.sides.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::string sidesText(const std::vector<ExactSide>& sides) {
  std::string text;
  for (ExactSide s : sides) text += s == A ? 'A' : s == B ? 'B' : '-';
  return text;
}

// --- Brute force -----------------------------------------------------------
// Every assignment of the tracks to A, B or unrecorded, in the order of the
// tie rule (track 1 first, A before B before unrecorded), measured against
// the rules as the user reads them.

struct Assignment {
  int64_t a = 0, b = 0;
  bool allRecorded = true;
  std::vector<ExactSide> sides;
};

std::vector<Assignment> everyAssignment(const std::vector<int32_t>& seconds, size_t count, const ExactSettings& s) {
  const int64_t forcedA = std::clamp<int64_t>(s.forcedA, 0, static_cast<int64_t>(count));
  const int64_t forcedB = std::clamp<int64_t>(s.forcedB, 0, static_cast<int64_t>(count) - forcedA);
  size_t combinations = 1;
  for (size_t i = 0; i < count; ++i) combinations *= 3;
  std::vector<Assignment> all;
  for (size_t code = 0; code < combinations; ++code) {
    Assignment x;
    x.sides.resize(count);
    size_t rest = code;
    for (size_t i = count; i-- > 0;) {  // track 1 is the most significant digit
      x.sides[i] = static_cast<ExactSide>(rest % 3);
      rest /= 3;
    }
    bool allowed = true;
    for (size_t i = 0; i < count; ++i) {
      const auto slot = static_cast<int64_t>(i);
      if (slot < forcedA && x.sides[i] != A) allowed = false;
      if (slot >= forcedA && slot < forcedA + forcedB && x.sides[i] != B) allowed = false;
      if (x.sides[i] == A) x.a += seconds[i];
      if (x.sides[i] == B) x.b += seconds[i];
      if (x.sides[i] == U) x.allRecorded = false;
    }
    if (allowed) all.push_back(x);
  }
  return all;
}

bool bruteFits(const Assignment& x, int64_t target, int64_t tolerance, bool plusOnly, bool aLonger) {
  if (aLonger && x.b > x.a) return false;  // --a-longer: side A at least as long as side B
  const int64_t low = plusOnly ? target : target - tolerance;
  const int64_t high = target + tolerance;
  const bool inWindow = low <= x.a && x.a <= high && low <= x.b && x.b <= high;
  return inWindow || (x.allRecorded && x.a <= high && x.b <= high);
}

struct Reference {
  bool fits = false;
  size_t planned = 0;
  Assignment best;
  int64_t smallestTolerance = -1;
};

// The best of one list of assignments, or false.
bool bestOf(const std::vector<Assignment>& all, const ExactSettings& s, Assignment& best) {
  bool found = false;
  for (const Assignment& x : all) {
    if (!bruteFits(x, s.targetSeconds, s.toleranceSeconds, s.plusOnly, s.aLonger)) continue;
    const int64_t diff = std::abs(x.a - x.b), bestDiff = std::abs(best.a - best.b);
    if (!found || x.a + x.b > best.a + best.b || (x.a + x.b == best.a + best.b && diff < bestDiff)) best = x;
    found = true;
  }
  return found;
}

Reference bruteForce(const std::vector<int32_t>& seconds, const ExactSettings& s) {
  Reference ref;
  const size_t n = seconds.size();
  // The lists the rules look at: the whole list, or with -T every prefix of
  // one track or more.
  std::vector<std::vector<Assignment>> lists(n + 1);
  const bool fromTop = s.fromTop && n > 0;
  for (size_t p = fromTop ? 1 : n; p <= n; ++p) lists[p] = everyAssignment(seconds, p, s);
  for (size_t p = n; !ref.fits && p >= (fromTop ? 1 : n) && p <= n; --p) {
    if (bestOf(lists[p], s, ref.best)) {
      ref.fits = true;
      ref.planned = p;
    }
    if (p == 0) break;
  }
  if (ref.fits) return ref;
  // The smallest tolerance: a plan fitting at t fits at every larger t, so a
  // binary search over t finds the first.
  const auto anyFits = [&](int64_t t) {
    for (const auto& list : lists) {
      for (const Assignment& x : list) {
        if (bruteFits(x, s.targetSeconds, t, s.plusOnly, s.aLonger)) return true;
      }
    }
    return false;
  };
  int64_t lo = 0, hi = 1 << 20;
  if (!anyFits(hi)) return ref;
  while (lo < hi) {
    const int64_t mid = (lo + hi) / 2;
    if (anyFits(mid)) hi = mid; else lo = mid + 1;
  }
  ref.smallestTolerance = lo;
  return ref;
}

// Checks the exact search, the cheap check and the tolerance against brute force.
void expectAsBruteForce(const std::vector<int32_t>& seconds, const ExactSettings& s) {
  const Reference ref = bruteForce(seconds, s);
  const TapePlan plan = test::planOf(seconds, s.targetSeconds);
  const ExactPlan exact = findExactPlan(plan, s);
  const FitCheck check = anyPlanFits(plan, s);
  if (ref.fits) {
    ASSERT_EQ(exact.verdict, ExactVerdict::Fits) << exact.reason;
    EXPECT_EQ(exact.trackCount, static_cast<int16_t>(ref.planned));
    EXPECT_EQ(exact.sideASeconds, ref.best.a);
    EXPECT_EQ(exact.sideBSeconds, ref.best.b);
    EXPECT_EQ(sidesText(sidesOf(exact, seconds.size())),
              sidesText(ref.best.sides) + std::string(seconds.size() - ref.planned, '-'));
    EXPECT_EQ(check.verdict, ExactVerdict::Fits);
    EXPECT_EQ(check.mostSeconds, ref.best.a + ref.best.b);
  } else {
    ASSERT_EQ(exact.verdict, ExactVerdict::NoneFits) << exact.reason;
    EXPECT_EQ(check.verdict, ExactVerdict::NoneFits);
    if (exact.smallestTolerance < 0) {  // only past the sides the tables take
      // or, with --a-longer, where -S forces side B past all side A can hold
      if (ref.smallestTolerance >= 0) {
        EXPECT_GT(s.targetSeconds + ref.smallestTolerance, maxExactSide) << exact.reason;
      }
      return;
    }
    EXPECT_EQ(exact.smallestTolerance, ref.smallestTolerance) << exact.reason;
  }
  ExactSettings wider = s;
  if (ref.fits) return;
  // At the smallest tolerance a plan fits, and one second less none does.
  wider.toleranceSeconds = exact.smallestTolerance;
  EXPECT_EQ(anyPlanFits(plan, wider).verdict, ExactVerdict::Fits);
  if (exact.smallestTolerance > 0) {
    wider.toleranceSeconds = exact.smallestTolerance - 1;
    EXPECT_EQ(anyPlanFits(plan, wider).verdict, ExactVerdict::NoneFits);
  }
}

std::string describe(const std::vector<int32_t>& seconds, const ExactSettings& s) {
  std::string text = "tracks";
  for (int32_t x : seconds) text += " " + std::to_string(x);
  text += "; target " + std::to_string(s.targetSeconds) + " tolerance " + std::to_string(s.toleranceSeconds);
  if (s.plusOnly) text += " -+";
  if (s.fromTop) text += " -T";
  if (s.aLonger) text += " --a-longer";
  if (s.forcedA > 0 || s.forcedB > 0) text += " -S A" + std::to_string(s.forcedA) + " B" + std::to_string(s.forcedB);
  return text;
}

// --- Hand-worked plans -----------------------------------------------------

struct HandCase {
  const char* name;
  std::vector<int32_t> seconds;
  ExactSettings settings;
  ExactVerdict verdict;
  std::string sides;         // A, B or - per track, when the verdict is fits
  int32_t smallestTolerance;  // when none fits
};

TEST(ExactPlan, HandWorkedPlans) {
  const HandCase cases[] = {
      // Window 90 .. 210, total 300. All recorded: 120 | 80+100 and 120+80 | 100
      // differ by 60 and 100; 120 | 180 wins, track 1 on side A.
      {"the smaller difference wins", {120, 80, 100}, {.targetSeconds = 150, .toleranceSeconds = 60},
       ExactVerdict::Fits, "ABB", -1},
      // 100 | 100 both ways; the first track goes to side A, the empty one too.
      {"a zero-second track goes to side A", {0, 100, 100}, {.targetSeconds = 100}, ExactVerdict::Fits, "AAB", -1},
      {"unless -S forces it to side B", {0, 100, 100}, {.targetSeconds = 100, .forcedB = 1}, ExactVerdict::Fits,
       "BAB", -1},
      // Nothing reaches 990, but all 60 s fit under 1010: 10+20 | 30.
      {"everything recorded below the window", {10, 20, 30}, {.targetSeconds = 1000, .toleranceSeconds = 10},
       ExactVerdict::Fits, "AAB", -1},
      // 95 | 100 lies in 90 .. 110 and records everything.
      {"both sides in the window", {95, 100}, {.targetSeconds = 100, .toleranceSeconds = 10}, ExactVerdict::Fits, "AB",
       -1},
      // -+ makes the window 100 .. 110, where 95 fits no side; but with both
      // tracks recorded each side only needs to stay under 110.
      {"-+ and everything recorded", {95, 100}, {.targetSeconds = 100, .toleranceSeconds = 10, .plusOnly = true},
       ExactVerdict::Fits, "AB", -1},
      // 23:00 +-0:30 with two tracks of 23:42: each fits a side at a tolerance of 42.
      {"the smallest tolerance", {1422, 1422}, {.targetSeconds = 1380, .toleranceSeconds = 30}, ExactVerdict::NoneFits,
       "", 42},
      // Two 500 s tracks, target 100 +-0: the empty plan fits at 100.
      {"the empty plan sets the smallest tolerance", {500, 500}, {.targetSeconds = 100}, ExactVerdict::NoneFits, "",
       100},
      // -+ needs both sides at 100 or more: 500 | 500 at 400.
      {"the smallest tolerance with -+", {500, 500}, {.targetSeconds = 100, .plusOnly = true}, ExactVerdict::NoneFits,
       "", 400},
      // A negative tolerance leaves no window (100 .. 95) and a top under both
      // tracks; 100 | 100 fits from a tolerance of 0 on.
      {"a negative tolerance", {100, 100}, {.targetSeconds = 100, .toleranceSeconds = -5, .plusOnly = true},
       ExactVerdict::NoneFits, "", 0},
      // 190 .. 210: no sum of 60, 60 and 300 lies in it, and 300 is over the top.
      // 300 | 60+60 fits at 100.
      {"nothing fits the whole list", {60, 60, 300}, {.targetSeconds = 200, .toleranceSeconds = 10},
       ExactVerdict::NoneFits, "", 100},
      // -T: the first two fit by recording both (60 | 60 under 210).
      {"-T takes the longest fitting prefix", {60, 60, 300},
       {.targetSeconds = 200, .toleranceSeconds = 10, .fromTop = true}, ExactVerdict::Fits, "AB-", -1},
      // -T: an in-window plan of a prefix stays one for every longer prefix,
      // the tracks behind it unrecorded. 55 | 50 beats 50 | 55 by the first
      // track that differs: track 4 on side A.
      {"-T with a plan in the window", {50, 50, 100, 5}, {.targetSeconds = 50, .toleranceSeconds = 5, .fromTop = true},
       ExactVerdict::Fits, "AB-A", -1},
      // -T: no prefix fits 90 .. 110 (300 fits no side), and 100 | nothing
      // needs a tolerance of 100.
      {"-T with a first track too long", {300, 100}, {.targetSeconds = 100, .toleranceSeconds = 10, .fromTop = true},
       ExactVerdict::NoneFits, "", 100},
      // 65:00 +-0:10: nothing fits; 58:20 | 58:20 would at 6:40, but that
      // reaches 71:40, past the sides the tables take: the tolerance is unknown.
      {"a smallest tolerance past the limit", {3500, 3500, 1200}, {.targetSeconds = 3900, .toleranceSeconds = 10},
       ExactVerdict::NoneFits, "", -1},
      // No tracks: the empty plan fits when 0 lies under the top.
      {"no tracks", {}, {.targetSeconds = 0}, ExactVerdict::Fits, "", -1},
      {"negative playing time", {100, -1}, {.targetSeconds = 100}, ExactVerdict::CannotDecide, "", -1},
      // 4100 s reachable under a 4100 s top: past what the tables take.
      {"a side past the limit", std::vector<int32_t>(30, 300), {.targetSeconds = 3600, .toleranceSeconds = 500},
       ExactVerdict::CannotDecide, "", -1},
      // The same window with tracks that fill only 3000 s: the tables stop there.
      {"a wide window the tracks cannot fill", std::vector<int32_t>(30, 100),
       {.targetSeconds = 3600, .toleranceSeconds = 500}, ExactVerdict::Fits, std::string(15, 'A') + std::string(15, 'B'),
       -1},
      {"a window past 32 bits", {100}, {.targetSeconds = std::numeric_limits<int32_t>::max(), .toleranceSeconds = 10},
       ExactVerdict::CannotDecide, "", -1},
      {"tracks adding up past 32 bits", {std::numeric_limits<int32_t>::max(), 1}, {.targetSeconds = 100},
       ExactVerdict::CannotDecide, "", -1},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactPlan exact = findExactPlan(test::planOf(c.seconds, c.settings.targetSeconds), c.settings);
    EXPECT_EQ(exact.verdict, c.verdict) << exact.reason;
    switch (c.verdict) {
      case ExactVerdict::Fits: EXPECT_EQ(sidesText(sidesOf(exact, c.seconds.size())), c.sides); break;
      case ExactVerdict::NoneFits:
        EXPECT_EQ(exact.smallestTolerance, c.smallestTolerance);
        EXPECT_EQ(exact.reason.empty(), c.smallestTolerance >= 0) << exact.reason;
        break;
      case ExactVerdict::CannotDecide: EXPECT_FALSE(exact.reason.empty()); break;
    }
    if (c.verdict != ExactVerdict::CannotDecide && c.seconds.size() <= 12) expectAsBruteForce(c.seconds, c.settings);
  }
}

// --- Generated lists against brute force -----------------------------------

TEST(ExactPlan, MatchesBruteForceOnGeneratedLists) {
  std::mt19937 random(1996);  // fixed: the same lists on every run
  const auto below = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  for (int round = 0; round < 600; ++round) {
    const size_t count = round < 6 ? 12 : static_cast<size_t>(below(9));
    std::vector<int32_t> seconds(count);
    int32_t total = 0;
    for (int32_t& s : seconds) {
      const int32_t kind = below(10);
      s = kind == 0 ? 0 : kind == 1 ? 150 + below(200) : 10 + below(90);
      total += s;
    }
    ExactSettings s;
    s.targetSeconds = below(4) == 0 ? below(total + 50) : total / 2 - below(40);
    s.toleranceSeconds = below(4) == 0 ? 0 : below(25);
    s.plusOnly = below(4) == 0;
    s.fromTop = below(3) == 0;
    if (below(4) == 0) {
      s.forcedA = static_cast<int16_t>(below(4));
      s.forcedB = static_cast<int16_t>(below(4));
    }
    for (const bool aLonger : {false, true}) {  // each list also with side A kept the longer
      s.aLonger = aLonger;
      SCOPED_TRACE(describe(seconds, s));
      expectAsBruteForce(seconds, s);
      if (HasFailure()) return;  // one list in the log is enough to work from
    }
  }
}

// Long tracks and windows up to the largest side the tables take: tracks that
// fit no side, tables cut below the window's top, and smallest tolerances
// found only after the cut is raised, or not at all.
TEST(ExactPlan, MatchesBruteForceNearTheLimit) {
  std::mt19937 random(4000);
  const auto below = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  for (int round = 0; round < 300; ++round) {
    std::vector<int32_t> seconds(static_cast<size_t>(below(8)));
    for (int32_t& s : seconds) s = below(3) == 0 ? 1000 + below(2500) : 60 + below(600);
    ExactSettings s;
    s.toleranceSeconds = below(300);
    s.targetSeconds = below(maxExactSide - s.toleranceSeconds);
    s.plusOnly = below(4) == 0;
    s.fromTop = below(3) == 0;
    if (below(4) == 0) s.forcedA = static_cast<int16_t>(below(3));
    for (const bool aLonger : {false, true}) {
      s.aLonger = aLonger;
      SCOPED_TRACE(describe(seconds, s));
      expectAsBruteForce(seconds, s);
      if (HasFailure()) return;
    }
  }
}

// Ties that need the rule beyond the difference: equal tracks give many plans
// of the same totals.
TEST(ExactPlan, MatchesBruteForceOnEqualTracks) {
  struct Case {
    std::vector<int32_t> seconds;
    ExactSettings settings;
  };
  const Case cases[] = {
      {{60, 60, 60, 60, 60, 60}, {.targetSeconds = 120}},
      {{60, 60, 60, 60, 60, 60}, {.targetSeconds = 120, .fromTop = true}},
      {{60, 60, 60, 60, 60, 60}, {.targetSeconds = 150, .toleranceSeconds = 40, .forcedA = 1, .forcedB = 2}},
      {{0, 0, 60, 0, 60, 60, 0}, {.targetSeconds = 60}},
      {{0, 0, 60, 0, 60, 60, 0}, {.targetSeconds = 60, .forcedA = 0, .forcedB = 2}},
      {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, {.targetSeconds = 100, .toleranceSeconds = 15}},
      // --a-longer: the best plan by the rule alone has side B the longer
      {{60, 60, 60, 60, 60, 60}, {.targetSeconds = 150, .toleranceSeconds = 40, .aLonger = true, .forcedA = 1,
                                  .forcedB = 3}},
      {{0, 0, 60, 0, 60, 60, 0}, {.targetSeconds = 90, .toleranceSeconds = 30, .aLonger = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.seconds, c.settings));
    expectAsBruteForce(c.seconds, c.settings);
  }
}

// --- A run's settings -------------------------------------------------------

TEST(ExactPlan, TakesTheSettingsThatShapeAPlan) {
  struct Case {
    const char* name;
    std::vector<std::string> flags;  // of -S, -+, -T
    int16_t sideAStart, sideBStart;
    ExactSettings expected;
  };
  const Case cases[] = {
      {"-A and -B without -S steer only the search", {}, 2, 1, {.targetSeconds = 1380, .toleranceSeconds = 30}},
      {"-S keeps them", {"-S"}, 2, 1, {.targetSeconds = 1380, .toleranceSeconds = 30, .forcedA = 2, .forcedB = 1}},
      {"-+ and -T", {"-+", "-T"}, 0, 0,
       {.targetSeconds = 1380, .toleranceSeconds = 30, .plusOnly = true, .fromTop = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.toleranceSeconds = 30;
    options.targetSeconds = 999;  // the plan's target counts, not the option
    options.sideAStart = c.sideAStart;
    options.sideBStart = c.sideBStart;
    for (const std::string& flag : c.flags) {
      if (flag == "-S") options.forceStart = true;
      if (flag == "-+") options.plusOnly = true;
      if (flag == "-T") options.entryOrderFirst = true;
    }
    options.noSideASearch = options.noOptimize = true;  // -P and -N change nothing here
    const ExactSettings s = exactSettingsOf(options, 1380);
    EXPECT_EQ(s.targetSeconds, c.expected.targetSeconds);
    EXPECT_EQ(s.toleranceSeconds, c.expected.toleranceSeconds);
    EXPECT_EQ(s.plusOnly, c.expected.plusOnly);
    EXPECT_EQ(s.fromTop, c.expected.fromTop);
    EXPECT_EQ(s.forcedA, c.expected.forcedA);
    EXPECT_EQ(s.forcedB, c.expected.forcedB);
  }
}

// --- The plan as the report takes it --------------------------------------

TEST(ExactPlan, FillsThePlanAsASearchLeavesIt) {
  struct Case {
    const char* name;
    std::vector<int32_t> seconds;
    ExactSettings settings;
    std::vector<int16_t> a, b, left;  // track numbers, as a search's plan names them
  };
  const Case cases[] = {
      {"whole list", {120, 80, 100, 300}, {.targetSeconds = 150, .toleranceSeconds = 60}, {1}, {2, 3}, {4}},
      {"-T prefix", {60, 60, 300}, {.targetSeconds = 200, .toleranceSeconds = 10, .fromTop = true}, {1}, {2}, {3}},
      {"-S puts side B first", {100, 100, 100}, {.targetSeconds = 100, .forcedB = 1}, {2}, {1}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TapePlan loaded = test::planOf(c.seconds, c.settings.targetSeconds);
    const ExactPlan exact = findExactPlan(loaded, c.settings);
    ASSERT_EQ(exact.verdict, ExactVerdict::Fits);
    TapePlan work{};
    fillTapePlan(loaded, exact, work);
    EXPECT_EQ(test::listOf(work.sideA, work.sideACount), c.a);
    EXPECT_EQ(test::listOf(work.sideB, work.sideBCount), c.b);

    // The report prints it without a program error, and as it prints the
    // same lists set by hand on the whole plan.
    RunOptions options;
    options.toleranceSeconds = c.settings.toleranceSeconds;
    options.entryOrderFirst = c.settings.fromTop;
    test::Capture fromExact, byHand;
    fromExact.options = byHand.options = options;
    ASSERT_TRUE(printResultReport(fromExact.console, fromExact.options,
                                  arrangeResult(options, loaded, work, OptOutcome::Success, {})));
    EXPECT_EQ(fromExact.text().find("Program error"), std::string::npos);
    TapePlan hand = loaded;
    test::setLists(hand, c.a, c.b, c.left);
    ASSERT_TRUE(printResultReport(byHand.console, byHand.options,
                                  arrangeResult(options, loaded, hand, OptOutcome::Success, {})));
    EXPECT_EQ(test::utf8(fromExact.text()), test::utf8(byHand.text()));
  }
}

// --- Size ------------------------------------------------------------------

TEST(ExactPlan, ThirtyTracksOnC120Sides) {
  // An album-length list: 30 tracks of 3 to 7 minutes, 60:00 +-0:30 a side.
  std::vector<int32_t> seconds;
  std::mt19937 random(120);
  for (int i = 0; i < 30; ++i) seconds.push_back(180 + static_cast<int32_t>(random() % 240));
  const ExactSettings settings{.targetSeconds = 3600, .toleranceSeconds = 30};
  const TapePlan plan = test::planOf(seconds, settings.targetSeconds);
  const ExactPlan exact = findExactPlan(plan, settings);
  ASSERT_EQ(exact.verdict, ExactVerdict::Fits) << exact.reason;
  int32_t a = 0, b = 0;
  for (size_t i = 0; i < seconds.size(); ++i) {
    if (exact.sides[i] == A) a += seconds[i];
    if (exact.sides[i] == B) b += seconds[i];
  }
  EXPECT_EQ(a, exact.sideASeconds);
  EXPECT_EQ(b, exact.sideBSeconds);
  // 30 tracks of 3 to 7 minutes offer sums at almost every second: both sides full.
  EXPECT_EQ(a, 3630);
  EXPECT_EQ(b, 3630);
  EXPECT_EQ(anyPlanFits(plan, settings).mostSeconds, 7260);
}

}  // namespace
