// A tape and an album as a user meets them: the real executable, the seeded
// search, -T, --best and --exact on albums that fit the tape with room to
// spare, just fit, run one second over, or hold a track longer than a side.
// A tape that holds everything gets everything, in even sides; one that does
// not gets full sides, as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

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
