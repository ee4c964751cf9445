/*
 * Checks the arithmetic that the tape planning rests on, with tables of hand-worked values. Track
 * lengths become a side's tape time, tape left and overrun, and that tape time is then held
 * against the window of times that fit. Further tables cover the target chosen for a plan and the
 * parsing of tape names and times, mostly at the edges where one second or one character changes
 * the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plans.h"
#include "tape/side_figures.h"
#include "tape/tape_options.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"

namespace {

using test::planOf;
using test::setLists;

// A side of 0 means that no tape length is set. The margin is taken off the side to give its
// capacity: 642 with a margin of 30 leaves 612.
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
    TapeModel tape;
    int32_t tolerance;
    std::vector<int32_t> side;  // seconds of the side's tracks
    // Tape left is measured to the end of the side, but overrun from the capacity. A side of 641
    // with a margin of 30 has 29 s left after 612 s of tape, yet is 1 s over its capacity of 611.
    int64_t gaps, tapeTime, left, overrun;
    // Fits when the tape time lies between capacity minus tolerance and the capacity, both
    // included. With a tolerance of 60, 612 s fit a side of 672 (612 to 672) but not one of 673
    // (613 to 673).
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
    // The side lists hold track numbers counted from 1, not indexes.
    for (size_t i = 0; i < c.side.size(); ++i) a.push_back(static_cast<int16_t>(i + 1));
    setLists(plan, a, {}, {});
    const SideFigures figures = sideFigures(c.tape, plan, plan.sideA, plan.sideACount);
    EXPECT_EQ(figures.gaps, c.gaps);
    EXPECT_EQ(figures.tapeTime, c.tapeTime);
    EXPECT_EQ(figures.left, c.left);
    EXPECT_EQ(figures.overrun, c.overrun);
    // The shorter function has to agree with the full figures, so a change to one must be made in
    // both.
    EXPECT_EQ(sideTapeTime(c.tape, plan, plan.sideA, plan.sideACount), c.tapeTime);
    RunOptions options;
    options.toleranceSeconds = c.tolerance;
    options.tape = c.tape;
    // The target passed is 0 because these cases all have a tape, and then the window comes from
    // its capacity alone.
    EXPECT_EQ(tapeWindow(options, 0).contains(figures.tapeTime), c.fits);
  }
}

TEST(TapeWindow, WithoutATapeTheOrdinaryWindowOnTapeTimes) {
  RunOptions options;
  options.toleranceSeconds = 30;
  options.tape.gapSeconds = 3;
  // Without a tape the window is the target plus and minus the tolerance: 1000 - 30 and 1000 + 30.
  EXPECT_EQ(tapeWindow(options, 1000).lower, 970);
  EXPECT_EQ(tapeWindow(options, 1000).upper, 1030);
  options.plusOnly = true;
  EXPECT_EQ(tapeWindow(options, 1000).lower, 1000) << "-+ keeps its meaning without a tape";
  options.tape.sideSeconds = 1800;
  // The target of 1000 drops out as well: the window is 1800 - 30 to 1800.
  EXPECT_EQ(tapeWindow(options, 1000).lower, 1770) << "with a tape -+ means nothing more";
  EXPECT_EQ(tapeWindow(options, 1000).upper, 1800);
}

TEST(SetTapeTarget, TheCapacityOrHalfTheTapeTime) {
  struct Case {
    const char* name;
    TapeModel tape;
    // The target given by the user; 0 leaves it to be worked out.
    int32_t option;
    std::vector<int32_t> seconds;
    int32_t target;
  };
  // Halves are rounded down, so 301 s of music give 150. A tape gives 1800 - 30 = 1770, with the
  // lead-in not taken off because it counts as tape time. For four tracks of 250 s, 1000 + 2 x 5 +
  // 2 x 3 = 1016, and half of that is 508.
  const Case cases[] = {
      {"no model: half the music", {}, 0, {100, 201}, 150},
      {"a tape: its capacity", model(1800, 5, 3, 30), 0, {100, 201}, 1770},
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
  // The letter and the hyphen may be left out, and the limits 10 and 120 are themselves allowed.
  // The minutes in the refused rows are placeholders that are not compared.
  const Case cases[] = {{"C-60", true, 60}, {"C60", true, 60},  {"c-60", true, 60},  {"60", true, 60},
                        {"C-10", true, 10}, {"C-120", true, 120}, {"C-9", false, 0}, {"C-121", false, 0},
                        {"C-", false, 0},   {"", false, 0},     {"C--60", false, 0}, {"C-60x", false, 0},
                        {"D-60", false, 0}, {"C 60", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t minutes = 0;
    EXPECT_EQ(parseTapeName(c.text, minutes), c.ok);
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
  // A plain number is seconds and may pass 59, but after a colon two digits below 60 are needed:
  // 1:5 and 1:60 are refused. 31:50 is 31 x 60 + 50 = 1910, and 24:00:00 is the longest time
  // accepted.
  const Case cases[] = {{"3", true, 3},        {"0", true, 0},           {"31:50", true, 1910}, {"1:02:03", true, 3723},
                        {"0:03", true, 3},     {"90", true, 90},         {"1:5", false, 0},     {"1:60", false, 0},
                        {"-3", false, 0},      {"", false, 0},           {"3s", false, 0},      {"1:2:3:4", false, 0},
                        {"24:00:00", true, 86400}, {"24:00:01", false, 0}, {":30", false, 0},   {"1:", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at a value that no accepted time has, so a parser that returns true without storing a
    // result is caught.
    int32_t seconds = -1;
    EXPECT_EQ(parseTapeTime(c.text, seconds), c.ok);
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds);
    }
  }
}

TEST(TapeOptions, AMarginThatLeavesNoRoomIsAProblem) {
  // An empty string means no problem. A margin of 1799 still leaves 1 s of the side, while 1800
  // leaves nothing.
  EXPECT_EQ(tapeOptionsProblem(model(1800, 0, 0, 1799)), "");
  EXPECT_NE(tapeOptionsProblem(model(1800, 0, 0, 1800)), "");
  EXPECT_EQ(tapeOptionsProblem(model(0, 0, 0, 1800)), "") << "without a tape the margin is only noted";
}

}  // namespace
