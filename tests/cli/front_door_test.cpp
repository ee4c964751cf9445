// The front door, run as a user would: the real executable with its standard
// output full, closed or a pipe; UTF-8 twins of Shift-JIS data; absolute paths;
// --help in the user's language.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test::runProcess;
using test::StdoutTo;

// Each test writes Shift-JIS or UTF-8 track lists into temporary folders, runs the executable
// there and checks exit code, standard output and standard error. One group sends output where
// writing fails, one names the data by absolute path, and one plans the same tracks in both
// encodings and compares the results after conversion. The last feeds a printed plan back in as
// data, so its second run depends on the output of its first.
const std::string exampleTracks = test::sjis(
    "\"夏の終わりのハーモニー\",\"星野みどり\",4:52,1986-07-21\r\n"
    "\"City Lights\",\"Tokyo Sunset Band\",261,1988-03-15\r\n"
    "\"髙橋の①番\",\"ソ表能\",3:33,1990\r\n"
    "\"ｱｲｳｴｵ\",\"カナ\",5:05,1991\r\n");

TEST(WriteErrors, AFailedWriteIsNeverSuccess) {
  test::TempDir dir;
  dir.write("CDDATA.TXT", exampleTracks);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    StdoutTo to;
    std::string err;
  };
  // The second plan would fail by itself, yet 74 must replace its own exit code: lost output
  // outranks the plan's result.
  const Case cases[] = {
      {"a plan to a full disk", {"30", "8:00"}, StdoutTo::DevFull, "taplan: write error: No space left on device\n"},
      {"a failed plan too", {"0", "1"}, StdoutTo::DevFull, "taplan: write error: No space left on device\n"},
      {"the help screen", {"--help"}, StdoutTo::DevFull, "taplan: write error: No space left on device\n"},
      {"standard output closed", {"30", "8:00", "-D"}, StdoutTo::Closed, "taplan: write error: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessRun run = runProcess(TAPLAN_EXE, c.args, dir.path(), c.to);
    EXPECT_EQ(run.code, 74);
    EXPECT_EQ(run.err, c.err);
  }
  // A run that prints nothing to a closed standard output has nothing to report.
  EXPECT_EQ(runProcess(TAPLAN_EXE, {"--bogus"}, dir.path(), StdoutTo::Closed).code, 99);
}

TEST(AbsolutePaths, AreDataFilesNotOptions) {
  test::TempDir data;
  test::TempDir elsewhere;
  const std::string path = data.write("list.txt", exampleTracks);
  // The run starts in an empty folder, so only the absolute path can lead to the data.
  const test::ProcessRun run = runProcess(TAPLAN_EXE, {"60", "0", path}, elsewhere.path());
  EXPECT_EQ(run.code, 0) << run.out;
  // shown as typed: a Linux path is not a DOS name
  EXPECT_NE(run.out.find(test::sjis("ﾃﾞｰﾀﾌｧｲﾙ名=[") + path + "]"), std::string::npos) << run.out;
}

// Random Shift-JIS track lists of the kinds that convert both ways exactly.
std::string randomTracks(std::mt19937& random) {
  // The draws below take random() % 15, which must stay equal to the number of pieces here; a
  // larger modulus would read past the array. In Shift-JIS the second byte of ソ, 表 and 能 is 0x5C,
  // the backslash, which a byte-wise reader could mistake for a character of its own.
  static const char* const pieces[] = {"歌", "夜", "ソ", "表", "能", "ｱ", "ﾃﾞ", "ー", "①", "髙", "A", "b", "7", " ", "Ｑ"};
  std::string text;
  // Zero is a wanted count: the list is then empty, and a twin with a byte order mark holds only
  // those three bytes.
  const int count = std::uniform_int_distribution<int>(0, 30)(random);
  for (int k = 0; k < count; ++k) {
    std::string title, artist;
    for (int n = std::uniform_int_distribution<int>(1, 8)(random); n > 0; --n) title += pieces[random() % 15];
    for (int n = std::uniform_int_distribution<int>(0, 8)(random); n > 0; --n) artist += pieces[random() % 15];
    text += "\"" + title + "\",\"" + artist + "\"," + std::to_string(60 + random() % 400) + ",1990\r\n";
  }
  return test::sjis(text);
}

