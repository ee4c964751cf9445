// The plan written with -D, planned again with --as-written, on every golden
// list that plans, and on lists with source lines and pins: the same sides,
// the same recording sheet (but for where the plan came from).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> readArgs(const fs::path& path) {
  std::vector<std::string> args;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

// The sides of a data form: from its side A heading on, the headings, the
// track lines and the lines above each track; the totals and notes left out.
std::string sidesOf(const std::string& out) {
  const size_t at = out.find(test::sjis(";A面"));
  if (at == std::string::npos) return "";
  std::istringstream lines(out.substr(at));
  std::string sides;
  for (std::string line; std::getline(lines, line);) {
    const bool heading = line == test::sjis(";A面") || line == test::sjis(";B面") || line == test::sjis(";未収録");
    if (heading || line.rfind(" \"", 0) == 0 || line.rfind(";@", 0) == 0) sides += line + "\n";
  }
  return sides;
}

// The sheet without where the plan came from and without the tracks'
// numbers, which are their lines in the file planned: the plan written lists
// side A, side B, then the unrecorded ones.
std::string withoutOrigin(std::string sheet) {
  for (size_t at = 0; (at = sheet.find("track ", at)) != std::string::npos;) {
    size_t end = at + 6;
    while (end < sheet.size() && (std::isdigit(static_cast<unsigned char>(sheet[end])) != 0)) ++end;
    sheet.replace(at, end - at, "track");
    ++at;
  }
  for (const char* origin : {"the plan as written", "the exact search"}) {
    for (size_t at; (at = sheet.find(origin)) != std::string::npos;) sheet.replace(at, std::string(origin).size(), "ORIGIN");
  }
  for (size_t at; (at = sheet.find("seed ")) != std::string::npos;) {
    size_t end = at + 5;
    while (end < sheet.size() && (std::isdigit(static_cast<unsigned char>(sheet[end])) != 0)) ++end;
    sheet.replace(at, end - at, "ORIGIN");
  }
  return sheet;
}

// Runs `args` with -D, writes its output over the data file, runs it again
// with --as-written (album order's plan as any other: without --keep-order
// and --albums-whole, which plan it); false when the first run plans nothing
// to compare.
bool roundTrip(const fs::path& folder, std::vector<std::string> args, const std::string& name) {
  for (const std::string& arg : args) {
    for (const char* skip : {"--tapes", "--help", "--version", "-?", "--card", "--render", "--sheet"}) {
      if (arg.rfind(skip, 0) == 0) return false;
    }
  }
  test::TempDir temp;
  const fs::path dir = temp.path();
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  std::string dataFile = "CDDATA.TXT";
  for (const std::string& arg : args) {
    if (!arg.empty() && arg[0] != '-' && fs::is_regular_file(folder / arg)) dataFile = arg;
  }
  if (!fs::is_regular_file(dir / dataFile)) return false;
  std::vector<std::string> first = args;
  for (const char* more : {"-D", "--keep-sources", "--sheet", "FIRST.TXT"}) first.emplace_back(more);
  const test::ProcessRun planned = test::runProcess(TAPLAN_EXE, first, dir.string());
  if (planned.code != 0) return false;
  writeFile(dir / dataFile, planned.out);
  std::vector<std::string> again = args;
  std::erase_if(again, [](const std::string& arg) { return arg == "--keep-order" || arg == "--albums-whole"; });
  for (const char* more : {"-D", "--keep-sources", "--as-written", "--sheet", "AGAIN.TXT"}) again.emplace_back(more);
  const test::ProcessRun written = test::runProcess(TAPLAN_EXE, again, dir.string());
  // -N splits by count and only notes a side past the tape's end; planned as
  // written, such a side fails.
  const bool split = std::find(args.begin(), args.end(), "-N") != args.end() && written.code == 1;
  EXPECT_TRUE(written.code == 0 || split) << name << ": " << written.err;
  EXPECT_EQ(sidesOf(written.out), sidesOf(planned.out)) << name << "\n" << test::utf8(planned.out) << "\n"
                                                        << test::utf8(written.out);
  if (!split) {
    EXPECT_EQ(withoutOrigin(readFile(dir / "AGAIN.TXT")), withoutOrigin(readFile(dir / "FIRST.TXT"))) << name;
  }
  return true;
}

TEST(AsWritten, TheGoldenListsPlannedAgainGiveTheSameSides) {
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR)) {
    if (!entry.is_directory() || !fs::exists(entry.path() / "args")) continue;
    compared += roundTrip(entry.path(), readArgs(entry.path() / "args"), entry.path().filename().string()) ? 1 : 0;
  }
  EXPECT_GT(compared, 20);
}

