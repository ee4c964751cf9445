#include "tape/tape_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/plans.h"

namespace {

using test::planOf;

// Whether some split of every track over the two sides fits the tape these
// settings name: each side at most the capacity (an empty side takes no
// tape). A tape that holds every track records them all.
bool bruteForceRecordsAll(const RunOptions& options, const std::vector<int32_t>& seconds) {
  const size_t n = seconds.size();
  const int64_t capacity = options.tape.capacity();
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    std::vector<int32_t> a, b;
    for (size_t i = 0; i < n; ++i) ((mask >> i) & 1u ? a : b).push_back(seconds[i]);
    if (sideTapeTime(options.tape, a) <= capacity && sideTapeTime(options.tape, b) <= capacity) return true;
  }
  return false;
}

TEST(TapeChoice, ShortestTapeForAllIsTheFirstLengthBruteForceFills) {
  std::mt19937 random(4646);
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(random() % 7);
    std::vector<int32_t> seconds;
    // Up to 7 tracks of up to 16 minutes: from a C-10 to beyond a C-120.
    for (int i = 0; i < n; ++i) seconds.push_back(30 + static_cast<int32_t>(random() % 930));
    RunOptions options;
    options.toleranceSeconds = static_cast<int32_t>(random() % 120);
    options.plusOnly = random() % 4 == 0;
    options.tape.leadInSeconds = static_cast<int32_t>(random() % 8);
    options.tape.gapSeconds = static_cast<int32_t>(random() % 5);
    options.tape.marginSeconds = static_cast<int32_t>(random() % 40);
    int16_t want = 0;
    for (const int16_t minutes : tapesOnSale()) {
      if (bruteForceRecordsAll(onTape(options, minutes), seconds)) {
        want = minutes;
        break;
      }
    }
    EXPECT_EQ(shortestTapeForAll(options, planOf(seconds)), want) << "round " << round;
  }
}

TEST(TapeChoice, TheLengthsOnSaleRunShortestFirst) {
  const auto tapes = tapesOnSale();
  ASSERT_FALSE(tapes.empty());
  EXPECT_EQ(tapes.front(), 10);
  EXPECT_EQ(tapes.back(), 120);
  EXPECT_TRUE(std::is_sorted(tapes.begin(), tapes.end()));
  for (const int m : {46, 54, 64, 74, 80}) {
    EXPECT_NE(std::find(tapes.begin(), tapes.end(), m), tapes.end()) << "C-" << m;
  }
  struct Row {
    int64_t tapeTime;
    int32_t margin;
    int16_t want;
  };
  const Row rows[] = {{300, 0, 10}, {301, 0, 15}, {1380, 0, 46}, {1381, 0, 50}, {1380, 10, 50}, {3600, 0, 120},
                      {3601, 0, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(shortestTapeOnSaleFor(row.tapeTime, row.margin), row.want) << row.tapeTime << " " << row.margin;
  }
}

}  // namespace
