// The recording sheet of a plan over several tapes: its CSV read back against
// the set it was made from, the text form's sections, and the run writing it.
#include "report/recording_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "album/ordered_tapes.h"
#include "album/packed_tapes.h"
#include "tape/side_limits.h"
#include "album/several_tapes.h"
#include "support/test_support.h"

namespace {

using Row = test::CsvRow;

using test::readCsv;

using test::readFile;

// Entry i is titled T(i + 1) and lasts seconds[i]. copy() writes no ending zero: the text ends at
// the zeros of the freshly built entry, and the checks below read title.data() as a C string.
std::vector<TrackEntry> tracksOf(const std::vector<int32_t>& seconds) {
  std::vector<TrackEntry> tracks(seconds.size());
  for (size_t i = 0; i < seconds.size(); ++i) {
    const std::string title = "T" + std::to_string(i + 1);
    title.copy(tracks[i].title.data(), title.size());
    tracks[i].seconds = seconds[i];
  }
  return tracks;
}

// The sheet's rows against the set: each side's tracks in its order under its
// tape's number, the lead-in before the first, a gap before each other, the
// side's last end its tape time, every track once.
void expectSheetOfSet(const std::vector<Row>& rows, const SeveralTapes& set, const std::vector<TrackEntry>& tracks,
                      const TapeModel& tape) {
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (Row{"tape", "side", "position", "start", "end", "track", "title", "artist", "time"}));
  // Counts how often each track is listed, by its index; the comparison with all ones at the end
  // catches a track that is dropped or listed twice.
  std::vector<int> seen(tracks.size(), 0);
  // r runs on through both loops, so the unrecorded tracks must follow the last side's rows; it
  // starts at 1 to pass the header.
  size_t r = 1;
  // place counts from 0 and the sheet's track numbers from 1, so place 4 must read 5. The first
  // five cells differ between recorded and unrecorded rows and are compared in the loops.
  const auto check = [&](const Row& row, int place) {
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[5], std::to_string(place + 1));
    EXPECT_EQ(row[6], tracks[static_cast<size_t>(place)].title.data());
    EXPECT_EQ(row[8], std::to_string(tracks[static_cast<size_t>(place)].seconds));
    ++seen[static_cast<size_t>(place)];
  };
  for (size_t s = 0; s < set.sides.size(); ++s) {
    const SetSide& side = set.sides[s];
    // clock follows the tape in seconds. With lead-in 5, gap 3 and tracks of 100 and 300 s the
    // rows must read 5 to 105 and 108 to 408, and the tape time must be 408: no gap counts after
    // the last track.
    int64_t clock = tape.leadInSeconds;
    for (size_t i = 0; i < side.tracks.size(); ++i, ++r) {
      SCOPED_TRACE(testing::Message() << "line " << r + 1);
      ASSERT_LT(r, rows.size());
      const Row& row = rows[r];
      check(row, side.tracks[i]);
      // Sides come in pairs, A before B, and an empty side keeps its place: s = 3 is tape 2, side
      // B.
      EXPECT_EQ(row[0], std::to_string(s / 2 + 1));
      EXPECT_EQ(row[1], s % 2 == 0 ? "A" : "B");
      EXPECT_EQ(row[2], std::to_string(i + 1));
      if (i > 0) clock += tape.gapSeconds;
      EXPECT_EQ(row[3], std::to_string(clock));
      clock += tracks[static_cast<size_t>(side.tracks[i])].seconds;
      EXPECT_EQ(row[4], std::to_string(clock));
    }
    // clock holds the lead-in even when the side has no rows, so an empty side's tape time is not
    // compared with it.
    if (!side.tracks.empty()) {
      EXPECT_EQ(clock, side.tape) << "side " << s << " ends at its tape time";
    }
  }
  for (size_t i = 0; i < set.unrecorded.size(); ++i, ++r) {
    ASSERT_LT(r, rows.size());
    const Row& row = rows[r];
    check(row, set.unrecorded[i]);
    EXPECT_EQ((Row{row[0], row[1], row[2], row[3], row[4]}), (Row{"-", "-", std::to_string(i + 1), "", ""}));
  }
  EXPECT_EQ(r, rows.size()) << "no more lines than tracks";
  EXPECT_EQ(seen, std::vector<int>(tracks.size(), 1)) << "every track once";
}