TEST(Utf8Twins, GiveTheSamePlanAsTheirShiftJisData) {
  std::mt19937 random(2024);
  const std::vector<std::vector<std::string>> optionSets = {
      {"30", "23:00"}, {"10", "12:00", "-T"}, {"60", "0", "-D"}, {"5", "9:00", "-S", "-A2", "-B1", "-R77"},
      {"0", "1005", "-P", "-+"}, {"20", "15:00", "-N", "-A3"}};
  for (int round = 0; round < 12; ++round) {
    const std::string sjisData = randomTracks(random);
    const std::vector<std::string>& args = optionSets[static_cast<size_t>(round) % optionSets.size()];
    SCOPED_TRACE(testing::Message() << "round " << round);
    test::TempDir sjisDir, utf8Dir;
    sjisDir.write("CDDATA.TXT", sjisData);
    utf8Dir.write("CDDATA.TXT", (round % 2 == 0 ? "\xEF\xBB\xBF" : "") + test::utf8(sjisData));
    const test::ProcessRun classic = runProcess(TAPLAN_EXE, args, sjisDir.path());
    const test::ProcessRun twin = runProcess(TAPLAN_EXE, args, utf8Dir.path());
    EXPECT_EQ(twin.code, classic.code);
    EXPECT_EQ(test::sjis(twin.out), classic.out);
    EXPECT_EQ(twin.err, classic.err) << "the twins' notes are the same";
    // A list of no track says so, and nothing else about the data.
    const std::string noTrack = "taplan: no track in CDDATA.TXT: every line was skipped (is it an audio file? "
                                "'taplan-import' makes a list from music)\n";
    std::string err = twin.err;
    if (sjisData.empty() && err.find(noTrack) != std::string::npos) err.erase(err.find(noTrack), noTrack.size());
    EXPECT_EQ(err.find("CDDATA.TXT"), std::string::npos) << "nothing to say about the data";
  }
}

TEST(Utf8Twins, DataFormReadsBack) {
  test::TempDir dir;
  dir.write("LIST.TXT", test::utf8(exampleTracks));
  const test::ProcessRun first = runProcess(TAPLAN_EXE, {"60", "0", "list.txt", "-D"}, dir.path());
  ASSERT_EQ(first.code, 0);
  dir.write("PLAN.TXT", first.out);
  const test::ProcessRun back = runProcess(TAPLAN_EXE, {"60", "0", "plan.txt", "-N"}, dir.path());
  EXPECT_EQ(back.code, 0);
  EXPECT_EQ(back.err.find("PLAN.TXT"), std::string::npos) << "the plan reads back without a message";
  // Every track comes back with its title, artist and time, in report order.
  for (const char* title : {"夏の終わりのハーモニー", "City Lights", "髙橋の①番", "ｱｲｳｴｵ"}) {
    EXPECT_NE(back.out.find(title), std::string::npos) << title;
  }
  // 4:52 + 261 s + 3:33 + 5:05 is 292 + 261 + 213 + 305 = 1071 s, or 17:51, so a track lost or a
  // time misread on the way back changes it.
  EXPECT_NE(back.out.find("   17:51"), std::string::npos) << "the total of all four tracks";
}

