/*
 * Checks the complete result report: the sections for side A, side B and the unrecorded tracks,
 * the balance line behind side B, the entry order failure line and the stop on a failed check. The
 * helper report() puts hand-made lists into a fixed plan of six tracks, runs arrangeResult on it
 * and then prints the arranged plan. The text tested therefore reflects the sorting and a possible
 * exchange of the sides, not just the lists as given.
 */
#include "report/result_report.h"

#include <gtest/gtest.h>

#include "support/plans.h"
#include "support/test_support.h"

namespace {

using test::sjis;

std::string blanks(size_t n) { return std::string(n, ' '); }

// Track numbers counted from 1, in the planner's order; arrangeResult sorts them before printing.
struct Lists {
  std::vector<int16_t> a, b, left;
};

// Tracks of 100, 50, 60, 40, 200 and 95 seconds, target 100, tolerance 10.
std::string report(const Lists& lists, RunOptions options, OptOutcome outcome = OptOutcome::Success,
                   bool* ok = nullptr, bool dataForm = false) {
  const TapePlan loaded = test::planOf({100, 50, 60, 40, 200, 95}, 100);
  TapePlan work = loaded;
  test::setLists(work, lists.a, lists.b, lists.left);
  // A tolerance of 0 counts as not given, so no case here can test a zero tolerance.
  if (options.toleranceSeconds == 0) options.toleranceSeconds = 10;
  test::Capture out;
  out.options = options;
  out.useDataForm(dataForm);
  const ArrangedPlan arranged = arrangeResult(out.options, loaded, work, outcome, {});
  const bool printed = printResultReport(out.console, out.options, arranged);
  if (ok != nullptr) *ok = printed;
  return out.text();
}

std::string balance(const char* label, const char* time) {
  return blanks(50) + sjis(label) + " " + time + "\n";
}

// With target 100 and tolerance 10 the window is 90 to 110 seconds. Tracks 2 and 4 make exactly
// 90, so no line appears; track 2 alone leaves 100 - 50 = 0:50. With -N the line shows the
// difference of the sides instead, here 110 - 100 = 0:10. Track 6 with 95 seconds stays without a
// line under -+ although it is below the target. Apart from the equal sides, each case has track 1
// on side A, so the sides are not exchanged.
TEST(ResultReport, BalanceLine) {
  RunOptions noOptimize;
  noOptimize.noOptimize = true;
  RunOptions plusOnly;
  plusOnly.plusOnly = true;
  struct Case {
    const char* name;
    Lists lists;
    RunOptions options;
    std::string line;  // "" for none
  };
  const Case cases[] = {
      {"-N shows the difference", {{1}, {2, 3}, {4, 5, 6}}, noOptimize, balance("ABの差", "    0:10")},
      {"-N with equal sides", {{3, 4}, {1}, {2, 5, 6}}, noOptimize, balance("ABの差", "    0:00")},
      {"side B on the lower bound", {{1}, {2, 4}, {3, 5, 6}}, {}, ""},
      {"side B below the window", {{1}, {2}, {3, 4, 5, 6}}, {}, balance("のこり", "    0:50")},
      {"side B above the window", {{1}, {5}, {2, 3, 4, 6}}, {}, ""},
      {"empty side B", {{1}, {}, {2, 3, 4, 5, 6}}, {}, balance("のこり", "    1:40")},
      {"-+ does not narrow the balance window", {{1}, {6}, {2, 3, 4, 5}}, plusOnly, ""},
  };
  for (const Case& c : cases) {
    const std::string text = report(c.lists, c.options);
    const std::string bTotal = sjis("総時間");
    // The balance line stands right behind side B's total line.
    const size_t sideB = text.find(sjis("B面\n"));
    ASSERT_NE(sideB, std::string::npos) << c.name;
    // Searching from side B's heading skips side A's total; + 1 steps over the line end to the
    // start of the next line.
    const size_t totalEnd = text.find('\n', text.find(bTotal, sideB)) + 1;
    // One character more than the expected line is taken. It must be the line end of the blank
    // line closing the section, so an expected "" proves that no balance line was printed.
    const std::string behind = text.substr(totalEnd, c.line.size() + 1);
    EXPECT_EQ(behind, c.line + "\n") << c.name << "\n" << test::utf8(text);
  }
}

// With -T the line appears when a recorded track was registered later than the first unrecorded
// one, as with 3 on side B while 2 is left over. It needs tracks on both sides: 1 and 3 on side A
// with an empty side B print nothing.
TEST(ResultReport, EntryOrderFailureLine) {
  RunOptions entryOrder;
  entryOrder.entryOrderFirst = true;
  struct Case {
    const char* name;
    Lists lists;
    RunOptions options;
    bool shown;
  };
  const Case cases[] = {
      {"kept to entry order", {{1}, {2}, {3, 4, 5, 6}}, entryOrder, false},
      {"side B reaches past the first unrecorded", {{1}, {3}, {2, 4, 5, 6}}, entryOrder, true},
      {"side A reaches past it", {{1, 4}, {2}, {3, 5, 6}}, entryOrder, true},
      {"only with -T", {{1}, {3}, {2, 4, 5, 6}}, {}, false},
      {"no unrecorded tracks", {{1, 2, 3}, {4, 5, 6}, {}}, entryOrder, false},
      {"an empty side", {{1, 3}, {}, {2, 4, 5, 6}}, entryOrder, false},
  };
  const std::string line = sjis("登録順優先に失敗しました！\n") + "\n";
  for (const Case& c : cases) {
    // All cases share one outcome, so only the lists and the options decide whether the line is
    // shown.
    const std::string text = report(c.lists, c.options, OptOutcome::SideBFailed);
    // The length is compared first because the unsigned subtraction would wrap for a text shorter
    // than the line.
    const bool atEnd = text.size() >= line.size() && text.compare(text.size() - line.size(), line.size(), line) == 0;
    EXPECT_EQ(atEnd, c.shown) << c.name << "\n" << test::utf8(text);
  }
}

TEST(ResultReport, ListingFormWithEntryNumbers) {
  // The optimiser's side B holds the earlier-registered track 1, so the sides
  // are exchanged: side A is tracks 1 and 3.
  const std::string text = report({{2}, {3, 1}, {4, 5, 6}}, {});
  const std::string caption = sjis("   タイトル") + blanks(18) + " " + sjis("アーチスト") + blanks(16) + " " +
                              blanks(4) + sjis("時間") + " " + blanks(2) + sjis("時間計") + "\n" +
                              std::string(74, '-') + "\n";
  const std::string expected =
      caption + sjis("A面\n") +
      " 1 T1" + blanks(24) + " " + blanks(26) + " " + "    1:40" + " " + "    1:40" + "   1\n" +
      " 2 T3" + blanks(24) + " " + blanks(26) + " " + "    1:00" + " " + "    2:40" + "   3\n" +
      balance("総時間", "    2:40") + "\n" +
      sjis("B面\n") +
      " 1 T2" + blanks(24) + " " + blanks(26) + " " + "    0:50" + " " + "    0:50" + "   2\n" +
      balance("総時間", "    0:50") + balance("のこり", "    0:50") + "\n" +
      sjis("未収録\n") +
      " 1 T4" + blanks(24) + " " + blanks(26) + " " + "    0:40" + " " + "    0:40" + "   4\n" +
      " 2 T5" + blanks(24) + " " + blanks(26) + " " + "    3:20" + " " + "    4:00" + "   5\n" +
      " 3 T6" + blanks(24) + " " + blanks(26) + " " + "    1:35" + " " + "    5:35" + "   6\n" +
      balance("総時間", "    5:35") + "\n";
  EXPECT_EQ(text, expected) << test::utf8(text);
}

// Track lines begin with a blank where the caption, headings and totals have their ';', so the
// columns line up and only the tracks remain data when the report is read back. Side B makes 60 +
// 40 = 100 seconds, on target, so there is no balance line.
TEST(ResultReport, DataFormTrackLinesArePlainData) {
  const std::string text = report({{1, 2}, {3, 4}, {5, 6}}, {}, OptOutcome::Success, nullptr, true);
  const std::string rule = std::string(77, '-');
  const std::string expected =
      sjis(";\"タイトル") + blanks(18) + sjis("\",\"アーチスト") + blanks(16) + sjis("\",時間") + blanks(4) +
      sjis(",発売日") + blanks(4) + "\n;" + rule + "\n" + sjis(";A面\n") +
      " \"T1" + blanks(24) + "\",\"" + blanks(26) + "\",    1:40," + blanks(10) + "\n" +
      " \"T2" + blanks(24) + "\",\"" + blanks(26) + "\",    0:50," + blanks(10) + "\n" +
      ";" + blanks(51) + sjis("総時間") + "     2:30\n\n" + sjis(";B面\n") +
      " \"T3" + blanks(24) + "\",\"" + blanks(26) + "\",    1:00," + blanks(10) + "\n" +
      " \"T4" + blanks(24) + "\",\"" + blanks(26) + "\",    0:40," + blanks(10) + "\n" +
      ";" + blanks(51) + sjis("総時間") + "     1:40\n\n" + sjis(";未収録\n") +
      " \"T5" + blanks(24) + "\",\"" + blanks(26) + "\",    3:20," + blanks(10) + "\n" +
      " \"T6" + blanks(24) + "\",\"" + blanks(26) + "\",    1:35," + blanks(10) + "\n" +
      ";" + blanks(51) + sjis("総時間") + "     4:55\n\n";
  EXPECT_EQ(text, expected) << test::utf8(text);
}

TEST(ResultReport, FailedCheckStopsAfterTheHeader) {
  // Starts as true so that the false checked below must come from printResultReport.
  bool ok = true;
  const std::string text = report({{1}, {1}, {2, 3, 4, 5, 6}}, {}, OptOutcome::Success, &ok);
  EXPECT_FALSE(ok);
  // Comparing everything from the rule to the end of the text shows that no section or total
  // follows the error line.
  EXPECT_EQ(text.substr(text.find(std::string(74, '-'))), std::string(74, '-') + "\nProgram error!(code=5)\n");
}

}  // namespace
