// A tape and an album as a user meets them: the real executable, the seeded
// search, -T, --best and --exact on albums that fit the tape with room to
// spare, just fit, run one second over, or hold a track longer than a side.
// A tape that holds everything gets everything, in even sides; one that does
// not gets full sides, as before.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TapeFit, EveryPlannerRecordsAnAlbumThatFits) {
  struct Row {
    const char* name;
    std::string tracks;              // the data file
    std::vector<std::string> tape;   // the tape model's options
    const char* fill;                // the window line's case
    bool unrecorded;                 // a track left out
    const char* longNote;            // the note on a track longer than a side, or ""
  };
  const Row rows[] = {
      {"everything fits: 23:21 on a C-46 in two even sides",
       "One,A,3:50,x\r\nTwo,A,3:51,x\r\nThree,A,4:00,x\r\nFour,A,3:40,x\r\nFive,A,4:00,x\r\nSix,A,4:00,x\r\n",
       {"--tape=C-46"}, "everything fits: even sides", false, ""},
      // Two lead-ins of 3 and a gap of 2 on each side: 45:50 of music takes 46:00.
      {"just fits: lead-ins and gaps fill both sides of a C-46 to the second",
       "Ten,A,10:00,x\r\nLong,A,12:55,x\r\nHalf,A,11:30,x\r\nOther,A,11:25,x\r\n",
       {"--tape=C-46", "--gap=2", "--lead-in=3"}, "everything fits: even sides", false, ""},
      {"one second too much: full sides, the second left out",
       "Ten,A,10:00,x\r\nThirteen,A,13:00,x\r\nHalf,A,11:30,x\r\nOther,A,11:30,x\r\nSecond,A,0:01,x\r\n",
       {"--tape=C-46"}, "more music than tape: full sides", true, ""},
      {"a margin takes from the side: the same album on a 23:10 side less 0:10",
       "Ten,A,10:00,x\r\nThirteen,A,13:00,x\r\nHalf,A,11:30,x\r\nOther,A,11:30,x\r\n",
       {"--side=23:10", "--margin=10"}, "everything fits: even sides", false, ""},
      {"a track longer than a side: named once, the rest recorded in even sides",
       "\"Long Suite\",A,25:10,x\r\nFive,A,5:00,x\r\nFour,A,4:00,x\r\n", {"--tape=C-46", "--gap=2", "--lead-in=3"},
       "everything fits: even sides", true,
       "track 1 'Long Suite' (25:10) is longer than a 23:00 side: it can never be recorded"},
  };
  const std::vector<std::vector<std::string>> planners = {{"-R1"}, {"-R1", "-T"}, {"--best=200"}, {"--exact"}};
  for (const Row& row : rows) {
    test::TempDir dir;
    dir.write("CD.TXT", row.tracks);
    for (const std::vector<std::string>& planner : planners) {
      SCOPED_TRACE(std::string(row.name) + " / " + planner[0] + (planner.size() > 1 ? " " + planner[1] : ""));
      std::vector<std::string> args = row.tape;
      args.push_back("CD.TXT");
      args.insert(args.end(), planner.begin(), planner.end());
      const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
      EXPECT_EQ(run.code, 0) << run.out << run.err;
      EXPECT_EQ(count(run.err, row.fill), 1u) << run.err;
      EXPECT_EQ(run.out.find(test::sjis("未収録")) != std::string::npos, row.unrecorded) << run.out;
      const std::string longNote = *row.longNote != '\0' ? row.longNote : "can never be recorded";
      EXPECT_EQ(count(run.err, longNote), *row.longNote != '\0' ? 1u : 0u) << run.err;
      if (planner[0] == "--best=200") {
        EXPECT_EQ(count(run.err, " records "), 1u) << run.err;
      }
    }
  }
}

}  // namespace