// A data file of no track (empty, every line faulty, music or a PDF given by
// mistake) says so; standard output and the exit code are those of any empty
// list, and no card, sheet or side files are made of it.
TEST(GarbageIn, AListOfNoTrackSaysSoAndMakesNothing) {
  const test::TempDir dir;
  dir.write("OK.TXT", "a,x,3:00,\r\nb,y,2:00,\r\n");
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && sox -n -r 44100 -c 2 -b 16 song.flac synth 3 sine 440 && "
                          "sox -n -r 44100 -c 2 -b 16 song.wav synth 2 sine 660"));
  // A PDF of our own making, where the card can be drawn.
  const bool pdf = runProcess(TAPLAN_EXE, {"10", "3:00", "OK.TXT", "--card=card.pdf"}, dir.path()).code == 0;
  dir.write("EMPTY.TXT", "");
  dir.write("FAULTY.TXT", "; my list\r\nno commas here\r\nnor,here\r\n");
  struct Row {
    const char* file;
    std::vector<std::string> more;
  };
  const std::vector<std::string> outputs = {"--card=out.pdf", "--sheet=out.csv", "--render=sides"};
  std::vector<Row> rows = {{"EMPTY.TXT", {}}, {"FAULTY.TXT", {}}, {"song.flac", {}}, {"song.wav", {}},
                           {"EMPTY.TXT", {"--tapes"}}, {"FAULTY.TXT", {"--keep-order"}}};
  if (pdf) rows.push_back({"card.pdf", {}});
  for (const Row& row : rows) {
    std::vector<std::string> args = {"10", "25:00", row.file};
    args.insert(args.end(), row.more.begin(), row.more.end());
    std::vector<std::string> asking = args;
    asking.insert(asking.end(), outputs.begin(), outputs.end());
    const test::ProcessRun plain = runProcess(TAPLAN_EXE, args, dir.path());
    const test::ProcessRun run = runProcess(TAPLAN_EXE, asking, dir.path());
    std::string shown = row.file;
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string name = std::string(row.file) + (row.more.empty() ? "" : " " + row.more[0]);
    // Music's bytes (dithered: they differ from run to run) may stop the
    // reading at a line that looks like a track; then the run ends there.
    const std::string why = plain.code == 100 ? "the reading stopped at a line of bytes that are no text"
                                              : "every line was skipped";
    EXPECT_NE(plain.err.find("taplan: no track in " + shown + ": " + why +
                             " (is it an audio file? 'taplan-import' makes a list from music)\n"),
              std::string::npos)
        << name << ": " << plain.err;
    EXPECT_EQ(run.code, plain.code) << name;
    EXPECT_EQ(run.out.substr(run.out.find('\n')), plain.out.substr(plain.out.find('\n'))) << name;
    for (const char* made : {"card", "sheet", "side files"}) {
      if (plain.code == 100) break;
      EXPECT_NE(run.err.find("taplan: no " + std::string(made) + " written: the data file holds no track\n"),
                std::string::npos)
          << name << ": " << run.err;
    }
    for (const char* file : {"out.pdf", "out.csv", "sides"}) {
      EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + file)) << name << ": " << file << " made";
    }
  }
}

}  // namespace

namespace {

// --help through a pager shows text in the user's UTF-8 language; -? keeps
// the DOS screen's bytes, and so does --help in the C locale (the golden
// case long-help) or with --output-encoding. The language's locale is made
// with localedef in a temporary folder.
TEST(HelpScreen, InTheUsersLanguageWhenItIsUtf8) {
  test::TempDir dir;
  const std::string locales = dir.path() + "/locales";
  const std::string make = "mkdir -p '" + locales + "' && localedef -i en_US -f UTF-8 '" + locales +
                           "/en_US.UTF-8' >/dev/null 2>&1";
  const int made = std::system(make.c_str());
  if (made != 0) GTEST_SKIP() << "localedef cannot make en_US.UTF-8 here";
  const std::string title = "ＣＤ録音時間計算";
  const struct {
    const char* locale;
    std::vector<std::string> args;
    bool utf8;
  } cases[] = {
      {"en_US.UTF-8", {"--help"}, true},
      {"en_US.UTF-8", {"-?"}, false},
      {"en_US.UTF-8", {"--help", "--output-encoding=cp932"}, false},
      {"C.UTF-8", {"--help"}, false},
      {"C", {"--help", "--output-encoding=utf-8"}, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"LOCPATH=" + locales, std::string("LC_ALL=") + c.locale, TAPLAN_EXE};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::ProcessRun run = runProcess("/usr/bin/env", args, dir.path());
    const std::string name = std::string(c.locale) + " " + c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_NE(run.out.find(c.utf8 ? title : test::sjis(title)), std::string::npos) << name;
    EXPECT_EQ(run.out.find(c.utf8 ? test::sjis(title) : title), std::string::npos) << name;
  }
}

}  // namespace

