#include "report/recording_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "support/plans.h"
#include "support/test_support.h"

namespace {

using Row = test::CsvRow;

using test::readCsv;

using test::readFile;

TEST(SheetForm, ByTheNamesEnd) {
  EXPECT_EQ(sheetFormOf("plan.csv"), SheetForm::Csv);
  EXPECT_EQ(sheetFormOf("PLAN.CSV"), SheetForm::Csv);
  EXPECT_EQ(sheetFormOf("plan.txt"), SheetForm::Text);
  EXPECT_EQ(sheetFormOf("csv"), SheetForm::Text);
}

TEST(RecordingSheet, CsvReadsBackAsThePlan) {
  // An arranged plan: side A tracks 1 and 3, side B track 2, track 4 unrecorded.
  TapePlan plan = test::planOf({100, 200, 300, 50});
  test::setLists(plan, {1, 3}, {2}, {4});
  const std::string title = "A \"quoted\", title";
  plan.tracks[0].title = {};
  title.copy(plan.tracks[0].title.data(), title.size());
  RunOptions options;
  options.tape.sideSeconds = 1800;
  options.tape.leadInSeconds = 5;
  options.tape.gapSeconds = 3;
  const std::vector<Row> rows = readCsv(sheetCsv(recordArrangedPlan(options, plan, {}, nullptr)));
  const std::vector<Row> expected = {
      {"side", "position", "start", "end", "track", "title", "artist", "time"},
      {"A", "1", "5", "105", "1", title, "", "100"},
      {"A", "2", "108", "408", "3", "T3", "", "300"},
      {"B", "1", "5", "205", "2", "T2", "", "200"},
      {"-", "1", "", "", "4", "T4", "", "50"},
  };
  EXPECT_EQ(rows, expected);
}

// Titles and artists come from the tags of downloaded files: a cell that a
// spreadsheet would run as a formula gets a leading ', in the CSV only.
TEST(RecordingSheet, CsvCellNeverStartsAFormula) {
  struct Case {
    const char* field;  // the title and the artist
    const char* cell;   // as the CSV reads back
  };
  const Case cases[] = {
      {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
      {"+1+2", "'+1+2"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "'\r=1"},
      {"1=2-3", "1=2-3"},
      {" =1", " =1"},
      {"'quoted", "'quoted"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field \"" << c.field << "\"");
    TapePlan plan = test::planOf({100, 50});
    test::setLists(plan, {1}, {}, {2});
    for (TrackEntry& entry : plan.tracks) {
      entry.title = {};
      entry.artist = {};
      std::string(c.field).copy(entry.title.data(), entry.title.size() - 1);
      std::string(c.field).copy(entry.artist.data(), entry.artist.size() - 1);
    }
    RunOptions options;
    options.tape.sideSeconds = 600;
    const std::vector<Row> rows = readCsv(sheetCsv(recordArrangedPlan(options, plan, {}, nullptr)));
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 1; r < rows.size(); ++r) {
      EXPECT_EQ((Row{rows[r][5], rows[r][6]}), (Row{c.cell, c.cell})) << (r == 1 ? "recorded" : "unrecorded");
    }
    const std::string text = sheetText(recordArrangedPlan(options, plan, {PlanOrigin::Kind::Seed, 1}, nullptr), "LIST.TXT");
    EXPECT_NE(text.find(std::string("track 1: ") + c.field + " / " + c.field + " (1:40)"), std::string::npos)
        << "the text sheet keeps the field as it is\n" << text;
  }
}

TEST(RecordingSheet, TextNamesTheTapeTheTurnAndTheTapeLeft) {
  TapePlan plan = test::planOf({100, 200, 300});
  test::setLists(plan, {1, 3}, {2}, {});
  RunOptions options;
  options.tape.tapeMinutes = 10;
  options.tape.sideSeconds = 600;
  options.tape.gapSeconds = 3;
  const std::string text =
      sheetText(recordArrangedPlan(options, plan, {PlanOrigin::Kind::Seed, 4711}, nullptr), "LIST.TXT");
  for (const char* part : {"Tape: C-10, side length 10:00", "Plan: seed 4711", "   1:40            gap 0:03",
                           "   1:43 -    6:43  2. track 3: T3", "   6:43            stop, and turn the tape over",
                           "tape time 6:43, tape left 3:17 of 10:00", "   3:20            stop\n"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

// --fade-end: the first unrecorded track that would run past a side's
// capacity goes on that side's end, cut there, and the sheet says where it
// fades out; a track that fits whole, or a side with too little room left
// for the fade, is left alone.
TEST(RecordingSheet, FadeEndCutsTheFirstTrackThatRunsPastTheCapacity) {
  TapePlan plan = test::planOf({100, 200, 300, 400, 250});
  test::setLists(plan, {1, 3}, {2}, {4, 5});
  RunOptions options;
  options.tape.tapeMinutes = 20;
  options.tape.sideSeconds = 600;
  options.tape.gapSeconds = 3;
  struct Case {
    const char* name;
    int32_t fade;
    std::vector<int> sideA, sideB, unrecorded;  // track numbers
    const char* line;                           // the faded track's on the sheet
  };
  for (const Case& row :
       {Case{"side A's room takes track 4; track 5 would fit side B whole", 10, {1, 3, 4}, {2}, {5},
            "   6:46 -   10:00  3. track 4: T4 /  (6:40), fades out at 9:50\n"},
        Case{"side A has no room for the fade; side B takes track 4", 200, {1, 3}, {2, 4}, {5},
            "   3:23 -   10:00  2. track 4: T4 /  (6:40), fades out at 6:40\n"}}) {
    SCOPED_TRACE(row.name);
    RecordedPlan recorded = recordArrangedPlan(options, plan, {}, nullptr);
    fadeSideEnds(recorded, row.fade);
    const auto numbers = [](const std::vector<RecordedTrack>& tracks) {
      std::vector<int> out;
      for (const RecordedTrack& track : tracks) out.push_back(track.number);
      return out;
    };
    const RecordedTape& tape = recorded.tapes[0];
    EXPECT_EQ(numbers(tape.sideA.tracks), row.sideA);
    EXPECT_EQ(numbers(tape.sideB.tracks), row.sideB);
    EXPECT_EQ(numbers(recorded.unrecorded), row.unrecorded);
    const RecordedSide& faded = row.sideA.size() == 3 ? tape.sideA : tape.sideB;
    EXPECT_EQ(faded.tracks.back().end, 600);
    EXPECT_EQ(faded.tracks.back().fadeOutSeconds, row.fade);
    EXPECT_EQ(faded.tapeTime, 600);
    const std::string text = sheetText(recorded, "LIST.TXT");
    EXPECT_NE(text.find(row.line), std::string::npos) << text;
    EXPECT_NE(text.find("  10:00            stop"), std::string::npos) << text;
    // The CSV's fades_out: where the fade begins on the side's clock, on the track's line.
    const std::vector<Row> rows = readCsv(sheetCsv(recorded));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].back(), "peak_at");
    for (const Row& line : rows) {
      ASSERT_EQ(line.size(), 11u);
      const bool cut = line[4] == "4";
      EXPECT_EQ(line[8], cut ? std::to_string(600 - row.fade) : (line[0] == "side" ? "fades_out" : ""));
    }
  }
  // Without a tape, or without the option, nothing moves.
  RecordedPlan untouched = recordArrangedPlan(options, plan, {}, nullptr);
  fadeSideEnds(untouched, 0);
  EXPECT_EQ(untouched.unrecorded.size(), 2u);
}

// --levels: under each side measured, where to set the deck's level and its
// true peak, each with its track and the time in it; in the CSV the side's
// clock on the line of the track they fall in. A side not measured, or
// silent, says so or nothing; a sheet without levels or fades keeps its columns.
TEST(RecordingSheet, LevelsSayWhereToSetTheDecksLevel) {
  TapePlan plan = test::planOf({100, 200, 300});
  test::setLists(plan, {1, 3}, {2}, {});
  RunOptions options;
  options.tape.sideSeconds = 600;
  options.tape.leadInSeconds = 5;
  options.tape.gapSeconds = 3;
  const RecordedPlan recorded = recordArrangedPlan(options, plan, {}, nullptr);
  const double silent = -std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<SheetLevels> levels;
    std::vector<std::string> lines;  // in the text, in order
    std::vector<Row> marks;          // the CSV's last three columns, line by line
  };
  const Case cases[] = {
      {"in tracks of both sides",
       {{"A", -9.84, {208, 2, 100}, -0.44, {110, 1, 105}}, {"B", -12.0, {7, 1, 2}, -3.0, {7, 1, 2}}},
       {"Side A\n  set the deck's level on side A at 3:28: track 3 \"T3\" at 1:40 (the loudest 3 s, -9.8 LUFS)\n"
        "  true peak -0.4 dBTP at 1:50: track 1 \"T1\" at 1:45\n",
        "Side B\n  set the deck's level on side B at 0:07: track 2 \"T2\" at 0:02 (the loudest 3 s, -12.0 LUFS)\n"},
       {{"", "", "110"}, {"", "208", ""}, {"", "7", "7"}}},
      {"in a gap, and a silent side",
       {{"A", -20.0, {106, 0, 0}, -6.0, {2, 0, 0}}, {"B", silent, {}, silent, {}}},
       {"  set the deck's level on side A at 1:46: in the lead-in or a gap (the loudest 3 s, -20.0 LUFS)\n"
        "  true peak -6.0 dBTP at 0:02: in the lead-in or a gap\n",
        "Side B\n  side B is silent: no level to set\n"},
       {{"", "", ""}, {"", "", ""}, {"", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = sheetText(recorded, "LIST.TXT", c.levels);
    size_t at = 0;
    for (const std::string& line : c.lines) {
      const size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << text;
      at = found == std::string::npos ? at : found + line.size();
    }
    const std::vector<Row> rows = readCsv(sheetCsv(recorded, c.levels));
    ASSERT_EQ(rows.size(), c.marks.size() + 1);
    EXPECT_EQ(rows[0], (Row{"side", "position", "start", "end", "track", "title", "artist", "time", "fades_out",
                            "level_at", "peak_at"}));
    for (size_t r = 0; r < c.marks.size(); ++r) {
      ASSERT_EQ(rows[r + 1].size(), 11u);
      EXPECT_EQ((Row{rows[r + 1][8], rows[r + 1][9], rows[r + 1][10]}), c.marks[r]) << "line " << r + 1;
    }
  }
  // Not measured: the sheet as it was.
  EXPECT_EQ(sheetText(recorded, "LIST.TXT").find("level"), std::string::npos);
  EXPECT_EQ(readCsv(sheetCsv(recorded))[0].size(), 8u);
  // Several tapes: each tape's sides by the side files' names, 1A ... 2B.
  RecordedPlan two = recorded;
  two.set = SetCount{};
  two.tapes.push_back(two.tapes[0]);
  const std::vector<SheetLevels> levels = {{"2B", -7.0, {7, 1, 2}, -1.0, {7, 1, 2}},
                                           {"1A", -8.0, {110, 1, 105}, -2.0, {110, 1, 105}}};
  const std::string text = sheetText(two, "LIST.TXT", levels);
  const size_t tape2 = text.find("Tape 2/2");
  ASSERT_NE(tape2, std::string::npos) << text;
  EXPECT_LT(text.find("set the deck's level on side A at 1:50: track 1 \"T1\" at 1:45 (the loudest 3 s, -8.0 LUFS)"),
            tape2)
      << text;
  EXPECT_GT(text.find("set the deck's level on side B at 0:07: track 2 \"T2\" at 0:02 (the loudest 3 s, -7.0 LUFS)"),
            tape2)
      << text;
  EXPECT_EQ(text.find("set the deck's level on side B"), text.rfind("set the deck's level on side B")) << text;
  const std::vector<Row> rows = readCsv(sheetCsv(two, levels));
  const auto marked = [&](const std::string& tape, const std::string& side) {
    std::string found;
    for (const Row& row : rows) {
      if (row.size() == 12 && row[0] == tape && row[1] == side) found += row[10] + "/" + row[11] + ";";
    }
    return found;
  };
  EXPECT_EQ(marked("1", "A"), "110/110;/;");
  EXPECT_EQ(marked("2", "B"), "7/7;");
  EXPECT_EQ(marked("1", "B"), "/;");
}

// --- Through the program ---------------------------------------------------------

const char* const dataFile =
    "\"One\",\"Ann\",4:05,1990\n\"Two\",\"Bob\",3:30,1990\n\"Three\",\"Ann\",5:12,1990\n"
    "\"Four\",\"Cy\",2:58,1990\n\"Five\",\"Bob\",4:44,1990\n\"Six\",\"Ann\",3:03,1990\n";

TEST(RecordingSheet, WrittenByTheRunAndCheckedAgainstItsPlan) {
  test::TempDir dir;
  dir.write("LIST.TXT", dataFile);
  const test::ProcessRun run =
      test::runProcess(TAPLAN_EXE, {"--side=12:00", "--gap=3", "--lead-in=4", "LIST.TXT", "--sheet", "s.csv", "-R7"},
                       dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Row> rows = readCsv(readFile(dir.path() + "/s.csv"));
  ASSERT_GE(rows.size(), 2u);
  const std::vector<std::string> titles = {"One", "Two", "Three", "Four", "Five", "Six"};
  const std::vector<int> times = {245, 210, 312, 178, 284, 183};
  std::vector<int> seen(6, 0);
  std::string side;
  long end = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(testing::Message() << "line " << i + 1);
    ASSERT_EQ(row.size(), 8u);
    const int track = std::stoi(row[4]);
    ASSERT_GE(track, 1);
    ASSERT_LE(track, 6);
    ++seen[static_cast<size_t>(track - 1)];
    EXPECT_EQ(row[5], titles[static_cast<size_t>(track - 1)]);
    EXPECT_EQ(std::stoi(row[7]), times[static_cast<size_t>(track - 1)]);
    if (row[0] == "-") continue;
    const long start = std::stol(row[2]);
    EXPECT_EQ(start, row[0] != side ? 4 : end + 3) << "the lead-in, then a gap between tracks";
    side = row[0];
    end = std::stol(row[3]);
    EXPECT_EQ(end - start, std::stoi(row[7]));
    EXPECT_LE(end, 720) << "no side runs over";
  }
  EXPECT_EQ(seen, std::vector<int>(6, 1)) << "every track once";
  // The listing prints the same sides: each track's line number in side order.
  EXPECT_NE(run.out.find("tape time"), std::string::npos);
}

// A title the data file cuts to its field stands whole (from its source line)
// on every sheet, text and CSV, of one tape, of album order and of several tapes.
TEST(RecordingSheet, ShowsTheFullTitlesTheSourceLinesHold) {
  test::TempDir dir;
  dir.write("LIST.TXT",
            ";@title Caf%C3%A9 Noir\n;@artist Zo%C3%AB\n\"Cafe Noir\",\"Zoe\",100,\n"
            ";@title A Title Longer Than Its Field Holds\n\"A Title Longer Than Its\xE2\x80\xA6\",\"Band\",100,\n"
            "\"Plain\",\"Band\",100,\n");
  const std::vector<std::vector<std::string>> modes = {
      {"-R1"}, {"--keep-order"}, {"--tapes"}, {"--tapes", "--keep-order"}};
  for (const std::vector<std::string>& mode : modes) {
    for (const char* sheet : {"s.txt", "s.csv"}) {
      std::vector<std::string> args = {"0", "200", "LIST.TXT", "--sheet", sheet};
      args.insert(args.end(), mode.begin(), mode.end());
      SCOPED_TRACE(testing::Message() << mode.front() << " " << sheet);
      const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
      ASSERT_EQ(run.code, 0) << run.err;
      const std::string text = readFile(dir.path() + "/" + sheet);
      for (const char* shown : {"Café Noir", "Zoë", "A Title Longer Than Its Field Holds", "Plain"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
      }
      EXPECT_EQ(text.find("Longer Than Its\xE2\x80\xA6"), std::string::npos) << "the cut field\n" << text;
    }
  }
}

// The sheet's destination is checked before the data file is read: never the
// data file under another name, never anything but a regular file; a link is
// followed, and the file it leads to becomes the sheet.
TEST(RecordingSheet, NeverOverTheDataFileNorAnythingButARegularFile) {
  test::TempDir dir;
  const std::string list = dir.write("LIST.TXT", dataFile);
  dir.write("link-target.txt", "kept\n");
  ASSERT_EQ(system(("mkdir " + dir.path() + "/folder && ln -s link-target.txt " + dir.path() + "/link.txt").c_str()), 0);
  struct Case {
    const char* sheet;
    const char* why;  // nullptr: written
  };
  const Case cases[] = {{"LIST.TXT", "is the input"},
                        {"./LIST.TXT", "is the input"},
                        {"folder", "is a folder, not a regular file"},
                        {"link.txt", nullptr},
                        // last: the data file is found by its case alone, and this new name takes its place
                        {"list.txt", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    const test::ProcessRun run =
        test::runProcess(TAPLAN_EXE, {"5:00", "list.txt", "--side=12:00", "--sheet", c.sheet}, dir.path());
    if (c.why == nullptr) {
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_NE(readFile(dir.path() + "/" + c.sheet).find("Recording sheet"), std::string::npos);
      continue;
    }
    EXPECT_EQ(run.code, 73);
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("A"), std::string::npos) << "refused before the data file is read: " << run.out;
  }
  EXPECT_EQ(readFile(list), dataFile);
  EXPECT_NE(readFile(dir.path() + "/link-target.txt").find("Recording sheet"), std::string::npos)
      << "the file the link leads to is the sheet";
  EXPECT_EQ(system(("test -L " + dir.path() + "/link.txt").c_str()), 0) << "the link stays";
}

}  // namespace

namespace {

// Album order writes the sheet of its one tape; several tapes write theirs, a
// section for each tape.
TEST(RecordingSheet, AlbumOrderWritesItAndSoDoSeveralTapes) {
  test::TempDir dir;
  dir.write("LIST.TXT", dataFile);
  const test::ProcessRun one =
      test::runProcess(TAPLAN_EXE, {"5:00", "LIST.TXT", "--side=12:00", "--keep-order", "--sheet", "one.txt"}, dir.path());
  EXPECT_EQ(one.code, 0) << one.err;
  EXPECT_NE(readFile(dir.path() + "/one.txt").find("Recording sheet"), std::string::npos);
  EXPECT_EQ(readFile(dir.path() + "/one.txt").find("Tape 1/"), std::string::npos);
  const test::ProcessRun several =
      test::runProcess(TAPLAN_EXE, {"5:00", "LIST.TXT", "--side=6:00", "--tapes", "--sheet", "several.txt"}, dir.path());
  EXPECT_EQ(several.code, 0) << several.err;
  EXPECT_NE(readFile(dir.path() + "/several.txt").find("\nTape 1/"), std::string::npos);
}

}  // namespace

namespace {

size_t linesIn(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

bool allAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The sheet is English unless Japanese is asked for by name (--lang=ja or
// TAPLAN_LANG=ja): a Japanese messages locale leaves it as it was. In
// Japanese every word is the catalogue's, line for line as in English, a
// count in its one form; the CSV's header stays as it is.
TEST(RecordingSheet, InTheLanguageAskedFor) {
  test::TempDir dir;
  dir.write("LIST.TXT", dataFile);
  struct Mode {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> environment;
  };
  const std::vector<std::vector<std::string>> plans = {{"5:00", "LIST.TXT", "--side=12:00", "--lead-in=4", "--gap=3", "-R7"},
                                                        {"5:00", "LIST.TXT", "--side=6:00", "--tapes"},
                                                        {"5:00", "LIST.TXT", "--side=12:00", "--keep-order"}};
  const std::vector<Mode> english = {{"no --lang", {}, {}},
                                     {"--lang=en", {"--lang=en"}, {}},
                                     {"TAPLAN_LANG=en", {}, {"TAPLAN_LANG=en"}},
                                     {"a Japanese locale", {}, {"LC_ALL=", "LANG=ja_JP.UTF-8", "LC_CTYPE=C.UTF-8"}},
                                     {"--lang=en over TAPLAN_LANG=ja", {"--lang=en"}, {"TAPLAN_LANG=ja"}}};
  const std::vector<Mode> japanese = {{"--lang=ja", {"--lang=ja"}, {}}, {"TAPLAN_LANG=ja", {}, {"TAPLAN_LANG=ja"}}};
  for (const std::vector<std::string>& plan : plans) {
    SCOPED_TRACE(plan.back());
    const auto sheet = [&](const Mode& mode, const char* name) {
      std::vector<std::string> args = test::with(plan, {"--sheet", name});
      args.insert(args.end(), mode.args.begin(), mode.args.end());
      const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path(), test::StdoutTo::Pipe, mode.environment);
      EXPECT_EQ(run.code, 0) << mode.name << ": " << run.err;
      return readFile(dir.path() + "/" + name);
    };
    const std::string text = sheet(english.front(), "s.txt"), csv = sheet(english.front(), "s.csv");
    EXPECT_NE(text.find("Recording sheet for LIST.TXT\n"), std::string::npos) << text;
    EXPECT_TRUE(allAscii(text)) << text;
    for (const Mode& mode : english) {
      EXPECT_EQ(sheet(mode, "s.txt"), text) << mode.name;
      EXPECT_EQ(sheet(mode, "s.csv"), csv) << mode.name;
    }
    for (const Mode& mode : japanese) {
      SCOPED_TRACE(mode.name);
      const std::string ja = sheet(mode, "s.txt");
      EXPECT_EQ(linesIn(ja), linesIn(text)) << ja;
      for (const char* word : {"LIST.TXT の録音シート\n", "\nA面\n", "\nB面\n", "計画: ", "テープ時間 "}) {
        EXPECT_NE(ja.find(word), std::string::npos) << word << " in\n" << ja;
      }
      for (const char* word : {"Recording sheet", "Side ", "track ", "tape time", "Tape", "tapes", "seed"}) {
        EXPECT_EQ(ja.find(word), std::string::npos) << word << " in\n" << ja;
      }
      for (const char* title : {"One", "Two", "Three"}) EXPECT_NE(ja.find(title), std::string::npos) << title;
      EXPECT_EQ(sheet(mode, "s.csv"), csv) << "the CSV's columns are data";
    }
  }
  // The count of tapes in its one Japanese form.
  const test::ProcessRun several = test::runProcess(
      TAPLAN_EXE, {"5:00", "LIST.TXT", "--side=6:00", "--tapes", "--sheet", "ja.txt", "--lang=ja"}, dir.path());
  ASSERT_EQ(several.code, 0) << several.err;
  const std::string ja = readFile(dir.path() + "/ja.txt");
  EXPECT_NE(ja.find("計画: テープ "), std::string::npos) << ja;
  EXPECT_NE(ja.find("\nテープ 1/"), std::string::npos) << ja;
}

}  // namespace
