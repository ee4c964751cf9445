#include "optimiser/optimisation_rounds.h"

#include <gtest/gtest.h>

#include "support/plans.h"

namespace {

using test::listOf;
using test::planOf;

TEST(OptimizePlan, ReturnsTheFirstRoundThatSettles) {
  // One track: one round. Sizes 0 and 1 test nothing; the one track (100) then
  // goes to side A since it stays under the top.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  const TapePlan loaded = planOf({100}, 100);
  TapePlan work = loaded;
  EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::Success);
  EXPECT_EQ(listOf(work.sideA, work.sideACount), std::vector<int16_t>{1});
  EXPECT_EQ(work.sideBCount, 0);
  EXPECT_EQ(s.random.state(), test::stateAfter(10));
}

TEST(OptimizePlan, FallsBackToTheFirstPlanWhoseSideBFailed) {
  // Window 100..100: only slot 1 alone fits side A, found in round 1 at size 2,
  // try 1 (5705 % 3 = 2, 28145 % 3 -> 0: slots 1, 3). Side B (two 500 s tracks)
  // never fits: two attempts, two rotations, back to 2, 3. Later rounds, on the
  // rotated table, can only fail too; the plan of round 1 is what comes back.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  const TapePlan loaded = planOf({100, 500, 500}, 100);
  TapePlan work = loaded;
  EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::SideBFailed);
  EXPECT_EQ(listOf(work.sideA, work.sideACount), std::vector<int16_t>{1});
  EXPECT_EQ(listOf(work.sideB, work.sideBCount), (std::vector<int16_t>{2, 3}));
  EXPECT_EQ(work.leftoverCount, 0);
  EXPECT_EQ(listOf(work.entryOrder, 3), (std::vector<int16_t>{0, 1, 2})) << "the unrotated table of round 1";
}

TEST(OptimizePlan, FailureRunsOneFreshSearchFromSeedOne) {
  // Neither track fits and both total over the top: both rounds fail on side A,
  // nothing was kept, so the generator restarts at 1 and one more search runs on
  // the loaded plan (30 draws), leaving every track on side A.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  s.random.seed(999);
  const TapePlan loaded = planOf({500, 500}, 100);
  TapePlan work = loaded;
  EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::Failed);
  EXPECT_EQ(listOf(work.sideA, work.sideACount), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(work.sideBCount, 0);
  EXPECT_EQ(work.leftoverCount, 0);
  EXPECT_EQ(s.random.state(), test::stateAfter(30));
}

TEST(OptimizePlan, FallbackCopiesTheWholeLoadedPlanEvenForAPrefix) {
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  const TapePlan loaded = planOf({500, 500, 500}, 100);
  TapePlan work = loaded;
  work.trackCount = 1;
  work.tracks[1] = work.tracks[2] = TrackEntry{};
  EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::Failed);
  EXPECT_EQ(work.trackCount, 3);
  EXPECT_EQ(work.sideACount, 3);
}

TEST(OptimizePlan, AnEmptyPlanRunsOneRound) {
  test::Searcher s;
  const TapePlan loaded = planOf({}, 0);
  TapePlan work = loaded;
  EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::Success);
  EXPECT_EQ(work.sideACount + work.sideBCount + work.leftoverCount, 0);
  EXPECT_EQ(s.keyboard.polls(), 10u) << "ten tries of size 0";
  EXPECT_EQ(s.random.state(), 1u);
}

TEST(OptimizePlan, EscEndsTheRoundsAtOnce) {
  test::Searcher s;
  s.keyboard.typeAt(3, {27});
  const TapePlan loaded = planOf({100, 200, 300}, 200);
  TapePlan work = loaded;
  EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::Interrupted);
  EXPECT_EQ(s.keyboard.polls(), 4u) << "three polls and the flush behind the Esc";
  EXPECT_EQ(s.state.bestSaved, 0);
}