namespace {

// The notes' language: --lang, else TAPLAN_LANG, else the messages locale;
// standard output changes only with --lang=en or TAPLAN_LANG=en. The run is
// the golden case note-swapped-tolerance (its note is "the tolerance ... is
// not smaller than the target").
TEST(Languages, NotesFollowTheOptionTheVariableAndTheLocale) {
  test::TempDir dir;
  dir.write("list.txt", "Morning,Trio,4:00,\nNoon,Trio,4:10,\n");
  const std::string english = "the tolerance 8:00 is not smaller", japanese = "有効秒差 8:00 が目標";
  const struct {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> options;
    bool japaneseNotes;
    bool englishOutput;
  } rows[] = {
      {"C locale", {}, {}, false, false},
      // LC_CTYPE=C.UTF-8: the notes' encoding, whichever locales this system has.
      {"LANG=ja_JP.UTF-8", {"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=ja_JP.UTF-8"}, {}, true, false},
      {"LC_MESSAGES=ja_JP.UTF-8", {"LC_ALL=", "LC_CTYPE=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"}, {},
       true, false},
      {"LANGUAGE=ja before LANG=en", {"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANGUAGE=ja", "LANG=en_US.UTF-8"}, {}, true,
       false},
      {"LANGUAGE=ja in C", {"LANGUAGE=ja"}, {}, false, false},
      {"--lang=ja", {}, {"--lang=ja"}, true, false},
      {"--lang=en in Japanese", {"LC_ALL=ja_JP.UTF-8"}, {"--lang=en"}, false, true},
      {"TAPLAN_LANG=ja", {"TAPLAN_LANG=ja"}, {}, true, false},
      {"TAPLAN_LANG=en", {"TAPLAN_LANG=en", "LC_ALL=ja_JP.UTF-8"}, {}, false, true},
      {"--lang wins over TAPLAN_LANG", {"TAPLAN_LANG=en"}, {"--lang=ja"}, true, false},
      // Under a locale that is not UTF-8 the notes are code page 932, as their data.
      {"--lang=ja in C", {"LC_ALL=C"}, {"--lang=ja"}, true, false},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"8:00", "30", "list.txt"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path(), test::StdoutTo::Pipe, row.environment);
    const bool utf8 = row.environment.empty() || row.environment.back() != "LC_ALL=C";
    const std::string note = !row.japaneseNotes ? english : utf8 ? japanese : test::sjis(japanese);
    EXPECT_NE(run.err.find(note), std::string::npos) << row.name << ": " << run.err;
    EXPECT_NE(run.out.find(row.englishOutput ? "Data file=[LIST.TXT]" : test::sjis("ﾃﾞｰﾀﾌｧｲﾙ名=[LIST.TXT]")),
              std::string::npos)
        << row.name;
  }
}

