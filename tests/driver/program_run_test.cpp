#include "driver/program_run.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "support/plans.h"
#include "support/test_support.h"

namespace {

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
