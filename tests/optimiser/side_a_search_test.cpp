#include "optimiser/side_a_search.h"

#include <gtest/gtest.h>

#include "support/plans.h"

namespace {

using test::listOf;

struct Options {
  int32_t tolerance = 10;
  int16_t sideAStart = 0, sideBStart = 0;
  bool noOptimize = false, noSideASearch = false, forceStart = false, plusOnly = false;
};

struct Keys {
  uint64_t atPoll = 0;  // 0: none typed
  std::vector<int> keys;
};

struct SideACase {
  const char* name;  // the reasoning behind the expectation follows each row
  std::vector<int32_t> seconds;
  int32_t target;
  Options options;
  Keys typed;
  OptOutcome outcome;
  std::vector<int16_t> sideA, sideB, unrecorded;  // sideB: the first sideBCount entries
  int draws;
  uint64_t polls;  // keyboard questions: a read key adds the flush's one or more
};

const std::vector<int32_t> tenMinutes(10, 60);

// From state 1 the draws run 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358,
// 26962, 24464, 5705, 28145, 23281, 16827, 9961, 491, 2995, 11942, 4827, 5436,
// 32391, 14604, 3902, 153, ...
const SideACase sideACases[] = {
    // Sizes 0 and 1 test nothing (10 + 10 polls, 10 draws). Size 2, try 1:
    // 5705 % 3 = 2, 28145 % 3 = 2 taken -> wraps to 0: slots 1 and 3; poll 21; slot 1
    // alone (100) lies in 100..300. Side B gets slots 2, 3: size 1 uses draws 13-22
    // (polls 22-31); size 2, try 1: 3902 % 2 = 0, 153 % 2 = 1, candidate 1 (slot 2,
    // 200) fits.
    {"three tracks, first fit", {100, 200, 300}, 200, {.tolerance = 100}, {}, OptOutcome::Success, {1}, {2}, {3}, 24, 31},
    // A key other than Esc is read and dropped; the search goes on unchanged.
    {"another key is dropped", {100, 200, 300}, 200, {.tolerance = 100}, {21, {'x'}}, OptOutcome::Success, {1}, {2},
     {3}, 24, 32},
    // The first key decides: 'x' is not Esc, and the Esc behind it is flushed.
    {"Esc behind another key", {100, 200, 300}, 200, {.tolerance = 100}, {21, {'x', 27}}, OptOutcome::Success, {1}, {2},
     {3}, 24, 33},
    // Esc at poll 21: the poll comes before the window test, so the fitting try
    // ends interrupted with its draw (slots 1, 3) as side A.
    {"Esc before a fitting test", {100, 200, 300}, 200, {.tolerance = 100}, {21, {27}}, OptOutcome::Interrupted, {1, 3},
     {2}, {}, 12, 22},
    // Esc at poll 5, a size-0 try: side A empty, every track a candidate.
    {"Esc at size 0", {100, 200, 300}, 200, {.tolerance = 100}, {5, {27}}, OptOutcome::Interrupted, {}, {1, 2, 3}, {}, 0,
     6},
    // Esc at poll 22, side B's first try: 23281 % 2 = 1 drew candidate 2 (slot 3).
    {"Esc in side B", {100, 200, 300}, 200, {.tolerance = 100}, {22, {27}}, OptOutcome::Interrupted, {1}, {3}, {2}, 13,
     23},
    // Nothing fits and the total (60) stays under the top: side A takes all,
    // no side B search. Draws 10 + 20 + 30; polls 40.
    {"total below the window", {10, 20, 30}, 1000, {}, {}, OptOutcome::Success, {1, 2, 3}, {}, {}, 60, 40},
    // Nothing fits and the total (1000) is over the top.
    {"nothing fits", {500, 500}, 100, {.tolerance = 0}, {}, OptOutcome::Failed, {1, 2}, {}, {}, 30, 30},
    // -N with -A4: slots 1-4 and 5-10, no draw, no poll.
    {"direct split", tenMinutes, 0, {.sideAStart = 4, .noOptimize = true}, {}, OptOutcome::Success, {1, 2, 3, 4},
     {5, 6, 7, 8, 9, 10}, {}, 0, 0},
    {"direct split without -A", {60, 60, 60}, 0, {.noOptimize = true}, {}, OptOutcome::Success, {1, 2, 3}, {}, {}, 0,
     0},
    {"direct split with a negative -A", {60, 60, 60}, 0, {.sideAStart = -2, .noOptimize = true}, {},
     OptOutcome::Success, {1, 2, 3}, {}, {}, 0, 0},
    // -P without -A: size 0 is taken at once, with no poll; the one candidate
    // goes to side B after 10 single draws (no test at size 1).
    {"first draw taken at size 0", {100}, 100, {.tolerance = 0, .noSideASearch = true}, {}, OptOutcome::Success, {},
     {1}, {}, 10, 10},
    // -P -A3: 41 % 10 = 1, 18467 % 10 = 7, 6334 % 10 = 4 give slots 2, 5, 8. Side B
    // (7 candidates, 420 s) never reaches 1000 but stays under it: all 7, after
    // 10 x (1 + ... + 7) = 280 draws and 70 polls.
    {"first draw of three", tenMinutes, 1000, {.tolerance = 0, .sideAStart = 3, .noSideASearch = true}, {},
     OptOutcome::Success, {2, 5, 8}, {1, 3, 4, 6, 7, 9, 10}, {}, 283, 70},
    // -P -A3 -S: slots 1-3 forced; the one draw (41 % 10 = 1, taken, 2 taken, scan
    // finds slot 4) lands among the candidates.
    {"forced first draw", tenMinutes, 1000, {.tolerance = 0, .sideAStart = 3, .noSideASearch = true, .forceStart = true},
     {}, OptOutcome::Success, {1, 2, 3}, {4, 5, 6, 7, 8, 9, 10}, {}, 281, 70},
    // -S -B5 on 3 tracks: forcedBCount = min(3, 5) = 3 covers both candidates, so no
    // side B attempt runs and side B takes them. Size 2, try 1 as in the first row.
    {"forced candidates cover side B", {100, 1, 1}, 100, {.tolerance = 0, .sideBStart = 5, .forceStart = true}, {},
     OptOutcome::Success, {1}, {2, 3}, {}, 12, 21},
    // -+ raises the lower bound to the target: 95 no longer fits, and neither
    // does anything else; the total (195) is over 110.
    {"plus only", {95, 100}, 100, {.plusOnly = true}, {}, OptOutcome::Failed, {1, 2}, {}, {}, 30, 30},
};

TEST(SearchSideA, FindsSideAAndHandsTheRestToSideB) {
  for (const SideACase& c : sideACases) {
    test::Searcher s;
    s.options.toleranceSeconds = c.options.tolerance;
    s.state.sideAStart = c.options.sideAStart;
    s.options.sideBStart = c.options.sideBStart;
    s.options.noOptimize = c.options.noOptimize;
    s.options.noSideASearch = c.options.noSideASearch;
    s.options.forceStart = c.options.forceStart;
    s.options.plusOnly = c.options.plusOnly;
    if (c.typed.atPoll > 0) s.keyboard.typeAt(c.typed.atPoll, c.typed.keys);
    TapePlan plan = test::planOf(c.seconds, c.target);

    EXPECT_EQ(searchSideA(s.context, plan), c.outcome) << c.name;
    EXPECT_EQ(listOf(plan.sideA, plan.sideACount), c.sideA) << c.name;
    if (c.outcome != OptOutcome::Failed) {
      EXPECT_EQ(listOf(plan.sideB, plan.sideBCount), c.sideB) << c.name;
      EXPECT_EQ(listOf(plan.leftover, plan.leftoverCount), c.unrecorded) << c.name;
    }
    EXPECT_EQ(s.random.state(), test::stateAfter(c.draws)) << c.name;
    EXPECT_EQ(s.keyboard.polls(), c.polls) << c.name;
    // The first search that settles without Esc keeps its plan.
    const bool kept = c.outcome == OptOutcome::Success || c.outcome == OptOutcome::SideBFailed;
    EXPECT_EQ(s.state.bestSaved, kept ? 1 : 0) << c.name;
    if (kept) {
      EXPECT_EQ(listOf(s.state.bestPlan.sideA, s.state.bestPlan.sideACount), c.sideA) << c.name;
    }
  }
}

TEST(SearchSideA, LowersSideAStartToTheTrackCountForTheRestOfTheRun) {
  test::Searcher s;
  s.state.sideAStart = 5;
  s.options.sideBStart = 2;
  TapePlan plan = test::planOf({60, 60, 60}, 60);
  static_cast<void>(searchSideA(s.context, plan));
  EXPECT_EQ(s.state.sideAStart, 3);
  EXPECT_EQ(s.state.forcedACount, 3);
  EXPECT_EQ(s.state.forcedBCount, 0);  // min(3 - 3, 2)
}

TEST(SearchSideA, SetsForcedCountsOnlyOnTheSearchPath) {
  test::Searcher s;
  s.state.forcedACount = 7;
  s.state.forcedBCount = 8;
  s.options.noOptimize = true;
  TapePlan plan = test::planOf({60, 60, 60}, 60);
  static_cast<void>(searchSideA(s.context, plan));
  EXPECT_EQ(s.state.forcedACount, 7);
  EXPECT_EQ(s.state.forcedBCount, 8);

  test::Searcher negative;
  negative.state.sideAStart = -4;
  negative.options.sideBStart = -1;
  TapePlan other = test::planOf({60, 60, 60}, 60);
  static_cast<void>(searchSideA(negative.context, other));
  EXPECT_EQ(negative.state.forcedACount, 0);
  EXPECT_EQ(negative.state.forcedBCount, 0);
}

TEST(SearchSideA, CandidateListHoldsEverySlotNotOnSideA) {
  test::Searcher s;
  s.options.noSideASearch = true;
  s.state.sideAStart = 3;
  s.options.toleranceSeconds = 0;
  s.keyboard.typeAt(1, {27});  // stop side B at once, leaving the candidates as built
  TapePlan plan = test::planOf(tenMinutes, 1000);
  EXPECT_EQ(searchSideA(s.context, plan), OptOutcome::Interrupted);
  EXPECT_EQ(listOf(plan.sideA, 3), (std::vector<int16_t>{2, 5, 8}));
  // side B's first try (26500 % 7 = 5: candidate 6, slot 9) was interrupted
  EXPECT_EQ(listOf(plan.sideB, plan.sideBCount), (std::vector<int16_t>{9}));
  EXPECT_EQ(listOf(plan.leftover, plan.leftoverCount), (std::vector<int16_t>{1, 3, 4, 6, 7, 10}));
}

}  // namespace