namespace {

// --tape=auto: the shortest tape on sale that records every track names the
// listing's tape and the sheet's; past a C-120 it says to use --tapes.
TEST(TapeFit, AutoNamesTheShortestTapeThatRecordsEverything) {
  struct Row {
    const char* name;
    std::string tracks;
    std::vector<std::string> options;
    const char* tape;  // the listing's tape line starts so
    const char* note;  // on standard error
    int code;
  };
  const Row rows[] = {
      {"23:21 and lead-ins: a C-30 (a C-46 holds it too, but longer)",
       "One,A,3:50,x\r\nTwo,A,3:51,x\r\nThree,A,4:00,x\r\nFour,A,3:40,x\r\nFive,A,4:00,x\r\nSix,A,4:00,x\r\n",
       {"--lead-in=5"}, "tape C-30:", "a C-30 (15:00 a side) is the shortest tape on sale that records every track", 0},
      {"just 20:00 of music fills a C-20 to the second",
       "One,A,5:00,x\r\nTwo,A,5:00,x\r\nThree,A,5:00,x\r\nFour,A,5:00,x\r\n", {}, "tape C-20:",
       "a C-20 (10:00 a side)", 0},
      {"a margin of one second moves it to a C-30",
       "One,A,5:00,x\r\nTwo,A,5:00,x\r\nThree,A,5:00,x\r\nFour,A,5:00,x\r\n", {"--margin=1"}, "tape C-30:",
       "a C-30 (15:00 a side)", 0},
      {"several tapes: the fewest tapes, then the shortest length that gives them",
       "One,A,25:00,x\r\nTwo,A,25:00,x\r\nThree,A,25:00,x\r\n", {"--tapes"}, "tape C-100:",
       "1 tape of C-100 (50:00 a side) records every track, the fewest of any length on sale", 0},
      {"more than a C-120 holds: said, and planned on a C-120 in full sides",
       "One,A,30:00,x\r\nTwo,A,30:00,x\r\nThree,A,29:30,x\r\nFour,A,29:30,x\r\nFive,A,5:00,x\r\n", {},
       "tape C-120:", "not even a C-120 (1:00:00 a side) records every track; --tapes spreads them over several tapes",
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    dir.write("CD.TXT", row.tracks);
    std::vector<std::string> args = {"--tape=auto", "CD.TXT", "--sheet=SHEET.TXT"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
    EXPECT_EQ(run.code, row.code) << run.err;
    EXPECT_NE(run.out.find(std::string("\n") + row.tape), std::string::npos) << run.out;
    EXPECT_EQ(count(run.err, row.note), 1u) << run.err;
    const std::string tape = std::string(row.tape).substr(5, std::string(row.tape).size() - 6);
    EXPECT_NE(readWhole(dir.path() + "/SHEET.TXT").find("Tape: " + tape), std::string::npos);
  }
}

}  // namespace

namespace {

// Every run with a tape names, once, the shortest tape on sale that holds
// the same plan when it is shorter than the tape named, and the tape left.
TEST(TapeFit, AShorterTapeThatHoldsThePlanIsNamedOnce) {
  test::TempDir dir;
  dir.write("CD.TXT", "One,A,5:00,x\r\nTwo,A,5:00,x\r\nThree,A,5:00,x\r\nFour,A,5:00,x\r\n");
  struct Row {
    std::vector<std::string> args;
    const char* note;  // "" for none
  };
  const Row rows[] = {
      {{"--tape=C-90", "CD.TXT", "--exact"},
       "this plan also fits a C-20 (10:00 a side); on the C-90 it leaves 35:00 of side A and 35:00 of side B"},
      {{"--side=12:00", "CD.TXT", "--exact"},
       "this plan also fits a C-20 (10:00 a side); on a 12:00 side it leaves 2:00 of side A and 2:00 of side B"},
      {{"--tape=C-20", "CD.TXT", "--exact"}, ""},
      {{"--tape=C-90", "CD.TXT", "--exact", "--margin=1"}, "this plan also fits a C-30 (15:00 a side)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.args.back());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, row.args, dir.path());
    EXPECT_EQ(run.code, 0) << run.err;
    if (*row.note != '\0') {
      EXPECT_EQ(count(run.err, row.note), 1u) << run.err;
    }
    EXPECT_EQ(count(run.err, "this plan also fits"), *row.note != '\0' ? 1u : 0u) << run.err;
  }
}

}  // namespace

namespace {

// Without a tape, a target that is a tape's side names each side that runs
// past it; the listing is the classic one.
TEST(TapeFit, WithoutATapeASidePastTheTargetsTapeIsNamed) {
  test::TempDir dir;
  dir.write("CDDATA.TXT", "One,A,23:20,x\r\nTwo,A,23:10,x\r\n");
  struct Row {
    std::vector<std::string> args;
    const char* note;  // "" for none
  };
  const Row rows[] = {
      {{"30", "23:00", "--exact"},
       "side A (23:20) runs 0:20 past a C-46 side; side B (23:10) runs 0:10 past it; `--tape=C-46` keeps every side "
       "within it"},
      {{"30", "23:10", "--exact"}, ""},
      {{"30", "23:30", "--exact"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[1]);
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, row.args, dir.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, *row.note != '\0' ? "taplan: " + std::string(row.note) + "\n" : "") << run.err;
  }
}

}  // namespace
