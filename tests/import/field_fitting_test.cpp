/*
 * Checks how free text, date tags and lengths become fields of the data file, by tables of inputs
 * and expected results. A fitted text is compared as CP932 bytes together with the number of
 * changes reported for it, because its limit counts bytes and not characters. Rows share no state.
 */
#include "import/field_fitting.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(FitText, FieldsComeOutAsTheReaderWillCountThem) {
  struct Case {
    const char* name;
    std::string text;  // UTF-8 (or not, where the row says so)
    std::string cp932;
    std::size_t changes;
  };
  // Two bytes each, so these fill the 26 exactly. One half-width katakana more makes 27, and a
  // whole kanji has to go to make room for the two-byte ellipsis.
  const std::string kanji13 = "一二三四五六七八九十百千万";
  const Case cases[] = {
      {"plain ASCII", "Blue Moon", "Blue Moon", 0},
      {"26 bytes kept", std::string(26, 'a'), std::string(26, 'a'), 0},
      {"27 bytes cut to 26, the last two the ellipsis", std::string(27, 'a'), std::string(24, 'a') + "\x81\x63", 1},
      {"13 kanji are 26 bytes", kanji13, test::sjis(kanji13), 0},
      {"13 kanji and a half-width katakana", kanji13 + "ｱ", test::sjis("一二三四五六七八九十百千…"), 1},
      {"a kanji never cut in half", std::string(25, 'a') + "表", std::string(24, 'a') + "\x81\x63", 1},
      {"the ellipsis never splits a kanji", std::string(23, 'a') + "表表", std::string(23, 'a') + "\x81\x63", 1},
      {"a cut text already ending in an ellipsis", std::string(30, 'a') + "…", std::string(24, 'a') + "\x81\x63", 1},
      {"comma, semicolon and quote made full-width", "a,b;c\"d", test::sjis("a，b；c＂d"), 3},
      {"the same character twice is one change", "a,b,c", test::sjis("a，b，c"), 1},
      {"control characters become blanks", "a\tb\x1A" "c", "a b c", 1},
      {"blanks at the ends dropped", "  x y  ", "x y", 0},
      {"no Shift-JIS form: transliterated", "Mot\xC3\xB6rhead", "Motorhead", 1},
      {"a transliteration's comma made full-width too", "a\xEF\xB9\x90" "b", test::sjis("a，b"), 2},  // U+FE50
      {"not UTF-8: read as Shift-JIS", test::sjis("表ソ"), test::sjis("表ソ"), 1},
      {"empty", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A result may be shorter than the limit: 23 letters and 表表 become 23 letters and the
    // ellipsis, 25 bytes, as a 24th byte would be half a kanji.
    const FittedText fitted = fitText(c.text, 26);
    EXPECT_EQ(fitted.cp932, c.cp932) << test::utf8(fitted.cp932);
    EXPECT_EQ(fitted.changes.size(), c.changes);
  }
}

TEST(ReleaseDate, KeepsYearMonthDayOrTheYear) {
  struct Case {
    const char* tag;
    const char* date;
  };
  // Month and day need two digits each: "1986-7-21" keeps only its year. Eight digits without
  // hyphens give nothing, not a year.
  const Case cases[] = {
      {"1986-07-21", "1986-07-21"}, {"1986", "1986"},         {"1986-07", "1986"},
      {"1986-07-21T10:00", "1986-07-21"}, {" 2001", "2001"},  {"19860721", ""},
      {"July 1986", ""},            {"86", ""},               {"", ""},
      {"1986-7-21", "1986"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(releaseDate(c.tag), c.date);
  }
}

TEST(MinutesAndSeconds, MinutesRunOnPastAnHour) {
  EXPECT_EQ(minutesAndSeconds(0), "0:00");
  EXPECT_EQ(minutesAndSeconds(59), "0:59");
  // 3725 is 62 * 60 + 5, and no hours field appears.
  EXPECT_EQ(minutesAndSeconds(61), "1:01");
  EXPECT_EQ(minutesAndSeconds(3725), "62:05");
}

}  // namespace
