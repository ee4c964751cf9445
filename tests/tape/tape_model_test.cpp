/*
 * Checks the arithmetic of a tape side and the settings that feed it, mostly through tables of
 * rows worked by hand. A TapeModel gives the side, lead-in, gap and margin; from these come a
 * side's tape time, the window that time must fall in, and the target of a plan. One table is run
 * through the several planners' own forms of the window, since they would otherwise disagree on
 * which sides fit. The remaining tests cover forced counts, names, the parsing of option values,
 * settings that leave no room, and the lowering of a side to a maximum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tape/side_limits.h"
#include "exact/exact_adapters.h"
#include "optimiser/search_window.h"
#include "support/plans.h"
#include "tape/side_figures.h"
#include "tape/tape_options.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"
#include "tracklist/recorded_plan.h"

namespace {

using test::planOf;
using test::setLists;

// Leaves tapeMinutes at its default, so tapeName describes such a tape by the length of its side
// unless a test sets the minutes as well.
TapeModel model(int32_t side, int32_t leadIn, int32_t gap, int32_t margin) {
  TapeModel tape;
  tape.sideSeconds = side;
  tape.leadInSeconds = leadIn;
  tape.gapSeconds = gap;
  tape.marginSeconds = margin;
  return tape;
}

// --- A side's tape time, worked by hand ---------------------------------------

TEST(SideFigures, HandWorkedSides) {
  struct Case {
    const char* name;
    // left is counted against the whole side and may go negative, while overrun is counted against
    // the capacity, the side less the margin, and stops at 0. On a side of 641 with a margin of
    // 30, a tape time of 612 leaves 29 and overruns 611 by 1.
    TapeModel tape;
    int32_t tolerance;
    std::vector<int32_t> side;  // seconds of the side's tracks
    int64_t gaps, tapeTime, left, overrun;
    bool fits;
  };
  // Tracks of 100, 200 and 300 s.
  const Case cases[] = {
      {"gaps counted k - 1 times", model(1800, 0, 3, 0), 60, {100, 200, 300}, 6, 606, 1194, 0, false},
      {"one track has no gap", model(1800, 0, 3, 0), 1500, {300}, 0, 300, 1500, 0, true},
      {"the empty side takes no tape, not even the lead-in", model(1800, 10, 3, 0), 1800, {}, 0, 0, 1800, 0, true},
      {"lead-in once per side", model(1800, 10, 0, 0), 1200, {100, 200, 300}, 0, 610, 1190, 0, true},
      {"exactly at the capacity", model(612, 6, 3, 0), 60, {100, 200, 300}, 6, 612, 0, 0, true},
      {"one second over the capacity", model(611, 6, 3, 0), 60, {100, 200, 300}, 6, 612, -1, 1, false},
      {"margin: at the capacity, tape left is the margin", model(642, 6, 3, 30), 60, {100, 200, 300}, 6, 612, 30, 0,
       true},
      {"margin: one second over", model(641, 6, 3, 30), 60, {100, 200, 300}, 6, 612, 29, 1, false},
      {"tolerance: the shortest side that fits", model(672, 6, 3, 0), 60, {100, 200, 300}, 6, 612, 60, 0, true},
      {"tolerance: one second shorter", model(673, 6, 3, 0), 60, {100, 200, 300}, 6, 612, 61, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapePlan plan = planOf(c.side);
    std::vector<int16_t> a;
    // The plan's lists hold track numbers counted from 1, not indexes into c.side.
    for (size_t i = 0; i < c.side.size(); ++i) a.push_back(static_cast<int16_t>(i + 1));
    setLists(plan, a, {}, {});
    const SideFigures figures = sideFigures(c.tape, plan, plan.sideA, plan.sideACount);
    EXPECT_EQ(figures.gaps, c.gaps);
    EXPECT_EQ(figures.tapeTime, c.tapeTime);
    EXPECT_EQ(figures.left, c.left);
    EXPECT_EQ(figures.overrun, c.overrun);
    // The tape time has its own function beside sideFigures, and the two must agree.
    EXPECT_EQ(sideTapeTime(c.tape, plan, plan.sideA, plan.sideACount), c.tapeTime);
    RunOptions options;
    options.toleranceSeconds = c.tolerance;
    options.tape = c.tape;
    // Target 0 asks for full sides, so the window ends at the capacity. Both ends belong to it, as
    // the rows exactly on them show.
    EXPECT_EQ(tapeWindow(options, 0).contains(figures.tapeTime), c.fits);
  }
}

TEST(SideWindow, WithoutATapeTheOrdinaryWindowOnTapeTimes) {
  RunOptions options;
  options.toleranceSeconds = 30;
  options.tape.gapSeconds = 3;
  EXPECT_EQ(tapeWindow(options, 1000).lower, 970);
  EXPECT_EQ(tapeWindow(options, 1000).upper, 1030);
  options.plusOnly = true;
  EXPECT_EQ(tapeWindow(options, 1000).lower, 1000) << "-+ keeps its meaning without a tape";
  // plusOnly stays on from here. A target equal to the capacity means full sides, where the lower
  // end remains 1800 - 30 = 1770; a target of 1000 means even sides, where -+ raises it to 1000.
  options.tape.sideSeconds = 1800;
  EXPECT_EQ(tapeWindow(options, 1800).lower, 1770) << "with full sides -+ means nothing more";
  EXPECT_EQ(tapeWindow(options, 1800).upper, 1800);
  EXPECT_EQ(tapeWindow(options, 1000).lower, 1000) << "with even sides -+ counts from the target up";
  EXPECT_EQ(tapeWindow(options, 1000).upper, 1030);
}

// One table of (settings, target) -> window, asserted for every planner's
// form of it: the tape model's, the tape searches', the album planners', and
// the seeded and exact searches' where they measure the same window.
TEST(SideWindow, EveryPlannerSeesTheSameWindow) {
  struct Row {
    const char* name;
    int32_t side, margin, tolerance;
    bool plusOnly;
    int32_t target;
    int64_t lower, upper;
  };
  // With even sides the upper end is the smaller of target + tolerance and the capacity: 1750 + 60
  // = 1810 is cut to 1770 by a margin of 30. The lower end is not cut at 0, so a tolerance of 2000
  // on a side of 1800 gives -200.
  const Row rows[] = {
      {"no tape: target - tolerance up to target + tolerance", 0, 0, 30, false, 1000, 970, 1030},
      {"no tape, -+: from the target up", 0, 0, 30, true, 1000, 1000, 1030},
      {"no tape, a margin needs a side and counts nothing", 0, 20, 30, false, 1000, 970, 1030},
      {"no tape, a negative target", 0, 0, 10, false, -5, -15, 5},
      {"full sides: capacity - tolerance up to the side", 1800, 0, 60, false, 1800, 1740, 1800},
      {"full sides, no target: the capacity", 1800, 0, 60, false, 0, 1740, 1800},
      {"full sides, a target past the capacity: the capacity", 1800, 0, 60, false, 5000, 1740, 1800},
      {"full sides and a margin: up to the capacity", 1800, 30, 60, false, 1770, 1710, 1770},
      {"full sides, -+ means nothing more", 1800, 0, 60, true, 1800, 1740, 1800},
      {"full sides, a tolerance wider than the side", 1800, 0, 2000, false, 1800, -200, 1800},
      {"even sides: around the target", 1800, 0, 60, false, 1000, 940, 1060},
      {"even sides, -+: from the target up", 1800, 0, 60, true, 1000, 1000, 1060},
      {"even sides near the end: never past the capacity", 1800, 30, 60, false, 1750, 1690, 1770},
      {"even sides, -+ near the end: never past the capacity", 1800, 0, 60, true, 1780, 1780, 1800},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunOptions options;
    options.tape.sideSeconds = row.side;
    options.tape.marginSeconds = row.margin;
    options.tape.leadInSeconds = 5;  // the window does not move with them; the searches' does
    options.tape.gapSeconds = 3;
    options.toleranceSeconds = row.tolerance;
    options.plusOnly = row.plusOnly;
    // This form takes the bare values; the ones after it read the same values out of the options.
    const SideWindow model = sideWindow(options.tape, row.target, row.tolerance, row.plusOnly);
    EXPECT_EQ(model.lower, row.lower);
    EXPECT_EQ(model.upper, row.upper);
    const SideWindow tape = tapeWindow(options, row.target);
    EXPECT_EQ(tape.lower, row.lower) << "the tape searches";
    EXPECT_EQ(tape.upper, row.upper) << "the tape searches";
    const SideLimits limits = sideLimitsOf(options, row.target);
    EXPECT_EQ(limits.lower, row.lower) << "album order and several tapes";
    EXPECT_EQ(limits.upper, row.upper) << "album order and several tapes";
    // The tape searches measure tracks with a gap each against the window
    // moved by gap - lead-in.
    const TapePlan plan = planOf({100, 200}, row.target);
    const TapeTimeSearch search(options, plan);
    const Window moved = searchWindow(search.searchOptions(), search.searchPlan().targetSeconds);
    // Adding sideOffset back undoes the move. Here it is 5 - 3 = 2, so the ordinary window of 970
    // to 1030 is 968 to 1028 inside the search.
    EXPECT_EQ(moved.lower + options.tape.sideOffset(), row.lower) << "the tape searches' moved window";
    EXPECT_EQ(moved.upper + options.tape.sideOffset(), row.upper) << "the tape searches' moved window";
    // These two work from target and tolerance without the capacity of a side, so they are
    // compared only in the rows that have no tape.
    if (row.side == 0) {
      const Window seeded = searchWindow(options, row.target);
      EXPECT_EQ(seeded.lower, row.lower) << "the seeded search";
      EXPECT_EQ(seeded.upper, row.upper) << "the seeded search";
      const ExactSettings exact = exactSettingsOf(options, row.target);
      // The exact settings carry target, tolerance and plusOnly, not a window, so its ends are
      // worked out here.
      EXPECT_EQ(exact.plusOnly ? exact.targetSeconds : exact.targetSeconds - exact.toleranceSeconds, row.lower)
          << "the exact search";
      EXPECT_EQ(exact.targetSeconds + exact.toleranceSeconds, row.upper) << "the exact search";
    }
  }
}

// Where each track of a side starts and ends, the lead-in and the gaps counted
// once: the card's start column, the sheet's rows and the side audio all read it.
TEST(TapeModel, TracksPlacedOnTheSidesClock) {
  struct Row {
    const char* name;
    int32_t leadIn, gap;
    std::vector<int32_t> seconds;
    std::vector<int64_t> starts, ends;
    int64_t tapeTime;
  };
  // With a lead-in of 5 and gaps of 3, tracks of 100, 200 and 50 s run 5 to 105, 108 to 308 and
  // 311 to 361. No gap follows the last track, so its end is also the side's tape time.
  const Row rows[] = {
      {"an empty side takes no tape", 5, 3, {}, {}, {}, 0},
      {"one track after the lead-in, no gap", 5, 3, {100}, {5}, {105}, 105},
      {"a gap before each track after the first", 5, 3, {100, 200, 50}, {5, 108, 311}, {105, 308, 361}, 361},
      {"no model: the music alone", 0, 0, {100, 200}, {0, 100}, {100, 300}, 300},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The side length is 0 because placing tracks needs only the lead-in and the gap.
    const TapeModel tape = model(0, row.leadIn, row.gap, 0);
    const std::vector<PlacedTime> placed = placeOnSide(tape, row.seconds);
    // Has to stop the test on a mismatch, since the loop below indexes the expected lists by the
    // size of placed.
    ASSERT_EQ(placed.size(), row.starts.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].start, row.starts[i]) << i;
      EXPECT_EQ(placed[i].end, row.ends[i]) << i;
    }
    EXPECT_EQ(sideTapeTime(tape, row.seconds), row.tapeTime);
    // An empty side is left out because the offset alone would give it lead-in minus gap, 2 s in
    // the first row, where its tape time is 0.
    if (!row.seconds.empty()) {
      int64_t steps = 0;
      for (const int32_t s : row.seconds) steps += tape.step(s);
      // Each step is a track with one gap, and the offset takes back the gap too many and adds the
      // lead-in: 103 + 203 + 53 = 359, and 2 more make 361.
      EXPECT_EQ(tape.sideOffset() + steps, row.tapeTime) << "the searches' steps and offset";
    }
  }
}

TEST(TapeModel, ForcedCountsStayInTheList) {
  struct Row {
    int a, b, n;
    int wantA, wantB;
  };
  // Side A is served first: 12 of 10 tracks becomes 10 and leaves none for B, and 8 with 5 leaves
  // B only 2. Negative counts become 0.
  const Row rows[] = {{2, 3, 10, 2, 3}, {12, 3, 10, 10, 0}, {8, 5, 10, 8, 2}, {-1, -2, 10, 0, 0}, {3, 3, 0, 0, 0}};
  for (const Row& row : rows) {
    const ForcedCounts forced = forcedCounts(row.a, row.b, row.n);
    EXPECT_EQ(forced.a, row.wantA) << row.a << " " << row.b << " " << row.n;
    EXPECT_EQ(forced.b, row.wantB) << row.a << " " << row.b << " " << row.n;
  }
}

TEST(TapeModel, NamesAndNominalSides) {
  TapeModel named = model(nominalSideSeconds(60), 0, 0, 0);
  // The minutes decide the name; the side length alone would give a time, as in the 31:50 case,
  // which is 1910 s.
  named.tapeMinutes = 60;
  EXPECT_EQ(named.sideSeconds, 1800);
  EXPECT_EQ(tapeName(named), "C-60");
  EXPECT_EQ(tapeName(model(1910, 0, 0, 0)), "a 31:50 side");
  // Without a side there is no tape to name, even when a lead-in and gaps are set.
  EXPECT_EQ(tapeName(model(0, 5, 3, 0)), "");
  EXPECT_EQ(originText({PlanOrigin::Kind::Seed, 4711}), "seed 4711");
  EXPECT_EQ(originText({PlanOrigin::Kind::Sweep, 4711}), "seed 4711 (the best of the sweep)");
  EXPECT_EQ(originText({PlanOrigin::Kind::Exact, 0}), "the exact search");
}

TEST(SetTapeTarget, TheCapacityOrHalfTheTapeTime) {
  struct Case {
    const char* name;
    TapeModel tape;
    // The target given as an option; 0 stands for none.
    int32_t option;
    std::vector<int32_t> seconds;
    int32_t target;
  };
  // Without a given target it is half the tape time, rounded down and held to the capacity. Tracks
  // of 100 and 201 s with two lead-ins of 5 make 311, so 155. Four of 1000 s make 4000 + 10 + 6 =
  // 4016, whose half, 2008, is cut to 1770.
  const Case cases[] = {
      {"no model: half the music", {}, 0, {100, 201}, 150},
      {"a tape that holds everything: half the tape time", model(1800, 5, 3, 30), 0, {100, 201}, 155},
      {"a tape with more music than it holds: its capacity", model(1800, 5, 3, 30), 0, {1000, 1000, 1000, 1000}, 1770},
      {"a tape just full: half the tape time is the capacity", model(1800, 0, 0, 0), 0, {900, 900, 1000, 800}, 1800},
      {"a tape, silent tracks: the capacity", model(1800, 0, 0, 0), 0, {0, 0}, 1800},
      // Both sides hold tracks: 2 lead-ins and 4 - 2 gaps beside 1000 s of music.
      {"gaps and lead-in: half the tape time", model(0, 5, 3, 0), 0, {250, 250, 250, 250}, 508},
      {"gaps and a target: the target", model(0, 5, 3, 0), 900, {250, 250, 250, 250}, 900},
      {"no tracks", model(0, 5, 3, 0), 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.tape = c.tape;
    options.targetSeconds = c.option;
    TapePlan plan = planOf(c.seconds);
    // Writes the result into the plan, which planOf built here without a target of its own.
    setTapeTarget(options, plan);
    EXPECT_EQ(plan.targetSeconds, c.target);
  }
}

// --- The option values ------------------------------------------------------

TEST(TapeOptions, TapeNames) {
  struct Case {
    const char* text;
    bool ok;
    int16_t minutes;
  };
  // The letter may be in either case or absent, and one hyphen may follow it. Lengths run from 10
  // to 120 with both ends accepted, and anything before or after the name refuses it.
  const Case cases[] = {{"C-60", true, 60}, {"C60", true, 60},  {"c-60", true, 60},  {"60", true, 60},
                        {"C-10", true, 10}, {"C-120", true, 120}, {"C-9", false, 0}, {"C-121", false, 0},
                        {"C-", false, 0},   {"", false, 0},     {"C--60", false, 0}, {"C-60x", false, 0},
                        {"D-60", false, 0}, {"C 60", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t minutes = 0;
    EXPECT_EQ(parseTapeName(c.text, minutes), c.ok);
    // The minutes are checked only after a successful parse; what a refused text leaves in them is
    // not part of the test.
    if (c.ok) {
      EXPECT_EQ(minutes, c.minutes);
    }
  }
}

TEST(TapeOptions, Times) {
  struct Case {
    const char* text;
    bool ok;
    int32_t seconds;
  };
  // A number alone may pass 59, as 90 does, but a part after a colon needs two digits below 60.
  // 1:02:03 is 3600 + 120 + 3 = 3723 s. The largest value taken is 24:00:00, or 86400 s.
  const Case cases[] = {{"3", true, 3},        {"0", true, 0},           {"31:50", true, 1910}, {"1:02:03", true, 3723},
                        {"0:03", true, 3},     {"90", true, 90},         {"1:5", false, 0},     {"1:60", false, 0},
                        {"-3", false, 0},      {"", false, 0},           {"3s", false, 0},      {"1:2:3:4", false, 0},
                        {"24:00:00", true, 86400}, {"24:00:01", false, 0}, {":30", false, 0},   {"1:", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at -1 because 0 is a valid result: a parser that accepted "0" without storing it
    // would otherwise pass.
    int32_t seconds = -1;
    EXPECT_EQ(parseTapeTime(c.text, seconds), c.ok);
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds);
    }
  }
}

TEST(TapeOptions, AMarginOrALeadInThatLeavesNoRoomIsAProblem) {
  struct Row {
    TapeModel tape;
    const char* problem;  // "": none
  };
  // One second of room is enough, so 1799 on a side of 1800 passes and 1800 does not. Lead-in and
  // margin count together: 1770 + 30 uses up the side, and the message then names both.
  const Row rows[] = {
      {model(1800, 0, 0, 1799), ""},
      {model(1800, 0, 0, 1800), "a margin of 30:00 leaves no room on a side of 30:00"},
      {model(0, 0, 0, 1800), ""},  // without a tape the margin is only noted
      {model(1800, 1799, 0, 0), ""},
      {model(1800, 1800, 0, 0), "a lead-in of 30:00 leaves no room on a side of 30:00"},
      {model(1800, 1860, 0, 0), "a lead-in of 31:00 leaves no room on a side of 30:00"},
      {model(1800, 1770, 0, 30), "a lead-in of 29:30 leaves no room on a side of 30:00 with a margin of 0:30"},
      {model(0, 1860, 0, 0), ""},  // without a tape a lead-in is only tape time
  };
  for (const Row& row : rows) {
    EXPECT_EQ(tapeOptionsProblem(row.tape), row.problem)
        << row.tape.sideSeconds << " " << row.tape.leadInSeconds << " " << row.tape.marginSeconds;
  }
}

}  // namespace

// --max-side lowers a longer tape's side so no side's tape time passes it,
// the margin still kept; a tape within it, no tape and no limit stay.
TEST(TapeModel, WithinMaxSide) {
  struct Row {
    int32_t side, margin, maxSide;
    int32_t planned;  // the side the planners see
  };
  // The limit applies to the capacity, so the margin is added on top of it: 1350 with a margin of
  // 60 gives a side of 1410, of which 1350 can be used. A maximum of 0 means no limit, and a side
  // of 0 stays 0 instead of being raised to the maximum.
  const Row rows[] = {
      {1800, 0, 1350, 1350}, {1800, 60, 1350, 1410}, {1350, 0, 1800, 1350},
      {1800, 0, 0, 1800},    {0, 0, 1350, 0},        {1350, 0, 1350, 1350},
  };
  for (const Row& row : rows) {
    TapeModel tape;
    tape.sideSeconds = row.side;
    tape.marginSeconds = row.margin;
    const TapeModel within = withinMaxSide(tape, row.maxSide);
    EXPECT_EQ(within.sideSeconds, row.planned) << row.side << " " << row.margin << " " << row.maxSide;
    // Lowering the side must not use up the margin, which would let the tape time pass the
    // maximum.
    EXPECT_EQ(within.marginSeconds, row.margin);
  }
}
