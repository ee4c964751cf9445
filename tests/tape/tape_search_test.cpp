#include "tape/tape_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "optimiser/search_window.h"
#include "optimiser/tape_planner.h"
#include "support/plans.h"
#include "support/scripted_keyboard.h"

namespace {

using test::listOf;
using test::planOf;

struct Planning {
  RunOptions options;
  RandomGenerator random;
  ScriptedKeyboard keyboard;
  OptimiserState state;
  TapePlan work{};
};

RunOptions tapeOptions(int32_t side, int32_t tolerance, int32_t leadIn, int32_t gap) {
  RunOptions options;
  options.toleranceSeconds = tolerance;
  options.tape.sideSeconds = side;
  options.tape.leadInSeconds = leadIn;
  options.tape.gapSeconds = gap;
  return options;
}

// --- The seeded search with a gap, worked by hand ------------------------------

TEST(TapeTimeSearch, PrefixesOnTapeTimesWorkedByHand) {
  // Four tracks of 100 s; a side of 105 s, tolerance 0, lead-in 5, gap 3: one
  // track is a side (5 + 100). The searches see 103 s tracks against 103 ..
  // 103. Prefix 1: its track fits side A, side B is empty and takes no tape,
  // outside 105 .. 105: go on. Prefix 2: size 2 draws both, slot 1 alone fits
  // side A, and the one candidate side B.
  Planning r;
  r.options = tapeOptions(105, 0, 5, 3);
  r.options.entryOrderFirst = true;
  TapePlan loaded = planOf({100, 100, 100, 100});
  setTapeTarget(r.options, loaded);
  const TapeTimeSearch search(r.options, loaded);
  EXPECT_EQ(search.searchPlan().tracks[0].seconds, 103);
  EXPECT_EQ(search.searchPlan().targetSeconds, 103);
  EXPECT_EQ(search.plan(r.random, r.keyboard, r.state, r.work), OptOutcome::Success);
  EXPECT_EQ(r.work.trackCount, 2);
  EXPECT_EQ(listOf(r.work.sideA, r.work.sideACount), std::vector<int16_t>{1});
  EXPECT_EQ(listOf(r.work.sideB, r.work.sideBCount), std::vector<int16_t>{2});
  EXPECT_EQ(r.work.tracks[0].seconds, 100) << "the plan comes back in its own times";
  EXPECT_EQ(r.work.tracks[2].seconds, 0) << "slots behind the prefix stay cleared";
  EXPECT_EQ(r.work.targetSeconds, 105);
}

TEST(TapeTimeSearch, AnEmptySideTakesNoTapeInThePrefixCheck) {
  // A side of 100 s and a tolerance of 100: the window 0 .. 100 holds an empty
  // side. The searches' window, moved by the gap, is 3 .. 103 and would not:
  // prefix 1 (track 1 on side A, side B empty) must still end the passes.
  Planning r;
  r.options = tapeOptions(100, 100, 0, 3);
  r.options.entryOrderFirst = true;
  TapePlan loaded = planOf({100, 100, 100, 100});
  setTapeTarget(r.options, loaded);
  const TapeTimeSearch search(r.options, loaded);
  EXPECT_EQ(search.plan(r.random, r.keyboard, r.state, r.work), OptOutcome::Success);
  EXPECT_EQ(r.work.trackCount, 1);
  EXPECT_EQ(r.work.sideACount, 1);
  EXPECT_EQ(r.work.sideBCount, 0);
}

TEST(TapeTimeSearch, WithATapeADrawFitsOnlyBelowTheEnd) {
  // Tracks 590, 600, 610 and 600; a side of 600, tolerance 20: the window is
  // 580 .. 600. Without a gap the first drawn track alone is the tested total;
  // each track of 610 would run over. Whatever the draws, no side passes 600.
  for (int seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Planning r;
    r.options = tapeOptions(600, 20, 0, 0);
    r.random.seed(static_cast<uint16_t>(seed));
    TapePlan loaded = planOf({590, 600, 610, 600});
    setTapeTarget(r.options, loaded);
    const TapeTimeSearch search(r.options, loaded);
    if (search.plan(r.random, r.keyboard, r.state, r.work) != OptOutcome::Success) continue;
    EXPECT_TRUE(search.fits(r.work));
    EXPECT_LE(sideTapeTime(r.options.tape, r.work, r.work.sideA, r.work.sideACount), 600);
    EXPECT_LE(sideTapeTime(r.options.tape, r.work, r.work.sideB, r.work.sideBCount), 600);
  }
}

TEST(TapeTimeSearch, SameDrawsAsTheOrdinarySearchOnTimesWithAGapEach) {
  // The model is the ordinary search on tracks of time + gap against the
  // window moved by gap - lead-in; without -T the plans are equal, slot for
  // slot, once given back their own times.
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 12);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(60 + static_cast<int32_t>(random() % 300));
    const int32_t gap = static_cast<int32_t>(random() % 5);
    const int32_t leadIn = static_cast<int32_t>(random() % 8);
    const bool tape = random() % 2 == 0;
    const uint16_t seed = static_cast<uint16_t>(random());
    SCOPED_TRACE(testing::Message() << "round " << round);

