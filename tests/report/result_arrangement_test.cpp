/*
 * Checks the steps between the planner's result and the reported plan: paired sorting, the
 * consistency check, adding tracks left out of a shortened plan, and renumbering the lists into
 * entry order. arrangeResult is compared with completePlan followed by arrangePlan on a copy, and
 * a failed check must leave the lists unarranged. In these plans a list holds slot numbers counted
 * from 1, while entryOrder gives each slot its entry position counted from 0. Most tests build
 * their plans by hand through withLists or planOf and compare the lists, the slots or the error
 * code.
 */
#include "report/result_arrangement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/plans.h"
#include "support/test_support.h"

namespace {

using test::listOf;
using test::planOf;

// Equal keys keep the order of their items: keys 3 1 3 1 with items 10 20 30 40 give 20 40 10 30.
// The third case has a real key equal to the sentinel 32767, which must still sort last.
TEST(SortKeys, StableAscendingWithASentinel) {
  struct Case {
    std::vector<int16_t> keys, items, sortedKeys, sortedItems;
  };
  const Case cases[] = {
      {{3, 1, 3, 1}, {10, 20, 30, 40}, {1, 1, 3, 3}, {20, 40, 10, 30}},
      {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
      {{-7, 32767, 0}, {1, 2, 3}, {-7, 0, 32767}, {1, 3, 2}},
      {{9}, {4}, {9}, {4}},
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SortKeys keys{};
    // The -1 filling makes a write behind the n used entries visible in the checks below.
    keys.fill(-1);
    TrackList items{};
    items.fill(-1);
    std::copy(c.keys.begin(), c.keys.end(), keys.begin());
    std::copy(c.items.begin(), c.items.end(), items.begin());
    const auto n = static_cast<int16_t>(c.keys.size());
    sortKeysPaired(n, keys, items);
    EXPECT_EQ(std::vector<int16_t>(keys.begin(), keys.begin() + n), c.sortedKeys);
    EXPECT_EQ(std::vector<int16_t>(items.begin(), items.begin() + n), c.sortedItems);
    EXPECT_EQ(keys[toIndex(n)], 32767) << "the sentinel stays";
    if (n < 30) {
      EXPECT_EQ(items[toIndex(n)], -1) << "items[n] is never touched";
    }
  }
}

// With all 30 keys in use the sentinel goes to keys[30], so the key table needs one element more
// than the largest track count.
TEST(SortKeys, FullTable) {
  SortKeys keys{};
  for (int16_t i = 0; i < 30; ++i) keys[toIndex(i)] = static_cast<int16_t>(29 - i);
  sortKeys(30, keys);
  for (int16_t i = 0; i < 30; ++i) EXPECT_EQ(keys[toIndex(i)], i);
  EXPECT_EQ(keys[30], 32767);
}

// A plan of n tracks with the given lists, as the optimiser leaves it.
TapePlan withLists(int n, std::vector<int16_t> a, std::vector<int16_t> b, std::vector<int16_t> left) {
  // Slot k plays 10 * (k + 1) seconds and holds entry position k. Slots from n on stay zero
  // through the value initialisation.
  TapePlan plan{};
  for (int16_t k = 0; k < n; ++k) {
    plan.tracks[toIndex(k)].seconds = 10 * (k + 1);
    plan.entryOrder[toIndex(k)] = k;
  }
  plan.trackCount = static_cast<int16_t>(n);
  test::setLists(plan, a, b, left);
  return plan;
}

// Codes 1, 2 and 3 tell which list holds a bad slot number or position: side A, side B or
// unrecorded. Code 4 stands for a missing track, 5 for a track on two lists and 6 for colliding
// entryOrder values.
TEST(CheckConsistency, FailsWithTheCodeOfWhatIsWrong) {
  struct Case {
    const char* name;
    int loaded;
    TapePlan work;
    int16_t code;
  };
  TapePlan badPosition = withLists(3, {1}, {2}, {3});
  // Positions run from 0 to 29, so 30 is the first invalid one. Index 1 is slot 2, which is on
  // side B, hence code 2 in the table.
  badPosition.entryOrder[1] = 30;
  TapePlan negativePosition = withLists(3, {1}, {2}, {3});
  negativePosition.entryOrder[2] = -1;
  std::vector<int16_t> first15, last15;
  for (int16_t t = 1; t <= 15; ++t) first15.push_back(t);
  for (int16_t t = 16; t <= 30; ++t) last15.push_back(t);
  // Distinct positions whose own entryOrder values collide: only a damaged
  // table gives this.
  TapePlan sameValues = withLists(4, {2}, {3}, {});
  // Slots 2 and 3 give the positions 0 and 3, which differ, but entryOrder[0] and entryOrder[3]
  // are both 9. The loaded count for this case is 2, matching the two list entries, so the check
  // gets as far as code 6.
  sameValues.entryOrder = {9, 0, 3, 9};
  const Case cases[] = {
      {"consistent", 3, withLists(3, {1}, {3}, {2}), 0},
      {"empty plan", 0, withLists(0, {}, {}, {}), 0},
      {"track number 0 on side A", 3, withLists(3, {0}, {2}, {3}), 1},
      {"track number 31 on side B", 3, withLists(3, {1}, {31}, {3}), 2},
      {"position out of range on side B", 3, badPosition, 2},
      {"negative position on the unrecorded list", 3, negativePosition, 3},
      {"a track missing", 3, withLists(3, {1}, {2}, {}), 4},
      {"a track on two lists", 3, withLists(3, {1}, {1}, {2}), 5},
      {"the 31st entry, on the unrecorded list", 30, withLists(30, first15, last15, {1}), 3},
      {"collected values collide", 2, sameValues, 6},
  };
  for (const Case& c : cases) {
    const TapePlan loaded = withLists(c.loaded, {}, {}, {});
    EXPECT_EQ(checkConsistency(loaded, c.work), c.code) << c.name;
  }
}

// Every entry of side A is a valid slot number, so no single bad value explains the failure; code
// 1 has to come from following the count no further than the list.
TEST(CheckConsistency, HugeCountsReadNothingPastTheLists) {
  TapePlan plan = withLists(3, {1}, {2}, {3});
  plan.sideACount = 32767;
  plan.sideA.fill(1);
  EXPECT_EQ(checkConsistency(withLists(3, {}, {}, {}), plan), 1);
}

// The work plan covers only the first 3 of 5 tracks. Slots 4 and 5 join the one unrecorded track,
// so that count grows from 1 to 3 while trackCount stays 3.
TEST(CompletePlan, AppendsTheTracksBehindAPrefixAsUnrecorded) {
  const TapePlan loaded = planOf({10, 20, 30, 40, 50});
  TapePlan work = loaded;
  work.trackCount = 3;
  // Blanking the two slots shows that their contents, such as the 50 seconds checked below, are
  // fetched from the loaded plan.
  work.tracks[3] = work.tracks[4] = TrackEntry{};
  work.sideACount = 1;
  work.sideA[0] = 1;
  work.sideBCount = 1;
  work.sideB[0] = 3;
  work.leftoverCount = 1;
  work.leftover = {2, 4, 5, 6};
  completePlan(loaded, work);
  EXPECT_EQ(work.trackCount, 3);
  EXPECT_EQ(listOf(work.leftover, work.leftoverCount), (std::vector<int16_t>{2, 4, 5}));
  EXPECT_EQ(work.tracks[4].seconds, 50);
  EXPECT_EQ(work.entryOrder[4], 4);
}

TEST(CompletePlan, WithoutAPrefixOnlySetsTheCount) {
  const TapePlan loaded = planOf({10, 20, 30});
  TapePlan work = withLists(3, {2}, {1}, {3});
  const TapePlan before = work;
  completePlan(loaded, work);
  EXPECT_EQ(work.leftoverCount, 1);
  EXPECT_EQ(listOf(work.leftover, 30), listOf(before.leftover, 30));
}

// Two side entries against a prefix of one track put the slot with index 1 at list index 1 - 1 - 1
// = -1. Slots 2 and 3 land on 0 and 1, and the count becomes 4 - 1 - 1 = 2. Track 1 on both sides
// is left for the consistency check to report.
TEST(CompletePlan, SidesLargerThanThePrefixWriteNothingOutsideTheList) {
  const TapePlan loaded = planOf({10, 20, 30, 40});
  TapePlan work = withLists(1, {1}, {1}, {});
  completePlan(loaded, work);  // index -1 for slot 1: skipped, not written
  EXPECT_EQ(work.leftoverCount, 2);
  EXPECT_NE(checkConsistency(loaded, work), 0);
}

// Tracks a b c rotated to c a b (entryOrder 2 0 1): side A holds c, side B a, b.
TapePlan rotatedPlan() {
  TapePlan plan = withLists(3, {1}, {2, 3}, {});
  plan.entryOrder = {2, 0, 1};
  plan.tracks[0].seconds = 30;
  plan.tracks[1].seconds = 10;
  plan.tracks[2].seconds = 20;
  return plan;
}

// Side B holds a, the first track registered, and side A only c, so the sides change places after
// Success or Failed. SideBFailed, Interrupted and -P keep them as planned.
TEST(ArrangePlan, RenumbersIntoEntryOrderAndExchangesTheSides) {
  struct Case {
    const char* name;
    OptOutcome outcome;
    bool noSideASearch;
    bool exchanged;
  };
  const Case cases[] = {
      {"success", OptOutcome::Success, false, true},
      {"failed optimisation", OptOutcome::Failed, false, true},
      {"side B failed", OptOutcome::SideBFailed, false, false},
      {"interrupted", OptOutcome::Interrupted, false, false},
      {"-P", OptOutcome::Success, true, false},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.noSideASearch = c.noSideASearch;
    TapePlan work = rotatedPlan();
    arrangePlan(options, planOf({10, 20, 30}), work, c.outcome);
    // New slots: c (registered 2), then a (0), b (1).
    EXPECT_EQ(listOf(work.entryOrder, 3), (std::vector<int16_t>{2, 0, 1})) << c.name;
    EXPECT_EQ(work.tracks[0].seconds, 30) << c.name;
    EXPECT_EQ(work.tracks[1].seconds, 10) << c.name;
    // Only the lists change places. Slots were numbered with the planned side A first, so after an
    // exchange side A names slots 2 and 3 and the tracks do not move.
    if (c.exchanged) {
      EXPECT_EQ(listOf(work.sideA, work.sideACount), (std::vector<int16_t>{2, 3})) << c.name;
      EXPECT_EQ(listOf(work.sideB, work.sideBCount), (std::vector<int16_t>{1})) << c.name;
    } else {
      EXPECT_EQ(listOf(work.sideA, work.sideACount), (std::vector<int16_t>{1})) << c.name;
      EXPECT_EQ(listOf(work.sideB, work.sideBCount), (std::vector<int16_t>{2, 3})) << c.name;
    }
  }
}

TEST(ArrangePlan, EachListRunsInEntryOrder) {
  // Slots hold entry positions 3 1 4 0 2; side A names slots 3, 1 (positions
  // 4, 3), side B slot 5 (position 2), the unrecorded list slots 4, 2 (positions 0, 1).
  TapePlan work = withLists(5, {3, 1}, {5}, {4, 2});
  work.entryOrder = {3, 1, 4, 0, 2};
  // Tags each slot with its own position, so the loop at the end can tell whether playing times
  // and entryOrder moved together.
  for (int16_t k = 0; k < 5; ++k) work.tracks[toIndex(k)].seconds = 100 + work.entryOrder[toIndex(k)];
  RunOptions options;
  // Side B's position 2 comes before side A's 3, so Success would exchange the sides; SideBFailed
  // leaves only the sorting. Side A's positions 4, 3 become 3, 4 in slots 1 and 2, side B follows
  // in slot 3 and the unrecorded tracks in 4 and 5.
  arrangePlan(options, planOf({1, 2, 3, 4, 5}), work, OptOutcome::SideBFailed);
  EXPECT_EQ(listOf(work.sideA, 2), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(listOf(work.sideB, 1), (std::vector<int16_t>{3}));
  EXPECT_EQ(listOf(work.leftover, 2), (std::vector<int16_t>{4, 5}));
  EXPECT_EQ(listOf(work.entryOrder, 5), (std::vector<int16_t>{3, 4, 2, 0, 1}));
  for (int16_t k = 0; k < 5; ++k) EXPECT_EQ(work.tracks[toIndex(k)].seconds, 100 + work.entryOrder[toIndex(k)]);
  EXPECT_EQ(work.entryOrder[5], 0) << "slots behind are left empty";
}

// The outcome would allow an exchange and side B holds the first track, yet side A stays empty.
// Side B is still sorted.
TEST(ArrangePlan, AnEmptySideIsNeverExchanged) {
  TapePlan work = withLists(2, {}, {2, 1}, {});
  arrangePlan(RunOptions{}, planOf({1, 2}), work, OptOutcome::Success);
  EXPECT_EQ(work.sideACount, 0);
  EXPECT_EQ(listOf(work.sideB, 2), (std::vector<int16_t>{1, 2}));
}

TEST(ArrangeResult, LeavesThePlannedPlanAsItWasAndArrangesACopy) {
  const TapePlan loaded = rotatedPlan();
  const TapePlan planned = loaded;
  const ArrangedPlan arranged = arrangeResult(RunOptions{}, loaded, planned, OptOutcome::Success,
                                              {PlanOrigin::Kind::Seed, 4711});
  TapePlan byHand = planned;
  completePlan(loaded, byHand);
  arrangePlan(RunOptions{}, loaded, byHand, OptOutcome::Success);
  // Comparing bytes also covers list entries and slots behind the counts, which listOf would not
  // show.
  EXPECT_EQ(std::memcmp(&arranged.plan, &byHand, sizeof byHand), 0) << "the arranged copy";
  EXPECT_EQ(std::memcmp(&planned, &loaded, sizeof loaded), 0) << "the planned plan untouched";
  EXPECT_EQ(arranged.programError, 0);
  EXPECT_EQ(arranged.origin.seed, 4711u);
}

// Track 1 on both sides gives code 5, which is kept in programError beside the lists as planned.
TEST(ArrangeResult, AFailedCheckIsKeptAndNothingArranged) {
  const TapePlan loaded = planOf({10, 20, 30});
  const TapePlan planned = withLists(3, {1}, {1}, {2});
  const ArrangedPlan arranged = arrangeResult(RunOptions{}, loaded, planned, OptOutcome::Success, {});
  EXPECT_EQ(arranged.programError, 5);
  EXPECT_EQ(test::listOf(arranged.plan.sideA, arranged.plan.sideACount), (std::vector<int16_t>{1}));
}

}  // namespace
