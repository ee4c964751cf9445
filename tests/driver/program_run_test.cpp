/*
 * Runs the whole program inside the test process and checks what a user would see: the exit code,
 * the printed bytes and the notes. Most tests write small data files into a temporary directory,
 * enter it, and hand an argument list to run(), which supplies a new RunState and, unless given
 * one, a keyboard with no keys. One test instead calls runProgram itself with its own Keyboard, to
 * learn when the keyboard is released, and another feeds a printed plan back through readDataFile.
 * Japanese messages are compared as Shift-JIS bytes.
 */
#include "driver/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console.h"
#include "tracklist/data_file_reader.h"
#include "support/plans.h"
#include "support/test_support.h"

namespace {

// --- Whole runs in one process -------------------------------------------

test::InProcessRun run(const std::vector<std::string>& args, ScriptedKeyboard* keys = nullptr) {
  // The state is new on each call, so nothing can pass from one run to the next through it. The
  // tests that compare two runs depend on that.
  RunState state;
  ScriptedKeyboard none;
  return test::runInProcess(args, keys != nullptr ? *keys : none, state);
}

// Data file names are upper-cased, so the runs work inside the directory.
TEST(RunProgram, ExitCodes) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  const std::string fits = "FITS.TXT", sideBFails = "SIDEB.TXT", nothingFits = "NONE.TXT", bad = "BAD.TXT";
  // With a target of 100 seconds, FITS.TXT fills both sides with one track each. SIDEB.TXT fills
  // side A with "a", but neither 500-second track fits side B (code 2). NONE.TXT has nothing short
  // enough even for side A (code 1). In BAD.TXT the time has three colons, which stops the run at
  // the data file (code 100).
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
    // This must stop the test when the output is too short: the subtraction below is unsigned and
    // would wrap, and substr would then throw.
    ASSERT_GE(o.output.size(), c.last.size());
    EXPECT_EQ(o.output.substr(o.output.size() - c.last.size()), c.last) << test::utf8(o.output);
  }
}

TEST(RunProgram, EscGivesTheInterruptedReport) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  const std::string file = "DATA.TXT";
  // These are the lengths of SIDEB.TXT above, which ends with code 2 when no key is typed. Here
  // Esc arrives while side B is still being tried, so the code becomes 3.
  dir.write(file, "a,x,100,\r\nb,x,500,\r\nc,x,500,\r\n");
  ScriptedKeyboard keys;
  keys.typeAt(1, {'q'});  // typed before the start: the flush drops it
  // 27 is Esc, typed at the third poll, so it comes after the flush that drops the 'q'.
  keys.typeAt(3, {27});
  const test::InProcessRun o = run({"0", "100", file}, &keys);
  EXPECT_EQ(o.code, 3);
  // Side A was already found, so it is still listed although the run was broken off.
  EXPECT_NE(o.output.find(test::sjis("A面\n")), std::string::npos);
  // The message is seven double-byte characters and a line end in Shift-JIS: 7 * 2 + 1 = 15 bytes.
  EXPECT_EQ(o.output.substr(o.output.size() - 15), test::sjis("中断しました！\n"));
}

TEST(RunProgram, TheDataFileIsFoundByTheNameAsTyped) {
  // The name is shown upper-cased, but the file opened is the one typed.
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  std::filesystem::create_directory("jポップ");
  // The two names differ only in case and are shown alike, so only the track title tells which
  // file was opened. The test needs a file system that keeps such names apart.
  dir.write("mylist.txt", "typed,x,100,\r\n");
  dir.write("MyList.txt", "other,x,100,\r\n");
  dir.write("jポップ/list.txt", "pop,x,100,\r\n");
  struct Case {
    const char* typed;
    const char* track;
    std::string shown;
  };
  const Case cases[] = {
      {"mylist.txt", "typed", "[MYLIST.TXT]"},
      {"MyList.txt", "other", "[MYLIST.TXT]"},
      {"jポップ/list.txt", "pop", ""},  // shown as the locale decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const test::InProcessRun o = run({"0", "100", c.typed});
    // One track of 100 seconds fills side A, and having nothing left for side B still counts as
    // success.
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.output.find(std::string(" 1 ") + c.track), std::string::npos) << o.output;
    if (!c.shown.empty()) {
      EXPECT_NE(o.output.find(c.shown), std::string::npos);
    }
  }
}