    Planning model;
    model.options = tapeOptions(tape ? 600 + static_cast<int32_t>(random() % 600) : 0, 30, leadIn, gap);
    model.options.forceStart = random() % 3 == 0;
    model.options.sideAStart = static_cast<int16_t>(random() % 3);
    model.options.sideBStart = static_cast<int16_t>(random() % 3);
    model.options.noSideASearch = random() % 5 == 0;
    // -T's own pass loop checks an empty side as taking no tape; with windows
    // that hold 0 in neither reckoning it must pass as planTape's does.
    model.options.entryOrderFirst = random() % 3 == 0;
    model.random.seed(seed);
    TapePlan loaded = planOf(seconds);
    setTapeTarget(model.options, loaded);
    const TapeTimeSearch search(model.options, loaded);
    const OptOutcome outcome = search.plan(model.random, model.keyboard, model.state, model.work);

    Planning plain;
    plain.options = model.options;
    plain.options.tape = {};
    std::vector<int32_t> stepped = seconds;
    for (int32_t& s : stepped) s += gap;
    int32_t target = loaded.targetSeconds + gap - leadIn;
    if (tape) {
      // The tape's window (around the tape target, never past the capacity)
      // in -+'s form: from its lower end up by its width.
      const SideWindow window = tapeWindow(model.options, loaded.targetSeconds);
      plain.options.plusOnly = true;
      plain.options.toleranceSeconds = static_cast<int32_t>(window.upper - window.lower);
      target = static_cast<int32_t>(window.lower) + gap - leadIn;
    }
    const TapePlan steppedPlan = planOf(stepped, target);
    if (model.options.entryOrderFirst &&
        (tapeWindow(model.options, loaded.targetSeconds).lower <= 0 || searchWindow(plain.options, target).lower <= 0)) {
      continue;
    }
    plain.random.seed(seed);
    EXPECT_EQ(planTape(plain.options, steppedPlan, plain.random, plain.keyboard, plain.state, plain.work), outcome);
    EXPECT_EQ(plain.random.state(), model.random.state()) << "the same draws";
    EXPECT_EQ(listOf(plain.work.sideA, plain.work.sideACount), listOf(model.work.sideA, model.work.sideACount));
    EXPECT_EQ(listOf(plain.work.sideB, plain.work.sideBCount), listOf(model.work.sideB, model.work.sideBCount));
    EXPECT_EQ(model.work.trackCount, plain.work.trackCount);
    for (int slot = 0; slot < n; ++slot) {
      const int32_t behind = slot < plain.work.trackCount ? gap : 0;  // cleared slots behind a prefix stay 0
      EXPECT_EQ(model.work.tracks[toIndex(slot)].seconds, plain.work.tracks[toIndex(slot)].seconds - behind);
    }
    EXPECT_EQ(model.work.targetSeconds, loaded.targetSeconds);
  }
}

TEST(TapeTimeSearch, WithoutTheModelTheSearchIsTheRunsOwn) {
  RunOptions options;
  const TapePlan loaded = planOf({100, 200}, 150);
  const TapeTimeSearch search(options, loaded);
  EXPECT_FALSE(search.onModel());
  EXPECT_EQ(&search.searchPlan(), &loaded);
  EXPECT_EQ(&search.searchOptions(), &options);
}

// --- The exact search on the model against brute force --------------------------

struct Best {
  bool fits = false;
  std::vector<ExactSide> sides;
  int64_t music = 0, difference = 0;
};

