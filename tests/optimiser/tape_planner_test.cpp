#include "optimiser/tape_planner.h"

#include <gtest/gtest.h>

#include "support/plans.h"

namespace {

using test::listOf;
using test::planOf;

OptOutcome plan(test::Searcher& s, const TapePlan& loaded, TapePlan& work) {
  return planTape(s.options, loaded, s.random, s.keyboard, s.state, work);
}

TEST(SetPlanTarget, HalfTheTotalUnlessATargetIsGiven) {
  struct Case {
    std::initializer_list<int32_t> seconds;
    int32_t option, target;
  };
  const Case cases[] = {
      {{1000, 1001}, 0, 1000},   // an odd total loses its half second
      {{1000, 1001}, -5, 1000},  // 0 or less means the default
      {{1000, 1001}, 9000, 9000},
      {{}, 0, 0},
      {{-3}, 0, -1},  // truncated toward zero
      {{INT32_MAX, 2}, 0, (INT32_MIN + 1) / 2},  // the sum wraps in 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << ", target " << c.target);
    RunOptions options;
    options.targetSeconds = c.option;
    TapePlan plan = planOf(c.seconds);
    setPlanTarget(options, plan);
    EXPECT_EQ(plan.targetSeconds, c.target);
    EXPECT_EQ(options.targetSeconds, c.option);
  }
}

TEST(PlanTape, WithoutPrefixesOnePassReportsItsOutcome) {
  // Side A fits with track 1 (100); side B's two 500 s tracks never fit and
  // total over 100: outcome 2, reported as it is.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  const TapePlan loaded = planOf({100, 500, 500}, 100);
  TapePlan work{};
  EXPECT_EQ(plan(s, loaded, work), OptOutcome::SideBFailed);
  EXPECT_EQ(work.trackCount, 3);
}

TEST(PlanTape, PrefixesStopAtTheFirstThatFitsBothSides) {
  // Four tracks of 100, window 100..100. Prefix 1 puts its track on side A
  // (outcome 0) but side B is empty, outside the window: go on. Prefix 2: size
  // 2 draws both, slot 1 alone fits side A, the one candidate goes to side B.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  s.options.entryOrderFirst = true;
  const TapePlan loaded = planOf({100, 100, 100, 100}, 100);
  TapePlan work{};
  EXPECT_EQ(plan(s, loaded, work), OptOutcome::Success);
  EXPECT_EQ(work.trackCount, 2);
  EXPECT_EQ(listOf(work.sideA, work.sideACount), std::vector<int16_t>{1});
  EXPECT_EQ(listOf(work.sideB, work.sideBCount), std::vector<int16_t>{2});
  EXPECT_EQ(work.tracks[2].seconds, 0) << "slots behind the prefix are cleared";
  EXPECT_EQ(work.entryOrder[2], 2) << "their entry positions stay";
  EXPECT_EQ(work.targetSeconds, 100) << "every prefix plans against the whole list's target";
}

TEST(PlanTape, PrefixesThatNeverFitEndWithTheLastPass) {
  // Every prefix fails on side A; each fallback searches the whole loaded list.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  s.options.entryOrderFirst = true;
  const TapePlan loaded = planOf({500, 500, 500}, 100);
  TapePlan work{};
  EXPECT_EQ(plan(s, loaded, work), OptOutcome::Failed);
  EXPECT_EQ(work.trackCount, 3);
  EXPECT_EQ(work.sideACount, 3);
}

TEST(PlanTape, EscEndsThePrefixesAtOnce) {
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  s.options.entryOrderFirst = true;
  s.keyboard.typeAt(25, {27});  // in the second prefix's side A search
  const TapePlan loaded = planOf({100, 100, 100, 100}, 100);
  TapePlan work{};
  EXPECT_EQ(plan(s, loaded, work), OptOutcome::Interrupted);
  EXPECT_EQ(work.trackCount, 2);
}

TEST(PlanTape, LowersSideAStartInTheFirstPrefix) {
  test::Searcher s;
  s.options.entryOrderFirst = true;
  s.options.sideAStart = 5;
  const TapePlan loaded = planOf({100, 100, 100}, 100);
  TapePlan work{};
  static_cast<void>(plan(s, loaded, work));
  EXPECT_EQ(s.state.sideAStart, 1) << "lowered for the rest of the run";
  EXPECT_EQ(s.options.sideAStart, 5) << "the settings stay as read";
}

TEST(PlanTape, NoTracksWithPrefixesMakesOnePassOnTheWholePlan) {
  test::Searcher s;
  s.options.entryOrderFirst = true;
  const TapePlan loaded = planOf({}, 300);
  TapePlan work{};
  EXPECT_EQ(plan(s, loaded, work), OptOutcome::Success);
  EXPECT_EQ(work.trackCount, 0);
  EXPECT_EQ(work.targetSeconds, 300) << "the target lines show the real target";
}

}  // namespace
