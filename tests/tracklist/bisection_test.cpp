// The planners' binary searches: the bound found, with a test that answers
// exactly the value asked about and with one that answers a better one.
#include "tracklist/bisection.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(Bisection, TheLargestAndTheSmallestValueAtWhichATestHolds) {
  struct Row {
    const char* name;
    int64_t low, high, edge;  // the test holds up to `edge` (largest) or from it (smallest)
    int64_t step;             // a value that holds answers this much better, within the edge
  };
  const Row rows[] = {
      {"inside", 0, 100, 37, 0},   {"at the start", 5, 100, 5, 0}, {"at the end", 0, 100, 100, 0},
      {"an empty range", 7, 7, 7, 0}, {"answers a better value", 0, 1000, 613, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int asked = 0;
    const int64_t largest = largestReached(row.low, row.high, [&](int64_t v) -> std::optional<int64_t> {
      ++asked;
      if (v > row.edge) return std::nullopt;
      return v + row.step < row.edge ? v + row.step : row.edge;
    });
    EXPECT_EQ(largest, row.edge);
    EXPECT_LE(asked, 12) << "a binary search";
    const int64_t smallest = smallestReached(row.low, row.high, [&](int64_t v) -> std::optional<int64_t> {
      if (v < row.edge) return std::nullopt;
      return v - row.step > row.edge ? v - row.step : row.edge;
    });
    EXPECT_EQ(smallest, row.edge);
  }
}

}  // namespace