// A count's note in its plural form: the English for one and for more, the
// one Japanese form for both; the sheet's plan line alike.
TEST(Languages, CountsTakeTheirPluralForm) {
  test::TempDir dir;
  dir.write("four.txt", "A,T,4:00,\nB,T,4:00,\nC,T,4:00,\nD,T,4:00,\n");
  const struct {
    const char* side;
    const char* language;
    const char* note;
    const char* sheet;  // its plan line
  } rows[] = {
      {"9:00", "en", "taplan: 1 tape; at least 1 is needed\n", "Plan: 1 tape; at least 1 is needed\n"},
      {"4:30", "en", "taplan: 2 tapes; at least 2 are needed\n", "Plan: 2 tapes; at least 2 are needed\n"},
      {"9:00", "ja", "taplan: テープ 1 本。少なくとも 1 本が必要です\n", "計画: テープ 1 本。少なくとも 1 本が必要です\n"},
      {"4:30", "ja", "taplan: テープ 2 本。少なくとも 2 本が必要です\n", "計画: テープ 2 本。少なくとも 2 本が必要です\n"},
  };
  for (const auto& row : rows) {
    const test::ProcessRun run = test::runProcess(
        TAPLAN_EXE, {"0", "0", "four.txt", "--tapes", std::string("--side=") + row.side, std::string("--lang=") + row.language,
                     "--sheet", "s.txt"},
        dir.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find(row.note), std::string::npos) << row.side << " " << row.language << ": " << run.err;
    EXPECT_NE(test::readFile(dir.path() + "/s.txt").find(row.sheet), std::string::npos) << row.side << " " << row.language;
    // The sides below the window's lower end, each a piece of the note in its language.
    const std::string sideB = std::string(row.language) == "en" ? "tape 1 side B (" : "テープ 1 の B面 (";
    EXPECT_NE(run.err.find(sideB + (std::string(row.side) == "9:00" ? "8:00)" : "4:00)")), std::string::npos) << run.err;
  }
}

// A value --lang does not know is refused as any bad value is; a
// TAPLAN_LANG it does not know is noted and the run goes on in the default.
TEST(Languages, UnknownLanguagesAreRefusedOrNoted) {
  test::TempDir dir;
  dir.write("list.txt", "Morning,Trio,4:00,\n");
  const test::ProcessRun refused = test::runProcess(TAPLAN_EXE, {"--lang=de", "0", "4:00", "list.txt"}, dir.path());
  EXPECT_EQ(refused.code, 99);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("invalid value 'de' for '--lang'"), std::string::npos) << refused.err;
  const test::ProcessRun noted =
      test::runProcess(TAPLAN_EXE, {"0", "4:00", "list.txt"}, dir.path(), test::StdoutTo::Pipe, {"TAPLAN_LANG=fr"});
  EXPECT_EQ(noted.code, 0);
  EXPECT_NE(noted.err.find("TAPLAN_LANG is neither en nor ja"), std::string::npos) << noted.err;
  EXPECT_NE(noted.out.find(test::sjis("ﾃﾞｰﾀﾌｧｲﾙ名")), std::string::npos);
}

}  // namespace

namespace {

// Start-up stays as it was: the catalogue is read only when a Japanese note is
// printed, never for a run that prints none, nor for English notes.
TEST(Languages, TheCatalogueIsReadOnlyForAJapaneseNote) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
  test::TempDir dir;
  dir.write("list.txt", "Morning,Trio,4:00,\nNoon,Trio,4:10,\n");
  const struct {
    const char* name;
    const char* settings;
    const char* args;
    bool read;
  } rows[] = {
      {"a plain run", "LC_ALL=ja_JP.UTF-8", "30 4:05 list.txt", false},
      {"an English note", "LC_ALL=C.UTF-8", "8:00 30 list.txt", false},
      {"a Japanese note", "LC_ALL=ja_JP.UTF-8", "8:00 30 list.txt", true},
  };
  for (const auto& row : rows) {
    const std::string trace = dir.path() + "/trace.txt";
    const std::string command = "cd '" + dir.path() + "' && env " + row.settings +
                                " strace -f -e trace=open,openat -o '" + trace + "' '" + TAPLAN_EXE + "' " + row.args +
                                " >/dev/null 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1) << row.name;
    std::ifstream in(trace);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << row.name << ": strace wrote nothing";
    EXPECT_EQ(text.str().find("taplan.mo") != std::string::npos, row.read) << row.name;
  }
}

}  // namespace
