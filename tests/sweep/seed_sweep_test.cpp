/*
 * Checks the search over many seeds from its parts up to the threaded whole. First come the
 * ordering of two results and the value taken from a plan, each on small hand-made figures. Those
 * two functions then build a reference answer in a plain loop, and the sweep must match it for
 * several thread counts. The last tests cover how a sweep ends: by running out of seeds, or by
 * being stopped, where the number finished depends on timing.
 */
#include "sweep/seed_sweep.h"
#include "platform/environment.h"

#include <gtest/gtest.h>

#include "optimiser/tape_planner.h"
#include "support/plans.h"

namespace {

TEST(BetterSeed, FitsFirstThenMostRecordedThenBalanceThenLowestSeed) {
  const OptOutcome fits = OptOutcome::Success, sideB = OptOutcome::SideBFailed;
  struct Case {
    const char* name;
    // The values stand in the order seed, outcome, seconds recorded, difference between the sides;
    // empty braces mean no result yet.
    SeedResult a, b;
    bool aBetter;
  };
  const Case cases[] = {
      {"a plan that fits beats one that records more", {9, fits, 100, 50}, {1, sideB, 900, 0}, true},
      {"then the most recorded", {9, fits, 101, 50}, {1, fits, 100, 0}, true},
      {"then the smaller difference", {9, fits, 100, 4}, {1, fits, 100, 5}, true},
      {"then the lower seed", {1, fits, 100, 5}, {9, fits, 100, 5}, true},
      {"never better than itself", {1, fits, 100, 5}, {1, fits, 100, 5}, false},
      {"any seed beats none", {7, sideB, 0, 0}, {}, true},
      {"none beats nothing", {}, {7, sideB, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(betterSeed(c.a, c.b), c.aBetter);
    // The order has to be strict: when a beats b, b must not beat a. Without that, the winner
    // could depend on which thread reports first.
    if (c.aBetter) {
      EXPECT_FALSE(betterSeed(c.b, c.a));
    }
  }
}

TEST(ValueOfPlan, CountsBothSidesAndTheirDifference) {
  TapePlan plan = test::planOf({100, 50, 60, 40}, 100);
  // Side A holds 100 + 40 = 140 s and side B 50 s, so 190 s are recorded and the sides differ by
  // 90. Track 3 is left unrecorded and its 60 s count nowhere.
  test::setLists(plan, {1, 4}, {2}, {3});
  const SeedResult value = valueOfPlan(3, OptOutcome::Success, plan);
  EXPECT_EQ(value.recorded, 190);
  EXPECT_EQ(value.difference, 90);
}

// The sweep's answer is the one a plain loop over the seeds finds, whatever
// the number of threads, with the proofs the seeds share and without.
TEST(SeedSweep, FindsWhatALoopOverTheSeedsFinds) {
  struct Case {
    const char* name;
    TapePlan loaded;
    int32_t tolerance;
    bool fromTop;
  };
  const Case cases[] = {
      {"an album", test::planOf({292, 238, 314, 261, 216, 245, 301, 192, 284, 337, 368, 229}, 1500), 5, false},
      {"side B never fits", test::planOf({1005, 600, 600, 600, 600, 600, 600, 600, 405, 395}, 1005), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.toleranceSeconds = c.tolerance;
    options.entryOrderFirst = c.fromTop;
    // Starts as no result, which the first seed beats.
    SeedResult expected;
    {
      RandomGenerator random;
      OptimiserState state;
      TapePlan work{};
      NoKeyboard keyboard;
      for (int seed = 0; seed < 500; ++seed) {
        // Reseeded for each plan, so its draws depend on the seed alone and not on the seeds
        // before it; the threads may therefore take seeds in another order.
        random.seed(static_cast<uint16_t>(seed));
        const OptOutcome outcome = planTape(options, c.loaded, random, keyboard, state, work);
        const SeedResult result = valueOfPlan(seed, outcome, work);
        if (betterSeed(result, expected)) expected = result;
      }
    }
    // Guards the comparisons below, which would prove little if the loop itself had found nothing.
    ASSERT_GE(expected.seed, 0);
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      SeedSweep sweep(options, c.loaded, 500);
      sweep.start(threads);
      const SeedResult best = sweep.wait();
      EXPECT_EQ(best.seed, expected.seed);
      EXPECT_EQ(best.recorded, expected.recorded);
      EXPECT_EQ(best.difference, expected.difference);
      EXPECT_EQ(sweep.finished(), 500);
    }
  }
}

// The workers wake the waiting thread when they end, whether the seeds ran
// out or the sweep was stopped.
TEST(SeedSweep, WaitForReturnsWhenTheWorkersEnd) {
  const TapePlan loaded = test::planOf({292, 238, 314, 261, 216, 245}, 900);
  RunOptions options;
  SeedSweep sweep(options, loaded, 3);
  // More workers than seeds, so some of them can find no work and must still end properly.
  sweep.start(8);
  // A false return means only that the 10 ms passed first, so the wait is repeated until the
  // workers have ended.
  while (!sweep.waitFor(std::chrono::milliseconds(10))) {
  }
  EXPECT_EQ(sweep.finished(), 3);
  EXPECT_GE(sweep.wait().seed, 0);
  EXPECT_GE(usableCores(), 1);
}

TEST(SeedSweep, StoppedEarlyKeepsTheBestOfWhatFinished) {
  const TapePlan loaded = test::planOf({600, 600, 600, 600, 600, 600, 600, 600}, 1005);
  RunOptions options;
  options.toleranceSeconds = 0;
  options.entryOrderFirst = true;
  // As many seeds as a 16-bit seed has values, to leave plenty unfinished when stop comes right
  // after start.
  SeedSweep sweep(options, loaded, 65536);
  sweep.start(2);
  sweep.stop();
  const SeedResult best = sweep.wait();
  EXPECT_LT(sweep.finished(), 65536);
  // The stop may come before the first seed is done. Then there must be no best seed, and
  // otherwise there must be one.
  EXPECT_EQ(best.seed >= 0, sweep.finished() > 0);
}

}  // namespace
