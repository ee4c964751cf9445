// The end of a side: fillers chosen exactly (the most of the spare, then the
// fewest), checked against every subset of small pools, and the gaps spread
// so a side ends at its capacity, against sides worked out by hand.
#include "tracklist/side_end.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds a tape from the numbers the sums use and leaves its other fields at their defaults. The
// capacity in these tests is the side less the margin, so 600 with a margin of 10 gives 590.
TapeModel tapeOf(int32_t side, int32_t leadIn, int32_t gap, int32_t margin = 0) {
  TapeModel tape;
  tape.sideSeconds = side;
  tape.leadInSeconds = leadIn;
  tape.gapSeconds = gap;
  tape.marginSeconds = margin;
  return tape;
}

// Sets only the number and the length. The starts, ends and filler marks the tests check are read
// from the sides recordedSide and withFillers return.
RecordedTrack trackOf(int number, int32_t seconds) {
  RecordedTrack track;
  track.number = number;
  track.entry.seconds = seconds;
  return track;
}

std::vector<RecordedTrack> tracksOf(const std::vector<int32_t>& seconds) {
  std::vector<RecordedTrack> tracks;
  for (size_t i = 0; i < seconds.size(); ++i) tracks.push_back(trackOf(static_cast<int>(i) + 1, seconds[i]));
  return tracks;
}