TEST(OptimizePlan, RoundCountComesFromThePreviousSearchesForcedCounts) {
  // Two tracks of 500 s against a window of 100..100: every round fails on
  // side A after polling once per try, and the fallback search polls as many
  // times again. So the polls tell how many rounds ran.
  struct Case {
    const char* name;
    bool forceStart;
    int16_t sideAStart, sideBStart;
    uint64_t firstPolls, secondPolls;
  };
  const Case cases[] = {
      // Sizes 0, 1, 2: 30 tries a search. Both calls: 2 rounds and the fallback.
      {"no options", false, 0, 0, 90, 90},
      // The first call counts 2 - 0 rounds (nothing searched yet); sizes 1, 2: 20
      // tries. The second counts 2 - 1 = 1 round.
      {"-A1", false, 1, 0, 60, 40},
      // -S -B1: the first call's searches leave forcedBCount 1, so the second
      // call runs a single round.
      {"-S -B1", true, 0, 1, 90, 60},
      {"-B1 without -S", false, 0, 1, 90, 90},
  };
  for (const Case& c : cases) {
    test::Searcher s;
    s.options.toleranceSeconds = 0;
    s.options.forceStart = c.forceStart;
    s.state.sideAStart = c.sideAStart;
    s.options.sideBStart = c.sideBStart;
    const TapePlan loaded = planOf({500, 500}, 100);
    TapePlan work = loaded;
    EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::Failed) << c.name;
    EXPECT_EQ(s.keyboard.polls(), c.firstPolls) << c.name;
    work = loaded;
    EXPECT_EQ(optimizePlan(s.context, loaded, work), OptOutcome::Failed) << c.name;
    EXPECT_EQ(s.keyboard.polls() - c.firstPolls, c.secondPolls) << c.name;
  }
}

TEST(RotateTrackTable, MovesTheLastTrackToTheFrontOfTheFreePart) {
  struct Case {
    const char* name;
    int16_t forcedA, forcedB;
    bool forceStart;
    std::vector<int16_t> order;  // entryOrder afterwards = which track stands where
  };
  const Case cases[] = {
      {"one forced track", 1, 0, false, {0, 4, 1, 2, 3}},
      {"-S keeps the side B starts too", 1, 1, true, {0, 1, 4, 2, 3}},
      {"without -S side B starts move", 1, 1, false, {0, 4, 1, 2, 3}},
      {"none forced", 0, 0, false, {4, 0, 1, 2, 3}},
      {"one free track left", 4, 0, false, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    test::Searcher s;
    s.state.forcedACount = c.forcedA;
    s.state.forcedBCount = c.forcedB;
    s.options.forceStart = c.forceStart;
    TapePlan plan = planOf({10, 11, 12, 13, 14});
    rotateTrackTable(s.context, plan);
    EXPECT_EQ(listOf(plan.entryOrder, 5), c.order) << c.name;
    for (int16_t k = 0; k < 5; ++k) {
      EXPECT_EQ(plan.tracks[toIndex(k)].seconds, 10 + plan.entryOrder[toIndex(k)]) << c.name << ": tracks move with their order";
    }
  }
}

TEST(CheckPlan, CountsTheSidesOutsideTheWindow) {
  struct Case {
    const char* name;
    std::vector<int16_t> sideA, sideB;
    int32_t tolerance;
    bool plusOnly;
    int16_t outside;
  };
  // Tracks of 100, 50, 60 and 40 seconds; target 100.
  const Case cases[] = {
      {"both inside", {1}, {2, 4}, 10, false, 0},
      {"empty side B", {1}, {}, 10, false, 1},
      {"on the upper bound", {2, 3}, {1}, 10, false, 0},
      {"on the lower bound", {2, 4}, {1}, 10, false, 0},
      {"one over", {1, 4}, {2, 3}, 10, false, 1},
      {"both outside", {1, 4}, {2}, 10, false, 2},
      {"-+ lifts the lower bound", {3, 4}, {1}, 10, true, 0},
      {"-+ rejects under the target", {2, 4}, {1}, 10, true, 1},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.toleranceSeconds = c.tolerance;
    options.plusOnly = c.plusOnly;
    TapePlan plan = planOf({100, 50, 60, 40}, 100);
    test::setLists(plan, c.sideA, c.sideB, {});
    EXPECT_EQ(checkPlan(options, plan), c.outside) << c.name;
  }
}

}  // namespace