TEST(AsWritten, SourceLinesAndPinsGoRoundWhole) {
  test::TempDir dir;
  dir.write("LIST.TXT",
            "; album 1: The Album\n;@cover art/front.png\n"
            ";@file music/one.flac\n;@title The first track, in full\n\"One\",\"Band\",2:30,\n"
            ";@file music/two.flac\n;@cue 0-15000\n\"Two\",\"Band\",3:20,\n"
            ";@side B\n;@last\n\"Three\",\"Band\",4:00,\n"
            ";@skip\n\"Four\",\"Band\",1:00,\n"
            "\"Five\",\"Band\",3:00,\n");
  struct Row {
    std::vector<std::string> args;
  };
  const Row rows[] = {{{"10", "0", "LIST.TXT"}},
                      {{"10", "0", "LIST.TXT", "--first=5"}},
                      {{"0", "0", "LIST.TXT", "--tape=C-20", "--gap=4"}}};
  for (const Row& row : rows) {
    std::string name;
    for (const std::string& arg : row.args) name += arg + " ";
    ASSERT_TRUE(roundTrip(dir.path(), row.args, name)) << name;
  }
  // The lines are in the plan written.
  const test::ProcessRun planned =
      test::runProcess(TAPLAN_EXE, {"10", "0", "LIST.TXT", "-D", "--keep-sources"}, dir.path());
  // The cover speaks for the whole list, before its sides, the album line
  // leads the first track of its group; both come through a second writing.
  const std::string listLines = ";@cover art/front.png\n" + test::sjis(";A面\n") + ";@album The Album\n";
  EXPECT_NE(planned.out.find(listLines), std::string::npos) << test::utf8(planned.out);
  dir.write("PLAN.TXT", planned.out);
  const test::ProcessRun again =
      test::runProcess(TAPLAN_EXE, {"10", "0", "PLAN.TXT", "-D", "--keep-sources", "--as-written"}, dir.path());
  EXPECT_NE(again.out.find(listLines), std::string::npos) << test::utf8(again.out);
  const test::ProcessRun bare = test::runProcess(TAPLAN_EXE, {"10", "0", "LIST.TXT", "-D"}, dir.path());
  for (const char* line : {";@album", ";@cover", ";@file"})  // the pins only
    EXPECT_EQ(bare.out.find(line), std::string::npos) << line << "\n" << test::utf8(bare.out);
  for (const char* line : {"\n;@file music/one.flac\n;@title The first track, in full\n \"One",
                           "\n;@file music/two.flac\n;@cue 0-15000\n \"Two", "\n;@side B\n;@last\n \"Three",
                           "\n;@skip\n \"Four"}) {
    EXPECT_NE(planned.out.find(line), std::string::npos) << line << "\n" << test::utf8(planned.out);
  }
}

// Albums kept whole, written and planned again with --albums-whole: the
// album lines lead each group, so the same albums give the same sides.
TEST(AsWritten, AlbumsComeThroughTheDataForm) {
  test::TempDir dir;
  dir.write("LIST.TXT", "; album 1: First\n\"a1\",\"x\",4:00,\n\"a2\",\"x\",4:00,\n\"a3\",\"x\",3:00,\n"
                        "; album 2: Second\n\"b1\",\"y\",5:00,\n\"b2\",\"y\",5:30,\n"
                        ";@album Third\n\"c1\",\"z\",2:00,\n\"c2\",\"z\",3:10,\n\"c3\",\"z\",4:20,\n");
  const std::vector<std::string> args = {"5:00", "0", "--tape=C-30", "--exact", "--albums-whole", "-D", "--keep-sources"};
  std::vector<std::string> first = args;
  first.push_back("LIST.TXT");
  const test::ProcessRun planned = test::runProcess(TAPLAN_EXE, first, dir.path());
  ASSERT_EQ(planned.code, 0) << planned.err;
  for (const char* name : {"First", "Second", "Third"})
    EXPECT_NE(planned.out.find(std::string(";@album ") + name + "\n"), std::string::npos) << name;
  dir.write("PLAN.TXT", planned.out);
  std::vector<std::string> again = args;
  again.push_back("PLAN.TXT");
  const test::ProcessRun replanned = test::runProcess(TAPLAN_EXE, again, dir.path());
  ASSERT_EQ(replanned.code, 0) << replanned.err;
  EXPECT_EQ(sidesOf(replanned.out), sidesOf(planned.out)) << test::utf8(planned.out) << "\n"
                                                           << test::utf8(replanned.out);
  EXPECT_EQ(replanned.err.find("no album"), std::string::npos) << replanned.err;
}

TEST(AsWritten, TheSidesAsEditedAndASidePastItsEnd) {
  test::TempDir dir;
  dir.write("PLAN.TXT", test::sjis(";A面\n \"One\",\"x\",5:00,\n \"Two\",\"x\",4:00,\n;B面\n \"Three\",\"x\",6:00,\n"
                                   ";未収録\n \"Four\",\"x\",1:00,\n"));
  dir.write("NONE.TXT", "\"One\",\"x\",5:00,\n");
  struct Row {
    std::vector<std::string> args;
    int code;
    std::string err;  // what standard error holds
  };
  const Row rows[] = {
      {{"0", "9:00", "PLAN.TXT", "--as-written"}, 0, ""},
      {{"0", "8:00", "PLAN.TXT", "--as-written"}, 1, "--as-written: side A takes 9:00, 1:00 past the window's top, 8:00"},
      {{"0", "0", "PLAN.TXT", "--as-written", "--tape=C-16"}, 1,
       "--as-written: side A takes tape time 9:00, 1:00 past the side's capacity of 8:00"},
      {{"0", "9:00", "PLAN.TXT", "--as-written", "-R5", "--exact"}, 0, "--as-written searches nothing: -R, --exact not taken"},
      {{"0", "9:00", "NONE.TXT", "--as-written"}, 99, "no track stands under a heading"},
      {{"0", "9:00", "PLAN.TXT", "--as-written", "--pin=1:A"}, 0, "--pin=1:A is not taken"},
      {{"0", "9:00", "PLAN.TXT", "--as-written", "--tapes"}, 99, "--tapes cannot be given with it"},
  };
  for (const Row& row : rows) {
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, row.args, dir.path());
    EXPECT_EQ(run.code, row.code) << row.args[1] << " " << row.args.back() << ": " << run.err;
    EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    if (row.code == 99) continue;
    const std::string out = test::utf8(run.out);
    const size_t a = out.find("A面\n"), b = out.find("B面\n"), left = out.find("未収録\n");
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && left != std::string::npos) << out;
    EXPECT_NE(out.find("One", a), std::string::npos);
    EXPECT_LT(out.find("Two", a), b) << out;
    EXPECT_GT(out.find("Three", a), b) << out;
    EXPECT_GT(out.find("Four", a), left) << out;
  }
}

}  // namespace
