// Seconds as the notes, the card and the sheet show them.
#include "tracklist/time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// 3599 is the last value without an hour, 59:59; from 3600 on the minutes take two digits.
TEST(ClockText, MinutesUnpaddedBelowAnHourHoursFromThen) {
  struct Row {
    int64_t seconds;
    const char* text;
  };
  const std::vector<Row> rows = {
      {0, "0:00"},
      {59, "0:59"},
      {292, "4:52"},
      {1385, "23:05"},
      {3599, "59:59"},
      {3600, "1:00:00"},
      {3723, "1:02:03"},
      {360000, "100:00:00"},
      {-30, "-0:30"},
      {2818, "46:58"},
      {-90, "-1:30"},
      {std::numeric_limits<int64_t>::min(), "-2562047788015215:30:08"},
  };
  // The lowest int64_t has no positive counterpart, so plain negation would overflow. Its 1808
  // seconds beyond full hours give 30:08.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds);
    EXPECT_EQ(clockText(row.seconds), row.text);
  }
}

// The sign takes no part in the grouping: -1234 becomes -1,234.
TEST(GroupedNumber, ThousandsSeparatedByCommas) {
  EXPECT_EQ(groupedNumber(65536), "65,536");
  EXPECT_EQ(groupedNumber(999), "999");
  EXPECT_EQ(groupedNumber(1234567), "1,234,567");
  EXPECT_EQ(groupedNumber(-1234), "-1,234");
}

}  // namespace