TEST(RunProgram, TheKeyboardIsGivenBackBeforeTheReport) {
  // The terminal must be usable while the report prints (a long listing, a
  // slow pipe), not only once the program ends.
  class Watch final : public Keyboard {
   public:
    explicit Watch(const std::string& printed) : printed_(printed) {}
    bool keyWaiting() override { return false; }
    int readKey() override { return 0; }
    void keepKey(int) override {}
    // Notes how much had been printed at the moment of release. A later release would overwrite
    // the figure, which is why the test also expects exactly one.
    void release() override {
      ++releases;
      printedBefore = printed_.size();
    }
    int releases = 0;
    size_t printedBefore = 0;

   private:
    // A reference, not a copy, so that release() sees the text as it has grown by then. The sink
    // must outlive the keyboard and is declared before it.
    const std::string& printed_;
  };
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  dir.write("DATA.TXT", "a,x,100,\r\nb,x,100,\r\n");
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  Watch keys(sink.text);
  RunState state;
  const char* argv[] = {"taplan", "0", "100", "DATA.TXT"};
  EXPECT_EQ(runProgram(4, argv, state, console, keys), 0);
  EXPECT_EQ(keys.releases, 1);
  // Up to the release only the echoed command line and the data file's name may have been printed.
  EXPECT_EQ(sink.text.substr(0, keys.printedBefore), test::sjis("taplan 0 100 DATA.TXT\n\nﾃﾞｰﾀﾌｧｲﾙ名=[DATA.TXT]\n\n"));
  EXPECT_GT(sink.text.size(), keys.printedBefore) << "the listings and the report come after";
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

namespace {

TEST(RunProgram, DataFormReadsBackWhateverTheArgumentsHold) {
  // An argument may hold a line end, or make the echo longer than the
  // reader's 127-byte piece; either way only the plan's tracks read back.
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  // Two of the argument sets name no data file, so this one is read by its default name.
  dir.write("CDDATA.TXT", "a,x,100,\r\nb,x,100,\r\n");
  // The first set would put a track-like line after the line end. In the second the echo passes
  // 127 bytes inside the z's, so the next piece would start with z's and go on as artist and time.
  // The third is long but has no commas, and would show up as an invalid line.
  const std::vector<std::vector<std::string>> argumentSets = {
      {"0", "100\nInjected,Track,9:59,x", "-D"},
      {"0", "100", "CDDATA.TXT", std::string(200, 'z') + ",Track,9:59,x", "-D"},
      {"0", "100", "-D", "-R" + std::string(300, '1')},
  };
  for (const std::vector<std::string>& args : argumentSets) {
    SCOPED_TRACE(args[1].substr(0, 20) + " ... " + args.back().substr(0, 20));
    const test::InProcessRun first = run(args);
    ASSERT_EQ(first.code, 0) << first.output;
    dir.write("PLAN.TXT", first.output);
    test::Capture back;
    TapePlan plan{};
    EXPECT_TRUE(readDataFile(back.console, "PLAN.TXT", plan));
    EXPECT_EQ(back.text(), "") << "no line reads as an invalid one";
    EXPECT_EQ(plan.trackCount, 2) << "and no comment as a track";
  }
}

// One reader for one tape and for several: every note about the data file is
// the same with --tapes as without.
TEST(RunProgram, SeveralTapesSayWhatOneTapeSaysAboutTheFile) {
  struct Row {
    const char* name;
    std::string bytes;  // no file when empty
    std::string note;   // one of the notes, behind "taplan: LIST.TXT"
    int code;           // of a run that stops at the data file, else -1
  };
  // A valid first line puts the line under test second, so the ":2:" in a note also checks the
  // line count.
  const std::string ok = "a,x,3:00,\r\n";
  // Two rows depend on exact bytes. The NUL row passes its length, 14, because a string built from
  // the bare literal would end at the NUL. In the UTF-8 row the first line takes 13 bytes and
  // "Caf" takes offsets 13 to 15, so the stray byte is at 16, counted from the start of the file.
  const Row rows[] = {
      {"no such file", "", ": cannot open: No such file or directory", 100},
      {"not a track line", ok + "just text\r\n" + ok, ":2: not a track line: a track is title,artist,time", -1},
      {"blanks outside quotes", "City Lights,x,3:00,\r\n",
       ":1: blanks outside quotes are removed: the title 'City Lights' reads as 'CityLights'", -1},
      {"a title over its limit", ok + std::string(27, 't') + ",x,1,\r\n", ":2: the title '", 100},
      {"three colons", "a,x,1:2:3:4,\r\n", ":1: time '1:2:3:4' has three colons or more", 100},
      {"a time past 32 bits", ok + "b,x,999999::,\r\n", ":2: time '999999::' is past 32 bits", -1},
      {"bytes the time rules do not read", ok + "b,x,3.00,\r\n", ":2: time '3.00' has bytes the time rules", -1},
      {"a negative time", ok + "b,x,-5,\r\n", ":2: negative time '-5' (-5 seconds)", -1},
      {"a lone CR", "a,x,3:00,\rb,x,2:00,\r\n", ":1: a lone CR", -1},
      {"a long line", ok + "b,x,2:00," + std::string(130, ' ') + "\r\n", ":2: longer than 127 bytes", -1},
      {"a NUL byte", std::string("a,x,3:00,\0zz\r\n", 14), ":1: a NUL byte", -1},
      {"a stray byte in UTF-8", "\xE5\xA4\x8F,x,3:00,\r\nCaf\xE9,y,2:00,\r\n\xE6\x9C\x88,z,1:00,\r\n",
       ":2: byte offset 16 is not UTF-8", -1},
      {"no Shift-JIS form", "\"Mot\xC3\xB6rhead\",x,3:00,\r\n", ":1: 'Mot", -1},
  };
  for (const Row& row : rows) {
    test::TempDir dir;
    const test::WorkingDirectory inside(dir.path());
    if (!row.bytes.empty()) dir.write("LIST.TXT", row.bytes);
    const test::InProcessRun one = run({"--tape=C-46", "LIST.TXT"});
    const test::InProcessRun several = run({"--tape=C-46", "LIST.TXT", "--tapes"});
    // The notes about the file, each "taplan: LIST.TXT...".
    const auto fileNotes = [](const std::string& notes) {
      std::string kept;
      for (size_t at = 0; at < notes.size();) {
        // A last line with no line end gives npos, which min turns into the text's size; "at" then
        // passes the end and the loop stops.
        const size_t end = std::min(notes.find('\n', at), notes.size());
        const std::string line = notes.substr(at, end - at);
        if (line.starts_with("taplan: LIST.TXT")) kept += line + "\n";
        at = end + 1;
      }
      return kept;
    };
    EXPECT_NE(fileNotes(one.notes).find("taplan: LIST.TXT" + row.note), std::string::npos) << row.name << ": " << one.notes;
    EXPECT_EQ(fileNotes(several.notes), fileNotes(one.notes)) << row.name << ": " << several.notes;
    // Rows with -1 go on to planning, so their exit code depends on the plan and is not checked.
    if (row.code >= 0) {
      EXPECT_EQ(one.code, row.code) << row.name;
      EXPECT_EQ(several.code, row.code) << row.name;
    }
  }
}

}  // namespace
