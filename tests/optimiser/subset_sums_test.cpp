/*
 * Checks the subset sum test twice: against a table of chosen sets and ranges, then against 3000
 * generated sets whose subsets are all summed by brute force. Both range bounds are inclusive. A
 * false answer rules out every subset, while true can also mean that the sums were too high to
 * work out. The generated totals stay small, so there the two answers must match exactly.
 */
#include "optimiser/subset_sums.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool fallsWithin(const std::vector<int32_t>& values, int64_t lower, int64_t upper) {
  return subsetSumMayFallWithin(values, lower, upper);
}

TEST(SubsetSums, DecidesWhetherSomeSubsetFallsInTheRange) {
  struct Case {
    const char* name;
    std::vector<int32_t> values;
    int64_t lower, upper;
    bool falls;
  };
  const Case cases[] = {
      {"no values", {}, 0, 100, false},
      {"tens of minutes miss 1005", {600, 600, 600, 600}, 1005, 1005, false},
      {"two of them make 1200", {600, 600, 600}, 1195, 1205, true},
      {"a common divisor with the range between its multiples", {600, 900, 1500}, 601, 899, false},
      {"the divisor itself on the lower bound", {405, 600}, 405, 405, true},
      {"405 + 600", {600, 600, 405}, 1005, 1005, true},
      {"395 + 600 is 995, not 1005", {600, 600, 395}, 1005, 1005, false},
      {"every value at most once", {300}, 600, 600, false},
      {"the total is the largest sum", {100, 200, 300}, 601, 1000, false},
      {"the total itself", {100, 200, 300}, 600, 600, true},
      {"the empty subset does not count", {5, 7}, 0, 4, false},
      {"a zero is a subset of sum 0", {0, 7}, 0, 4, true},
      {"a range below zero", {0, 7}, -10, -1, false},
      {"an empty range", {1, 2, 3}, 5, 4, false},
      {"sums across a word boundary", {61, 5}, 66, 66, true},
      {"a shift of exactly one word", {64, 1}, 65, 65, true},
      {"a shift of exactly one word, missed", {64, 64, 1}, 66, 127, false},
      {"a range beyond the total", {1, 2}, subsetSumLimit + 1, subsetSumLimit + 10, false},
      // No subset makes 70001 or 70002, but sums that high are not worked out.
      {"too far to decide is a maybe", {70000, 70003}, 70001, 70002, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fallsWithin(c.values, c.lower, c.upper), c.falls);
  }
}

TEST(SubsetSums, AgreesWithEverySubsetCounted) {
  // Small sets of small times with a divisor of 1, 3 or 7, against the sums of
  // all their subsets; ranges around and between the sums.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    // With unit 7 every sum is a multiple of 7, so a range such as 8..13 must be refused.
    const int32_t unit = std::vector<int32_t>{1, 3, 7}[static_cast<size_t>(round % 3)];
    const auto count = static_cast<int>(random() % 9);
    std::vector<int32_t> values;
    // Zeros and repeated values can occur; the largest total is 8 * 7 * 99 = 5544.
    for (int i = 0; i < count; ++i) values.push_back(unit * static_cast<int32_t>(random() % 100));
    // Starts at -20 to 479, so some ranges lie wholly below zero.
    const int64_t lower = static_cast<int64_t>(random() % 500) - 20;
    const int64_t upper = lower + static_cast<int64_t>(random() % 6);
    bool expected = false;
    // Starting at 1 leaves out the empty subset; with no values the loop never runs and false is
    // expected.
    for (uint32_t subset = 1; subset < (1u << count); ++subset) {
      int64_t sum = 0;
      // Bit i selects value i: subset 5 (binary 101) adds values 0 and 2.
      for (int i = 0; i < count; ++i) sum += (subset >> i & 1u) != 0 ? values[static_cast<size_t>(i)] : 0;
      expected = expected || (lower <= sum && sum <= upper);
    }
    ASSERT_EQ(fallsWithin(values, lower, upper), expected) << "round " << round;
  }
}

}  // namespace