// Each case plans a set, writes it as CSV, parses that again and compares the cells with the set,
// so the planner's result is the reference. The shape of the set is checked first: otherwise a
// change in planning could leave the unrecorded rows or the long side untested while the test
// still passed.
TEST(TapesSheet, CsvReadsBackAsTheSet) {
  struct Case {
    const char* name;
    std::vector<int32_t> seconds;
    TapeModel tape;
    bool keepOrder;
    int tapes;  // 0: the fewest
    bool unrecorded;      // the set leaves some out
    size_t longestSide;   // the most tracks a side holds, at least
  };
  std::vector<int32_t> album(45);
  // Spreads the lengths from 150 to 349 s in a fixed way: i = 6 gives 150 + 222 % 200 = 172. The
  // 45 tracks add up to 11180 s, so the four 900 s sides of the two-tape case cannot take them
  // all.
  for (size_t i = 0; i < album.size(); ++i) album[i] = 150 + static_cast<int32_t>((i * 37) % 200);
  // In the last case n tracks take 4 + 20n + (n - 1) s, so up to 42 of them, 885 s, fit a side of
  // 900 s and the 31 asked for are within reach.
  const Case cases[] = {
      {"album order, lead-in and gap", album, {0, 1800, 5, 3, 0}, true, 0, false, 1},
      {"packed, lead-in and gap", album, {0, 1800, 5, 3, 0}, false, 0, false, 1},
      {"two tapes for too much: unrecorded", album, {0, 900, 0, 2, 30}, true, 2, true, 1},
      {"a side of more than 30 tracks", std::vector<int32_t>(70, 20), {0, 900, 4, 1, 0}, true, 0, false, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.tape = c.tape;
    options.toleranceSeconds = 600;
    const SideLimits limits = sideLimitsOf(options, 0);
    const SeveralTapes set = c.keepOrder ? planTapesInOrder(c.seconds, limits, {c.tapes})
                                    : planTapesPacked(c.seconds, limits, {c.tapes});
    const std::vector<TrackEntry> tracks = tracksOf(c.seconds);
    ASSERT_GE(set.tapeCount(), 1);
    EXPECT_EQ(!set.unrecorded.empty(), c.unrecorded);
    size_t most = 0;
    for (const SetSide& side : set.sides) most = std::max(most, side.tracks.size());
    EXPECT_GE(most, c.longestSide);
    expectSheetOfSet(readCsv(sheetCsv(recordTapeSet(options, tracks, set, 0, c.keepOrder, c.tapes, nullptr))), set,
                     tracks, c.tape);
  }
}

// The several-tape CSV writes its cells as the one-tape CSV does: a title or
// artist a spreadsheet would run as a formula gets a leading '.
TEST(TapesSheet, CsvCellNeverStartsAFormula) {
  std::vector<TrackEntry> tracks = tracksOf({100, 200, 300});
  // Title and artist of a track get different texts, so swapped cells would show. The third track
  // is left unrecorded below, which covers the - rows too.
  const char* const fields[] = {"=1+2", "-Band", "@x"};
  for (size_t i = 0; i < tracks.size(); ++i) {
    tracks[i].title = {};
    std::string(fields[i]).copy(tracks[i].title.data(), tracks[i].title.size() - 1);
    std::string(fields[(i + 1) % 3]).copy(tracks[i].artist.data(), tracks[i].artist.size() - 1);
  }
  SeveralTapes set;
  set.sides = {{{0}, 100, 100}, {{1}, 200, 200}};
  set.unrecorded = {2};
  RunOptions options;
  options.tape = {10, 600, 0, 0, 0};
  const std::vector<Row> rows = readCsv(sheetCsv(recordTapeSet(options, tracks, set, 0, false, 0, nullptr)));
  ASSERT_EQ(rows.size(), 4u);
  for (size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(testing::Message() << "line " << r + 1);
    EXPECT_EQ(rows[r][6], std::string("'") + fields[r - 1]);
    // Row r holds track r - 1, whose artist was set from fields[((r - 1) + 1) % 3], hence r % 3:
    // row 3 has the title @x and the artist =1+2.
    EXPECT_EQ(rows[r][7], std::string("'") + fields[r % 3]);
  }
}

TEST(TapesSheet, TextHasASectionPerTapeAndTheUnrecorded) {
  // Tape 1: A {1, 3}, B {2}; tape 2: A {4}, B empty; track 5 unrecorded.
  const std::vector<TrackEntry> tracks = tracksOf({100, 200, 300, 50, 60});
  SeveralTapes set;
  // A side is given as its track indices, its seconds of music and its tape time. The totals are
  // worked out by hand and have to fit the lead-in and gap set below: 5 + 100 + 3 + 300 = 408 s,
  // shown as 6:48, which leaves 3:12 of 10:00.
  set.sides = {{{0, 2}, 400, 408}, {{1}, 200, 205}, {{3}, 50, 55}, {}};
  set.unrecorded = {4};
  set.provenFewest = false;
  set.lowerBound = 1;
  RunOptions options;
  options.tape = {10, 600, 5, 3, 0};
  const std::string text = sheetText(recordTapeSet(options, tracks, set, 0, false, 0, nullptr), "LIST.TXT");
  const char* const parts[] = {
      "Recording sheet for LIST.TXT\nTape: C-10, side length 10:00\n",
      "Plan: 2 tapes; at least 1 may do\n",
      "\nTape 1/2\n\nSide A\n   0:00            lead-in 0:05\n   0:05 -    1:45  1. track 1: T1 /  (1:40)\n"
      "   1:45            gap 0:03\n   1:48 -    6:48  2. track 3: T3 /  (5:00)\n"
      "   6:48            stop, and turn the tape over\n  tape time 6:48, tape left 3:12 of 10:00\n",
      "   3:25            stop, and put in tape 2\n",
      "\nTape 2/2\n\nSide A\n",
      "   0:55            stop, and turn the tape over\n",
      "\nSide B\n  nothing to record\n  tape time 0:00, tape left 10:00 of 10:00\n\nUnrecorded\n  track 5: T5 /  (1:00)\n",
  };
  for (const char* part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
  EXPECT_EQ(text.find("put in tape 3"), std::string::npos) << "the last tape's side B only stops";
  struct Line {
    struct {
      bool keepOrder;
      int tapes;
    } asked;
    bool proven;
    const char* plan;
  };
  // The plan line depends on what was asked and on whether the count is proven the fewest.
  // lowerBound is still 1 here, yet the first line must say that 2 are needed.
  const Line lines[] = {{{false, 0}, true, "Plan: 2 tapes; at least 2 are needed\n"},
                        {{false, 2}, false, "Plan: 2 tapes as asked\n"},
                        {{true, 0}, true, "Plan: 2 tapes in album order\n"}};
  for (const Line& line : lines) {
    set.provenFewest = line.proven;
    const RecordedPlan recorded =
        recordTapeSet(options, tracks, set, 0, line.asked.keepOrder, line.asked.tapes, nullptr);
    EXPECT_NE(sheetText(recorded, "LIST.TXT").find(line.plan), std::string::npos)
        << line.plan;
  }
}

// --- Through the program ---------------------------------------------------------

TEST(TapesSheet, WrittenByTheRunForEachFormAndWhenTracksAreLeftOut) {
  test::TempDir dir;
  std::string list;
  // Song 1 lasts 3:11 and song 40 lasts 2:50; 10 + i % 50 stays between 11 and 50 here, so the
  // seconds are valid with two digits. The list adds up to 160:20, far more than the one C-60 of
  // the --tapes=1 cases.
  for (int i = 1; i <= 40; ++i) {
    list += "\"Song " + std::to_string(i) + "\",\"Band\"," + std::to_string(2 + i % 4) + ":" +
            std::to_string(10 + i % 50) + ",1999\n";
  }
  dir.write("LIST.TXT", list);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* sheet;  // a part of it
  };
  // The sheet's name must come last, since the loop opens args.back(). The names differ, so a
  // sheet left by an earlier case cannot stand in for one that was not written. The first case's
  // track starts at 4, its lead-in; the second asks for none and starts at 0.
  const Case cases[] = {
      {"CSV, album order", {"0:45", "LIST.TXT", "--tape=C-60", "--gap=3", "--lead-in=4", "--tapes", "--keep-order",
                            "--sheet", "o.csv"}, 0, "tape,side,position,start,end,track,title,artist,time\n1,A,1,4,"},
      {"CSV, packed", {"0:45", "LIST.TXT", "--tape=C-60", "--gap=3", "--tapes", "--sheet", "p.CSV"}, 0,
       "tape,side,position,start,end,track,title,artist,time\n1,A,1,0,"},
      {"text", {"0:45", "LIST.TXT", "--tape=C-60", "--tapes", "--sheet", "t.txt"}, 0, "\nTape 1/"},
      // Every side that records a track fits: the sheet is made, and the exit code says what is left out.
      {"too few tapes: the rest unrecorded", {"0:45", "LIST.TXT", "--tape=C-60", "--tapes=1", "--sheet", "f.txt"}, 1,
       "\nTape 1/1\n"},
      {"too few tapes, CSV: the rest in the - rows",
       {"0:45", "LIST.TXT", "--tape=C-60", "--tapes=1", "--sheet", "f.csv"}, 1, "\n-,-,1,,,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, c.args, dir.path());
    EXPECT_EQ(run.code, c.code) << run.err;
    const std::string path = dir.path() + "/" + c.args.back();
    ASSERT_TRUE(std::filesystem::exists(path)) << run.err;
    const std::string sheet = readFile(path);
    EXPECT_NE(sheet.find(c.sheet), std::string::npos) << sheet;
    if (sheet.rfind("tape,", 0) != 0) continue;
    const std::vector<Row> rows = readCsv(sheet);
    EXPECT_EQ(rows.size(), 41u) << "a line for each of the 40 tracks";
    // The tapes numbered from 1 without a hole, up to the last the report heads.
    int last = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
      if (rows[i][0] == "-") continue;  // unrecorded
      const int tape = std::stoi(rows[i][0]);
      EXPECT_TRUE(tape == last || tape == last + 1) << "line " << i + 1;
      last = tape;
    }
    const std::string n = std::to_string(last);
    // The report must agree with the sheet on the number of tapes: with last = 3 it has to contain
    // 3/3 at the end of a line and must not contain 4/3.
    EXPECT_NE(run.out.find(n + "/" + n + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(std::to_string(last + 1) + "/" + n + "\n"), std::string::npos) << run.out;
  }
}

}  // namespace
