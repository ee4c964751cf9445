/*
 * Checks the reading of time texts into seconds and the writing of seconds back as text. Two
 * written forms are covered: the listed one, which blanks a zero hour, and the data form, which
 * also keeps negative times readable. Round trips join the two sides, so a change to the parser or
 * to either form can break tests of the other. A capture stands in for the console where the
 * parser's messages, or their absence, matter.
 */
#include "tracklist/time_value.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/test_support.h"

namespace {

// Serves both directions: the text is the input in the parsing test and the expected output in the
// formatting ones.
struct ParseCase {
  const char* text;
  int32_t seconds;
};

// A sign belongs to its own piece, not to the whole time: "-1:30" is -60 + 30 = -30. A piece ends
// at the first byte that is no digit, so "1 2:30" is 1 minute 30. 4294967296 is 2 to the 32nd and
// wraps to 0.
TEST(ParseTimeValue, ReadsSecondsMinutesAndHours) {
  const ParseCase cases[] = {
      {"", 0},           {"225", 225},        {"3:45", 225},     {"0:03:45", 225},
      {"1:02:03", 3723}, {"+90", 90},         {":30", 30},       {"5:", 300},
      {"-1:30", -30},    {"2:75", 195},       {"abc", 0},        {"12abc", 12},
      {" \t 42", 42},    {"1 2:30", 90},      {"- 5", 0},        {"1::", 3600},
      // 32-bit wrap of a piece and of the products, never trapped
      {"4294967296", 0}, {"2147483648", INT32_MIN}, {"35791395:00", static_cast<int32_t>(35791395u * 60u)},
  };
  for (const ParseCase& c : cases) {
    test::Capture out;
    // A value no case expects, so even the texts that read as 0 show that the result was written.
    int32_t value = -999;
    EXPECT_TRUE(parseTimeValue(out.console, c.text, value)) << c.text;
    EXPECT_EQ(value, c.seconds) << c.text;
    EXPECT_EQ(out.text(), "") << c.text;
  }
}

TEST(ParseTimeValue, ThreeColonsFailWithThreeCommentLines) {
  for (const char* text : {"1:2:3:4", ":::", "1:2:3:4:5"}) {
    test::Capture out;
    out.useDataForm(true);
    // Starts away from 0 to show that a failed read still sets the value to 0.
    int32_t value = 77;
    EXPECT_FALSE(parseTimeValue(out.console, text, value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(out.text(), test::sjis(";時間(秒)文字が異常です。\n;") + text + "\n;\n") << text;
  }
}

TEST(ParseTimeValue, FailureShowsPercentSignsAsTheyStand) {
  test::Capture out;
  int32_t value = 0;
  EXPECT_FALSE(parseTimeValue(out.console, "%s:%d:%n:%%", value));
  EXPECT_EQ(out.text(), test::sjis("時間(秒)文字が異常です。\n") + "%s:%d:%n:%%\n\n");
}

// For negative times the minus shows on the seconds only and the hour is dropped: -35999 is
// 9:59:59 below zero but prints as 59:-59.
TEST(FormatTime, BlanksTheHourWhenItIsZero) {
  const ParseCase cases[] = {
      {"    0:00", 0},      {"    0:59", 59},     {"    1:00", 60},     {"    9:59", 599},
      {"   10:00", 600},    {"   59:59", 3599},   {" 1:00:00", 3600},   {" 1:02:03", 3723},
      {"10:00:00", 36000},  {"99:59:59", 359999}, {"100:00:00", 360000},
      {"    0:-5", -5},     {"    1:00", -60},    {"    0:00", -3600},  {"    1:-1", -61},
      // the hour is the low 16 bits of the quotient: 65536 hours print as 0
      {"    0:00", 65536 * 3600},
      {"    59:-59", -35999},
  };
  for (const ParseCase& c : cases) {
    TimeText text{};
    formatTime(c.seconds, text);
    EXPECT_STREQ(text.data(), c.text) << c.seconds;
  }
}

// The data form's time field: formatTime's text but for a time of minus a
// minute or more, which it gives in a form that reads back as another value.
TEST(FormatDataTime, ANegativeTimeOfAMinuteOrMoreReadsBackAsItself) {
  // Since each piece has its own sign, "-1:-33" reads as -60 - 33 = -93. In "999999::" the product
  // 3599996400 is past the 32-bit range and wraps to -694970896.
  const ParseCase cases[] = {
      {"    1:33", 93},        {"    0:-59", -59},     {"-1:00", -60},           {"-1:-33", -93},
      {"-1:-05", -65},         {"-10:-05", -605},    {"-59:-59", -3599},       {"-3600", -3600},
      {"-3723", -3723},        {"-9999999", -9999999}, {"-99999::", -99999 * 3600},
      // what "999999::" reads as after the 32-bit wrap
      {"999999::", static_cast<int32_t>(999999u * 3600u)},
  };
  for (const ParseCase& c : cases) {
    TimeText text{};
    formatDataTime(c.seconds, text);
    EXPECT_STREQ(text.data(), c.text) << c.seconds;
  }
  // No form of 8 bytes reads back as these: formatTime's text stays.
  for (const int32_t seconds : {INT32_MIN, -9999 * 3600 - 1}) {
    // As plain seconds the second one, -35996401, already takes 9 bytes.
    TimeText text{}, listed{};
    formatDataTime(seconds, text);
    formatTime(seconds, listed);
    EXPECT_STREQ(text.data(), listed.data()) << seconds;
  }
}

TEST(FormatDataTime, EveryNegativeTimeOfEightBytesReadsBack) {
  // Each second is tried down to -400000, then each 97th to keep the run short. 97 shares no
  // factor with 60, so the steps still pass through all the seconds of a minute.
  for (int32_t seconds = -60; seconds >= -9999999; seconds -= seconds > -400000 ? 1 : 97) {
    TimeText text{};
    formatDataTime(seconds, text);
    ASSERT_LE(std::char_traits<char>::length(text.data()), 8u) << seconds;
    ASSERT_EQ(timeValueOf(text.data()), seconds) << text.data();
  }
}

TEST(FormatTime, ExtremesFitTheBuffer) {
  for (int32_t seconds : {INT32_MIN, INT32_MAX, INT32_MIN + 1}) {
    TimeText text{};
    formatTime(seconds, text);
    EXPECT_LE(std::char_traits<char>::length(text.data()), 14u) << seconds;
  }
}

TEST(FormatTime, EveryListedTimeReadsBackAsTheSameSeconds) {
  test::Capture out;
  // Stops before 100 hours, where the text grows to 9 bytes and the width check would fail.
  for (int32_t seconds = 0; seconds < 360000; ++seconds) {
    TimeText text{};
    formatTime(seconds, text);
    ASSERT_EQ(std::char_traits<char>::length(text.data()), 8u) << seconds;
    int32_t back = -1;
    ASSERT_TRUE(parseTimeValue(out.console, text.data(), back));
    ASSERT_EQ(back, seconds) << text.data();
  }
}

TEST(CountChar, CountsBytesNotCharacters) {
  EXPECT_EQ(countChar("a,b,,c", ','), 3);
  EXPECT_EQ(countChar("", ','), 0);
  // The second byte of a code page 932 character is 0x40 or above, so it cannot be taken for a
  // colon (0x3A).
  EXPECT_EQ(countChar(test::sjis("時間:分").c_str(), ':'), 1);
}

}  // namespace
