#include "driver/program_run.h"

#include <gtest/gtest.h>

#include "report/console.h"
#include "support/plans.h"
#include "support/test_support.h"

namespace {

using test::listOf;
using test::planOf;

TEST(SetPlanTarget, HalfTheTotalUnlessATargetIsGiven) {
  struct Case {
    std::initializer_list<int32_t> seconds;
    int32_t option, target;
  };
  const Case cases[] = {
      {{1000, 1001}, 0, 1000},   // an odd total loses its half second
      {{1000, 1001}, -5, 1000},  // 0 or less means the default
      {{1000, 1001}, 9000, 9000},
      {{}, 0, 0},
      {{-3}, 0, -1},  // truncated toward zero
      {{INT32_MAX, 2}, 0, (INT32_MIN + 1) / 2},  // the sum wraps in 32 bits
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.targetSeconds = c.option;
    TapePlan plan = planOf(c.seconds);
    setPlanTarget(options, plan);
    EXPECT_EQ(plan.targetSeconds, c.target);
    EXPECT_EQ(options.targetSeconds, c.option);
  }
}

TEST(RunPasses, WithoutPrefixesOnePassReportsItsOutcome) {
  // Side A fits with track 1 (100); side B's two 500 s tracks never fit and
  // total over 100: outcome 2, reported as it is.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  const TapePlan loaded = planOf({100, 500, 500}, 100);
  TapePlan work{};
  EXPECT_EQ(runPasses(s.context, loaded, work), OptOutcome::SideBFailed);
  EXPECT_EQ(work.trackCount, 3);
}

TEST(RunPasses, PrefixesStopAtTheFirstThatFitsBothSides) {
  // Four tracks of 100, window 100..100. Prefix 1 puts its track on side A
  // (outcome 0) but side B is empty, outside the window: go on. Prefix 2: size
  // 2 draws both, slot 1 alone fits side A, the one candidate goes to side B.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  s.options.entryOrderFirst = true;
  const TapePlan loaded = planOf({100, 100, 100, 100}, 100);
  TapePlan work{};
  EXPECT_EQ(runPasses(s.context, loaded, work), OptOutcome::Success);
  EXPECT_EQ(work.trackCount, 2);
  EXPECT_EQ(listOf(work.sideA, work.sideACount), std::vector<int16_t>{1});
  EXPECT_EQ(listOf(work.sideB, work.sideBCount), std::vector<int16_t>{2});
  EXPECT_EQ(work.tracks[2].seconds, 0) << "slots behind the prefix are cleared";
  EXPECT_EQ(work.entryOrder[2], 2) << "their registration positions stay";
  EXPECT_EQ(work.targetSeconds, 100) << "every prefix plans against the whole list's target";
}

TEST(RunPasses, PrefixesThatNeverFitEndWithTheLastPass) {
  // Every prefix fails on side A; each fallback searches the whole loaded list.
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  s.options.entryOrderFirst = true;
  const TapePlan loaded = planOf({500, 500, 500}, 100);
  TapePlan work{};
  EXPECT_EQ(runPasses(s.context, loaded, work), OptOutcome::Failed);
  EXPECT_EQ(work.trackCount, 3);
  EXPECT_EQ(work.sideACount, 3);
}

TEST(RunPasses, EscEndsThePrefixesAtOnce) {
  test::Searcher s;
  s.options.toleranceSeconds = 0;
  s.options.entryOrderFirst = true;
  s.keyboard.typeAt(25, {27});  // in the second prefix's side A search
  const TapePlan loaded = planOf({100, 100, 100, 100}, 100);
  TapePlan work{};
  EXPECT_EQ(runPasses(s.context, loaded, work), OptOutcome::Interrupted);
  EXPECT_EQ(work.trackCount, 2);
}

TEST(RunPasses, LowersSideAStartInTheFirstPrefix) {
  test::Searcher s;
  s.options.entryOrderFirst = true;
  s.options.sideAStart = 5;
  const TapePlan loaded = planOf({100, 100, 100}, 100);
  TapePlan work{};
  runPasses(s.context, loaded, work);
  EXPECT_EQ(s.options.sideAStart, 1);
}

TEST(RunPasses, NoTracksWithPrefixesMakesOnePassOnTheWholePlan) {
  test::Searcher s;
  s.options.entryOrderFirst = true;
  const TapePlan loaded = planOf({}, 300);
  TapePlan work{};
  EXPECT_EQ(runPasses(s.context, loaded, work), OptOutcome::Success);
  EXPECT_EQ(work.trackCount, 0);
  EXPECT_EQ(work.targetSeconds, 300) << "the target lines show the real target";
}

// --- Whole runs in one process -------------------------------------------

test::InProcessRun run(const std::vector<std::string>& args, ScriptedKeyboard* keys = nullptr) {
  RunState state;
  ScriptedKeyboard none;
  return test::runInProcess(args, keys != nullptr ? *keys : none, state);
}

// Data file names are upper-cased, so the runs work inside the directory.
TEST(RunProgram, ExitCodes) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  const std::string fits = "FITS.TXT", sideBFails = "SIDEB.TXT", nothingFits = "NONE.TXT", bad = "BAD.TXT";
  dir.write(fits, "a,x,100,\r\nb,x,100,\r\n");
  dir.write(sideBFails, "a,x,100,\r\nb,x,500,\r\nc,x,500,\r\n");
  dir.write(nothingFits, "a,x,500,\r\nb,x,500,\r\n");
  dir.write(bad, "a,x,1:2:3:4,\r\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string last;  // how the output ends
  };
  const Case cases[] = {
      {{"0", "100", fits}, 0, "\n"},
      {{"0", "100", sideBFails}, 2, test::sjis("B面最適化に失敗しました！\n")},
      {{"0", "100", nothingFits}, 1, test::sjis("最適化に失敗しました！\n")},
      {{"0", "100", nothingFits, "-D"}, 1, test::sjis(";最適化に失敗しました！\n")},
      {{"0", "100", bad}, 100, "\n\n"},
      {{"0", "100", "missing.txt"}, 100, "[MISSING.TXT] file open error!\n"},
      {{"-?"}, 99, "\n"},
  };
  for (const Case& c : cases) {
    const test::InProcessRun o = run(c.args);
    EXPECT_EQ(o.code, c.code) << c.args.back();
    ASSERT_GE(o.output.size(), c.last.size());
    EXPECT_EQ(o.output.substr(o.output.size() - c.last.size()), c.last) << test::utf8(o.output);
  }
}

TEST(RunProgram, EscGivesTheInterruptedReport) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  const std::string file = "DATA.TXT";
  dir.write(file, "a,x,100,\r\nb,x,500,\r\nc,x,500,\r\n");
  ScriptedKeyboard keys;
  keys.typeAt(1, {'q'});  // typed before the start: the flush drops it
  keys.typeAt(3, {27});
  const test::InProcessRun o = run({"0", "100", file}, &keys);
  EXPECT_EQ(o.code, 3);
  EXPECT_NE(o.output.find(test::sjis("A面\n")), std::string::npos);
  EXPECT_EQ(o.output.substr(o.output.size() - 15), test::sjis("中断しました！\n"));
}

TEST(RunProgram, ManyRunsInOneProcessAreIndependent) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  const std::string file = "DATA.TXT";
  dir.write(file, "a,x,100,\r\nb,x,200,\r\nc,x,300,\r\n");
  const test::InProcessRun first = run({"100", "200", file});
  for (int i = 0; i < 3; ++i) {
    const test::InProcessRun again = run({"100", "200", file});
    EXPECT_EQ(again.code, first.code);
    EXPECT_EQ(again.output, first.output);
  }
}

}  // namespace