// Each budget is one side's spare, and a step is what one pool track would take of it. The chosen
// lists hold indices into the steps, one list a side, and a side that takes nothing still has its
// empty list.
TEST(FillerChoice, MostOfTheSpareThenFewestOnHandWorkedPools) {
  struct Row {
    const char* name;
    std::vector<int64_t> budgets;
    std::vector<int64_t> steps;
    std::vector<std::vector<size_t>> chosen;
  };
  // With a budget of 100 and steps 10, 20, 30, 40, 60, both 40 + 60 and 10 + 20 + 30 + 40 fill it,
  // and the pair wins as it has fewer tracks. Sides are served in order: of 100, 60 and 40, the
  // first side takes the 100 and the second is left with 60 + 40.
  const Row rows[] = {
      {"one track fills it", {100}, {40, 100, 60}, {{1}}},
      {"two fill it where none alone does", {100}, {30, 70, 90}, {{0, 1}}},
      {"fewest among equal fills", {100}, {10, 20, 30, 40, 60}, {{3, 4}}},
      {"nothing fits", {20}, {30, 40}, {{}}},
      {"each pool track once over the sides", {100, 100}, {100, 60, 40}, {{0}, {1, 2}}},
      {"an empty budget takes none", {0, 50}, {50}, {{}, {0}}},
      {"a step of nothing is never a filler", {10}, {0, 10}, {{1}}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(chooseFillers(row.budgets, row.steps), row.chosen) << row.name;
  }
}

// Every subset of the still unused tracks: the most filled, then the fewest.
void bestBySubsets(int64_t budget, const std::vector<int64_t>& steps, std::vector<bool>& used, int64_t& sum,
                   int& count) {
  const size_t n = steps.size();
  sum = 0;
  count = 0;
  // One bit a track, so n must stay below the 32 bits of the mask. The pools here have at most 10
  // tracks, which makes 1024 subsets.
  for (uint32_t mask = 0; mask < (1u << n); ++mask) {
    int64_t s = 0;
    int c = 0;
    bool ok = true;
    for (size_t i = 0; i < n && ok; ++i) {
      if ((mask >> i & 1u) == 0) continue;
      // A used track or one with no step spoils the whole subset. The loop then stops, and the
      // half-made sum does not matter since the subset is skipped below.
      ok = !used[i] && steps[i] > 0;
      s += steps[i];
      ++c;
    }
    if (!ok || s > budget) continue;
    // The empty subset, with sum 0 and count 0, is where the search starts, so a budget nothing
    // fits keeps both at zero.
    if (s > sum || (s == sum && c < count)) {
      sum = s;
      count = c;
    }
  }
}

TEST(FillerChoice, MatchesEverySubsetOnSmallPools) {
  // The fixed seed gives the same 300 pools on each run, so a failing round can be run again.
  std::mt19937 random(31);
  for (int round = 0; round < 300; ++round) {
    const size_t n = 1 + random() % 10;
    std::vector<int64_t> steps;
    // Lengths run from 0 to 199, so steps of nothing, which must not be chosen, come up too.
    for (size_t i = 0; i < n; ++i) steps.push_back(static_cast<int64_t>(random() % 200));
    const std::vector<int64_t> budgets = {static_cast<int64_t>(random() % 500), static_cast<int64_t>(random() % 300)};
    const std::vector<std::vector<size_t>> chosen = chooseFillers(budgets, steps);
    ASSERT_EQ(chosen.size(), budgets.size());
    // Carried from side to side: the second side is compared with the best of what the first side
    // really left over.
    std::vector<bool> used(n, false);
    for (size_t side = 0; side < budgets.size(); ++side) {
      int64_t bestSum = 0;
      int bestCount = 0;
      bestBySubsets(budgets[side], steps, used, bestSum, bestCount);
      int64_t sum = 0;
      for (const size_t i : chosen[side]) {
        ASSERT_FALSE(used[i]) << "round " << round << ": pool track " << i << " used twice";
        used[i] = true;
        sum += steps[i];
      }
      // Only the sum and the count are compared, not the indices, because different subsets can
      // tie on both.
      EXPECT_EQ(sum, bestSum) << "round " << round << " side " << side;
      EXPECT_EQ(static_cast<int>(chosen[side].size()), bestCount) << "round " << round << " side " << side;
    }
  }
}

TEST(FillerChoice, BudgetAndPlaceOnTheSide) {
  // A 10:00 side, lead-in 5, gap 3, margin 10: capacity 590.
  const TapeModel tape = tapeOf(600, 5, 3, 10);
  const RecordedSide side = recordedSide(tape, tracksOf({200, 300}));  // 5 + 200 + 3 + 300 = 508
  // 590 - 508 = 82. Each filler brings its own gap, so the two below use it up exactly: 3 + 40 + 3
  // + 36 = 82.
  EXPECT_EQ(fillerBudget(tape, side), 82);
  // 590 - 5 + 3 = 588. The first track of a side has no gap before it, so one gap is added back to
  // balance the one counted in the filler's step.
  EXPECT_EQ(fillerBudget(tape, RecordedSide{}), 588) << "an empty side: its first filler brings the lead-in";
  const RecordedSide filled = withFillers(tape, side, {trackOf(7, 40), trackOf(2, 36)});
  ASSERT_EQ(filled.tracks.size(), 4u);
  EXPECT_TRUE(filled.tracks[2].filler && filled.tracks[3].filler);
  EXPECT_FALSE(filled.tracks[0].filler);
  // 508 + 3 = 511 for the first filler, then 511 + 40 + 3 = 554 for the second, which ends at 554
  // + 36 = 590.
  EXPECT_EQ(filled.tracks[2].start, 511);
  EXPECT_EQ(filled.tracks[3].start, 554);
  EXPECT_EQ(filled.tracks[3].end, 590);
  EXPECT_EQ(filled.tapeTime, 590);
  // Music is the tracks alone, without lead-in or gaps: 200 + 300 + 40 + 36.
  EXPECT_EQ(filled.music, 576);
}

TEST(FillerChoice, FillersGoBeforeAPinnedCloser) {
  // Capacity 590, lead-in 5, gap 3: tracks of 200 and 300 (the closer), fillers of 40 and 36.
  const TapeModel tape = tapeOf(600, 5, 3, 10);
  const RecordedSide side = recordedSide(tape, tracksOf({200, 300}));
  // The last argument pins the closer: the fillers go in before the side's last track and push it
  // later instead of following it.
  const RecordedSide filled = withFillers(tape, side, {trackOf(7, 40), trackOf(2, 36)}, true);
  ASSERT_EQ(filled.tracks.size(), 4u);
  EXPECT_TRUE(filled.tracks[1].filler && filled.tracks[2].filler);
  EXPECT_FALSE(filled.tracks[3].filler) << "the closer ends the side";
  EXPECT_EQ(filled.tracks[3].entry.seconds, 300);
  // 5 + 200 + 3 = 208, then 208 + 40 + 3 = 251, then 251 + 36 + 3 = 290 for the closer.
  EXPECT_EQ(filled.tracks[1].start, 208);
  EXPECT_EQ(filled.tracks[2].start, 251);
  EXPECT_LT(filled.tracks[2].start, filled.tracks[3].start);
  EXPECT_EQ(filled.tracks[3].start, 290);
  EXPECT_EQ(filled.tracks[3].end, 590);
  EXPECT_EQ(filled.tapeTime, 590);
  // The closer alone on its side: the filler opens it.
  const RecordedSide alone = withFillers(tape, recordedSide(tape, tracksOf({300})), {trackOf(4, 50)}, true);
  ASSERT_EQ(alone.tracks.size(), 2u);
  EXPECT_TRUE(alone.tracks[0].filler);
  EXPECT_EQ(alone.tracks[0].start, 5);
  EXPECT_EQ(alone.tracks[1].start, 58);
  EXPECT_EQ(alone.tracks[1].end, alone.tapeTime);
  // A side with its own gaps: the closer keeps the gap before it, the filler takes the tape's.
  const RecordedSide own = withFillers(tape, recordedSide(tape, tracksOf({100, 100}), {7}), {trackOf(9, 50)}, true);
  EXPECT_EQ(own.gaps, (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(own.tracks[2].start, 5 + 100 + 3 + 50 + 7);
  EXPECT_EQ(own.tapeTime, 5 + 100 + 3 + 50 + 7 + 100);
}

// The tape time passed in already holds the lead-in and the tape's own gaps. The result gives
// whole gaps, not what is added to them, and is empty where the tape's gap stays as it is. With
// the margin row, 600 - 30 - 560 = 10 is shared by two gaps, 5 each.
TEST(SpreadGaps, SidesWorkedByHand) {
  struct Row {
    const char* name;
    TapeModel tape;
    int64_t tapeTime;
    int tracks;
    int32_t maxGap;
    std::vector<int32_t> gaps;
  };
  const Row rows[] = {
      // capacity 600; 5 + 4 tracks of 140 + 3 gaps of 2 = 571: 29 to spread on 3 gaps, 9 each and 2 left
      // (past the default most of 10 s, which holds them at 10).
      {"remainder on the last gaps", tapeOf(600, 5, 2), 571, 4, 20, {11, 12, 12}},
      {"at most 10 s each", tapeOf(600, 5, 2), 571, 4, 10, {10, 10, 10}},
      {"even spread", tapeOf(600, 0, 0), 594, 4, 10, {2, 2, 2}},
      {"held at the most", tapeOf(600, 0, 2), 400, 3, 10, {10, 10}},
      {"held at a given most", tapeOf(600, 0, 0), 500, 5, 4, {4, 4, 4, 4}},
      {"already at its end", tapeOf(600, 0, 2), 600, 3, 10, {}},
      {"past its end", tapeOf(600, 0, 2), 640, 3, 10, {}},
      {"one track has no gap", tapeOf(600, 0, 2), 300, 1, 10, {}},
      {"the tape's gap already the most", tapeOf(600, 0, 12), 300, 3, 10, {}},
      {"the margin kept free", tapeOf(600, 0, 0, 30), 560, 3, 10, {5, 5}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(spreadGaps(row.tape, row.tapeTime, row.tracks, row.maxGap), row.gaps) << row.name;
  }
}

TEST(SpreadGaps, ASideWithItsOwnGapsEndsAtItsCapacity) {
  const TapeModel tape = tapeOf(600, 5, 2);
  const RecordedSide plain = recordedSide(tape, tracksOf({140, 140, 140, 140}));
  ASSERT_EQ(plain.tapeTime, 571);
  const std::vector<int32_t> gaps = spreadGaps(tape, plain.tapeTime, 4, 20);
  const RecordedSide spread = recordedSide(tape, plain.tracks, gaps);
  // 5 + 4 * 140 + 11 + 12 + 12 = 600, so the starts below are 5, then 5 + 140 + 11 = 156, 156 +
  // 140 + 12 = 308 and 308 + 140 + 12 = 460.
  EXPECT_EQ(spread.tapeTime, 600);
  const std::vector<int64_t> starts = {spread.tracks[0].start, spread.tracks[1].start, spread.tracks[2].start,
                                       spread.tracks[3].start};
  EXPECT_EQ(starts, (std::vector<int64_t>{5, 156, 308, 460}));
  // The first track follows the lead-in, so it has no gap before it.
  EXPECT_EQ(spread.gapBefore(0, tape), 0);
  EXPECT_EQ(spread.gapBefore(3, tape), 12);
  // Fillers after spread gaps keep the spread ones and take the tape's gap.
  const RecordedSide filled = withFillers(tape, recordedSide(tape, tracksOf({100, 100}), {7}), {trackOf(9, 50)});
  EXPECT_EQ(filled.gaps, (std::vector<int32_t>{7, 2}));
  EXPECT_EQ(filled.tapeTime, 5 + 100 + 7 + 100 + 2 + 50);
}

}  // namespace