// Every assignment of the first `planned` tracks, track 1 first with A before
// B before unrecorded, by the rules as the user reads them: tape times, an
// empty side taking none, -S's tracks where it puts them.
Best bestOfPrefix(const std::vector<int32_t>& seconds, size_t planned, const RunOptions& options, int32_t target) {
  const TapeModel& tape = options.tape;
  const SideWindow window = tapeWindow(options, target);
  const size_t n = planned;
  const size_t forcedA = options.forceStart ? std::clamp<size_t>(static_cast<size_t>(options.sideAStart), 0, n) : 0;
  const size_t forcedB =
      options.forceStart ? std::clamp<size_t>(static_cast<size_t>(options.sideBStart), 0, n - forcedA) : 0;
  size_t combinations = 1;
  for (size_t i = 0; i < n; ++i) combinations *= 3;
  Best best;
  for (size_t code = 0; code < combinations; ++code) {
    std::vector<ExactSide> sides(seconds.size(), ExactSide::Unrecorded);
    size_t rest = code;
    for (size_t i = n; i-- > 0;) {
      sides[i] = static_cast<ExactSide>(rest % 3);
      rest /= 3;
    }
    int64_t a = 0, b = 0;
    int ka = 0, kb = 0;
    bool all = true, allowed = true;
    for (size_t i = 0; i < n; ++i) {
      if (i < forcedA && sides[i] != ExactSide::SideA) allowed = false;
      if (i >= forcedA && i < forcedA + forcedB && sides[i] != ExactSide::SideB) allowed = false;
      if (sides[i] == ExactSide::SideA) a += seconds[i], ++ka;
      if (sides[i] == ExactSide::SideB) b += seconds[i], ++kb;
      if (sides[i] == ExactSide::Unrecorded) all = false;
    }
    if (!allowed) continue;
    const int64_t ta = tape.tapeTime(a, ka), tb = tape.tapeTime(b, kb);
    if (options.aLonger && tb > ta) continue;  // --a-longer: side A's tape time at least side B's
    const bool fits = (window.contains(ta) && window.contains(tb)) || (all && ta <= window.upper && tb <= window.upper);
    if (!fits) continue;
    const int64_t music = a + b, difference = ta > tb ? ta - tb : tb - ta;
    if (!best.fits || music > best.music || (music == best.music && difference < best.difference)) {
      best = {true, sides, music, difference};
    }
  }
  return best;
}

// With -T the longest prefix of one or more tracks that has a fitting plan.
Best bruteForce(const std::vector<int32_t>& seconds, const RunOptions& options, int32_t target) {
  if (!options.entryOrderFirst || seconds.empty()) return bestOfPrefix(seconds, seconds.size(), options, target);
  for (size_t planned = seconds.size(); planned >= 1; --planned) {
    const Best best = bestOfPrefix(seconds, planned, options, target);
    if (best.fits) return best;
  }
  return {};
}

bool recordsAll(const Best& best, size_t n) {
  return best.fits && std::none_of(best.sides.begin(), best.sides.begin() + static_cast<long>(n),
                                   [](ExactSide side) { return side == ExactSide::Unrecorded; });
}

// With even sides (a tape that holds everything, the target below its
// capacity), a tape records every track whenever both sides can hold them:
// when no plan in the window does, the full sides' best plan that does.
Best bruteForceOnTape(const std::vector<int32_t>& seconds, const RunOptions& options, int32_t target) {
  const Best ref = bruteForce(seconds, options, target);
  const int64_t capacity = options.tape.capacity();
  const bool even = options.tape.hasTape() && target > 0 && target < capacity;
  if (!even || recordsAll(ref, seconds.size())) return ref;
  const Best full = bruteForce(seconds, options, static_cast<int32_t>(capacity));
  return recordsAll(full, seconds.size()) ? full : ref;
}

void expectExactAsBruteForce(const std::vector<int32_t>& seconds, const RunOptions& options) {
  TapePlan loaded = planOf(seconds);
  setTapeTarget(options, loaded);
  const Best ref = bruteForceOnTape(seconds, options, loaded.targetSeconds);
  const TapeTimeSearch search(options, loaded);
  TapePlan work{};
  const ExactPlan exact = planExactlyOnTape(search, work);
  ASSERT_EQ(exact.verdict == ExactVerdict::Fits, ref.fits) << exact.reason;
  if (!ref.fits) return;
  EXPECT_EQ(std::vector<ExactSide>(exact.sides.begin(), exact.sides.begin() + static_cast<long>(seconds.size())),
            ref.sides);
  const int64_t capacity = options.tape.capacity();
  const bool allWithin = options.tape.hasTape() && work.leftoverCount == 0 &&
                         sideTapeTime(options.tape, work, work.sideA, work.sideACount) <= capacity &&
                         sideTapeTime(options.tape, work, work.sideB, work.sideBCount) <= capacity;
  EXPECT_TRUE(search.fits(work) || allWithin);
}

