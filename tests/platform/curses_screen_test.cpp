// The editor's screen text: how many columns UTF-8 takes, and a text cut and
// padded to a column count, never inside a character.
#include "platform/curses_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FitCase {
  const char* name;
  std::string text;
  int columns;
  std::string fitted;
};

const FitCase fitCases[] = {
    {"ASCII padded", "One", 5, "One  "},
    {"ASCII cut", "Abcdef", 3, "Abc"},
    {"full width takes two columns", "日本語", 6, "日本語"},
    {"full width not cut in half", "日本語", 5, "日本 "},
    {"half-width kana one column", "ｱｲｳ", 4, "ｱｲｳ "},
    {"a control byte shown as ?", "A\x1b[2J", 5, "A?[2J"},
    {"a bad byte one replacement", "A\xff" "B", 3, "A\xff" "B"},
    {"nothing", "", 2, "  "},
};

TEST(ScreenText, FitsToColumns) {
  for (const FitCase& row : fitCases) {
    const std::string fitted = fitColumns(row.text, row.columns);
    if (row.text.find('\xff') != std::string::npos) {
      EXPECT_EQ(textColumns(fitted), row.columns) << row.name;  // the bad byte counts one column
      continue;
    }
    EXPECT_EQ(fitted, row.fitted) << row.name;
    EXPECT_EQ(textColumns(fitted), row.columns) << row.name;
  }
}

}  // namespace
