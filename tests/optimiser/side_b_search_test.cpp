#include "optimiser/side_b_search.h"

#include <gtest/gtest.h>

#include "support/plans.h"

namespace {

using test::listOf;

// A plan whose side A is slot 1 and whose side B candidates are the other
// slots, ascending, as the side A search hands them over.
TapePlan handedOver(std::initializer_list<int32_t> seconds, int32_t target) {
  TapePlan plan = test::planOf(seconds, target);
  plan.sideACount = 1;
  plan.sideA[0] = 1;
  plan.sideBCount = static_cast<int16_t>(plan.trackCount - 1);
  for (int16_t i = 0; i < 29; ++i) plan.sideB[toIndex(i)] = static_cast<int16_t>(i + 2);
  return plan;
}

struct SideBCase {
  const char* name;  // with the reasoning behind the expectation
  std::initializer_list<int32_t> seconds;
  int32_t target, tolerance;
  bool forceStart;
  int16_t forcedB;
  uint64_t escAtPoll;  // 0: no Esc
  OptOutcome outcome;
  std::vector<int16_t> sideB, unrecorded;
  int draws;
};

TEST(SearchSideB, DecidesByTheFirstFittingRunningTotal) {
  const SideBCase cases[] = {
      // One candidate: nothing is tested; after 10 single draws it goes to side B
      // since it does not pass the upper bound, though it is below the lower one.
      {"single candidate below the window", {100, 50}, 100, 10, false, 0, 0, OptOutcome::Success, {2}, {}, 10},
      {"single candidate above the window", {100, 200}, 100, 10, false, 0, 0, OptOutcome::SideBFailed, {}, {}, 10},
      // Running totals 10 and 30 never reach 90..110; all of them (30) stay below 110.
      {"all candidates under the top", {100, 10, 20}, 100, 10, false, 0, 0, OptOutcome::Success, {2, 3}, {}, 30},
      // Size 1 uses draws 1-10. Size 2, try 1: 5705 % 3 = 2, then 28145 % 3 = 2 is
      // taken and wraps to 0: picked positions 1 and 3. Candidate 1 (slot 2, 90 s)
      // sits on the lower bound and fits.
      {"fit on the lower bound", {100, 90, 5, 5}, 100, 10, false, 0, 0, OptOutcome::Success, {2}, {3, 4}, 12},
      {"fit on the upper bound", {100, 110, 5, 5}, 100, 10, false, 0, 0, OptOutcome::Success, {2}, {3, 4}, 12},
      // A fitting try makes no poll, so the Esc waiting at poll 11 is never read.
      {"a fit wins over a pending Esc", {100, 90, 5, 5}, 100, 10, false, 0, 11, OptOutcome::Success, {2}, {3, 4}, 12},
      // Esc at the first try: 41 % 3 = 2 drew position 3 (slot 4), which becomes side B.
      {"Esc at the first try", {100, 90, 5, 5}, 100, 10, false, 0, 1, OptOutcome::Interrupted, {4}, {2, 3}, 1},
      // -S with 2 forced of 4 candidates: size 1 tries mark positions 1, 2 and draw one
      // more but test nothing; size 2, try 1 tests candidate 1 alone (90 s): a fit.
      {"forced candidates come first", {100, 90, 500, 500, 500}, 100, 10, true, 2, 0, OptOutcome::Success, {2},
       {3, 4, 5}, 11},
  };
  for (const SideBCase& c : cases) {
    test::Searcher s;
    s.options.toleranceSeconds = c.tolerance;
    s.options.forceStart = c.forceStart;
    s.state.forcedBCount = c.forcedB;
    if (c.escAtPoll > 0) s.keyboard.typeAt(c.escAtPoll, {ScriptedKeyboard::esc});
    TapePlan plan = handedOver(c.seconds, c.target);
    const TapePlan before = plan;
    EXPECT_EQ(searchSideB(s.context, plan, c.target), c.outcome) << c.name;
    EXPECT_EQ(s.random.state(), test::stateAfter(c.draws)) << c.name;
    if (c.outcome == OptOutcome::SideBFailed) {
      EXPECT_EQ(listOf(plan.sideB, 30), listOf(before.sideB, 30)) << c.name;
      EXPECT_EQ(plan.sideBCount, before.sideBCount) << c.name;
      continue;
    }
    EXPECT_EQ(listOf(plan.sideB, plan.sideBCount), c.sideB) << c.name;
    EXPECT_EQ(listOf(plan.leftover, plan.leftoverCount), c.unrecorded) << c.name;
    // The entries behind side B up to the candidate count are cleared.
    for (int16_t i = plan.sideBCount; i < before.sideBCount; ++i) EXPECT_EQ(plan.sideB[toIndex(i)], 0) << c.name;
    // Behind the unrecorded tracks come the empty slots above the track count.
    EXPECT_EQ(plan.leftover[toIndex(plan.leftoverCount)], plan.trackCount + 1) << c.name;
    EXPECT_EQ(plan.sideACount, 1) << c.name;
  }
}

TEST(SearchSideB, NoCandidatesChangeNothing) {
  test::Searcher s;
  TapePlan plan = handedOver({100}, 100);
  ASSERT_EQ(plan.sideBCount, 0);
  EXPECT_EQ(searchSideB(s.context, plan, 100), OptOutcome::Success);
  EXPECT_EQ(s.random.state(), 1u);
  EXPECT_EQ(s.keyboard.polls(), 0u);
}

TEST(RotateSideBCandidates, MovesTheLastFreeCandidateToTheFront) {
  struct Case {
    int16_t forcedB;
    std::vector<int16_t> after;
  };
  const Case cases[] = {{0, {9, 3, 5, 6, 8}}, {2, {3, 5, 9, 6, 8}}, {4, {3, 5, 6, 8, 9}}, {5, {3, 5, 6, 8, 9}}};
  for (const Case& c : cases) {
    test::Searcher s;
    s.state.forcedBCount = c.forcedB;
    TapePlan plan{};
    plan.sideBCount = 5;
    plan.sideB = {3, 5, 6, 8, 9, 11, 12};
    rotateSideBCandidates(s.context, plan);
    EXPECT_EQ(listOf(plan.sideB, 5), c.after) << c.forcedB;
    EXPECT_EQ(plan.sideB[5], 11) << "entries behind the count stay";
  }
}

TEST(RotateSideBCandidates, ComesBackAfterAsManyTurnsAsFreeCandidates) {
  test::Searcher s;
  TapePlan plan{};
  plan.sideBCount = 4;
  plan.sideB = {2, 4, 6, 7};
  const std::vector<std::vector<int16_t>> orders = {{7, 2, 4, 6}, {6, 7, 2, 4}, {4, 6, 7, 2}, {2, 4, 6, 7}};
  for (const auto& expected : orders) {
    rotateSideBCandidates(s.context, plan);
    EXPECT_EQ(listOf(plan.sideB, 4), expected);
  }
}

TEST(RotateSideBCandidates, ManyTurnsAtOnceAreAsManySingleTurns) {
  for (int16_t forcedB = -1; forcedB <= 6; ++forcedB) {
    for (int16_t times = 0; times <= 13; ++times) {
      SCOPED_TRACE(testing::Message() << forcedB << " forced, " << times << " turns");
      test::Searcher s;
      s.state.forcedBCount = forcedB;
      TapePlan once{};
      once.sideBCount = 5;
      once.sideB = {3, 5, 6, 8, 9, 11, 12};
      TapePlan turned = once;
      for (int16_t t = 0; t < times; ++t) rotateSideBCandidates(s.context, once);
      rotateSideBCandidates(s.context, turned, times);
      EXPECT_EQ(listOf(turned.sideB, 7), listOf(once.sideB, 7));
    }
  }
}

}  // namespace