RunOptions drawnOptions(std::mt19937& random, bool withGap) {
  RunOptions options;
  options.toleranceSeconds = 10 + static_cast<int32_t>(random() % 60);
  options.tape.leadInSeconds = static_cast<int32_t>(random() % 10);
  options.tape.gapSeconds = withGap ? 1 + static_cast<int32_t>(random() % 4) : 0;
  if (random() % 3 != 0) {
    options.tape.sideSeconds = 300 + static_cast<int32_t>(random() % 500);
    options.tape.marginSeconds = static_cast<int32_t>(random() % 30);
  }
  options.entryOrderFirst = random() % 4 == 0;
  if (random() % 4 == 0) {
    options.forceStart = true;
    options.sideAStart = static_cast<int16_t>(random() % 3);
    options.sideBStart = static_cast<int16_t>(random() % 3);
  }
  return options;
}

TEST(ExactOnTape, AsBruteForceWithLeadInMarginAndTape) {
  std::mt19937 random(46);
  for (int round = 0; round < 150; ++round) {
    const int n = 1 + static_cast<int>(random() % 8);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(30 + static_cast<int32_t>(random() % 240));
    RunOptions options = drawnOptions(random, false);
    for (const bool aLonger : {false, true}) {  // each list also with side A kept the longer
      options.aLonger = aLonger;
      SCOPED_TRACE(testing::Message() << "round " << round << ", side " << options.tape.sideSeconds << ", lead-in "
                                      << options.tape.leadInSeconds << ", tolerance " << options.toleranceSeconds
                                      << (aLonger ? ", --a-longer" : ""));
      expectExactAsBruteForce(seconds, options);
    }
  }
}

TEST(ExactOnTape, TheCheapCheckAsBruteForceWithGaps) {
  std::mt19937 random(62);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(random() % 8);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(30 + static_cast<int32_t>(random() % 240));
    const RunOptions options = drawnOptions(random, true);
    SCOPED_TRACE(testing::Message() << "round " << round);
    TapePlan loaded = planOf(seconds);
    setTapeTarget(options, loaded);
    const Best ref = bruteForceOnTape(seconds, options, loaded.targetSeconds);
    const TapeTimeSearch search(options, loaded);
    int64_t most = 0;
    const FitCheck check = anyPlanFitsOnTape(search, most);
    ASSERT_NE(check.verdict, ExactVerdict::CannotDecide) << check.reason;
    EXPECT_EQ(check.verdict == ExactVerdict::Fits, ref.fits);
    if (ref.fits && most >= 0) {
      EXPECT_EQ(most, ref.music);
    }
  }
}

TEST(ExactOnTape, AsBruteForceWithGaps) {
  std::mt19937 random(61);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(random() % 8);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(30 + static_cast<int32_t>(random() % 240));
    RunOptions options = drawnOptions(random, true);
    for (const bool aLonger : {false, true}) {
      options.aLonger = aLonger;
      SCOPED_TRACE(testing::Message() << "round " << round << ", side " << options.tape.sideSeconds << ", gap "
                                      << options.tape.gapSeconds << ", tolerance " << options.toleranceSeconds
                                      << (aLonger ? ", --a-longer" : ""));
      expectExactAsBruteForce(seconds, options);
    }
  }
}

TEST(ExactOnTape, WithGapsTheMostMusicBeatsTheMostTape) {
  // Gap 10, a side of 6:00, tolerance 1:00: a side fits at 5:00 .. 6:00 of
  // tape. Tracks 150, 150, 305, 330. Tracks 1 and 2 take 310 s of tape for 300
  // of music, track 3 alone 305 for 305; track 4 takes 330. The most tape is
  // {1,2} and {4} (640 s); the most music {3} and {4} (635 s against 630).
  RunOptions options = tapeOptions(360, 60, 0, 10);
  TapePlan loaded = planOf({150, 150, 305, 330});
  setTapeTarget(options, loaded);
  const TapeTimeSearch search(options, loaded);
  TapePlan work{};
  const ExactPlan exact = planExactlyOnTape(search, work);
  ASSERT_EQ(exact.verdict, ExactVerdict::Fits) << exact.reason;
  const std::vector<ExactSide> expected = {ExactSide::Unrecorded, ExactSide::Unrecorded, ExactSide::SideA,
                                           ExactSide::SideB};
  EXPECT_EQ(std::vector<ExactSide>(exact.sides.begin(), exact.sides.begin() + 4), expected);
  // The cheap check tells that a plan fits; the most music only when it records everything.
  int64_t most = 0;
  EXPECT_EQ(anyPlanFitsOnTape(search, most).verdict, ExactVerdict::Fits);
  EXPECT_EQ(most, -1);
}

}  // namespace
