/*
 * Tests the planning of tracks pinned to a side, to a side's start or end, or left out. Small
 * tables first check how pins are read from options and from the list, how they are merged and
 * which contradictions are reported. The planning tests then take generated or hand-worked lists
 * through gatherPins, givePinsTheRun and planAroundPins, in that order, and compare the sides with
 * a slow search over all placings, with the plan found without pins, or with sides worked out by
 * hand. Sides are compared as one number per track (0 A, 1 B, 2 unrecorded), so ties must also be
 * broken the same way.
 */
#include "driver/pinned_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "album/album_units.h"
#include "driver/exact_run.h"
#include "support/plans.h"
#include "support/test_support.h"
#include "tape/tape_choice.h"
#include "tape/tape_window.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/track_pins.h"

namespace {

// --- Contradictions -----------------------------------------------------------

TEST(TrackPins, ContradictionsNameTheTracks) {
  struct Row {
    const char* name;
    // Indexed by track from 0, while the options count tracks from 1. It may be shorter than the
    // list of four tracks; the tracks past its end have no pin of their own.
    std::vector<TrackPin> listed;
    std::vector<std::string> options;  // "pin=2:A"
    std::string problem;               // empty: accepted
  };
  // A side of 0 means the pin names no side.
  const auto pin = [](char side, bool first = false, bool last = false, bool skip = false) {
    return TrackPin{side, first, last, skip};
  };
  // The whole problem text is compared, wording included. Two openers are a contradiction only
  // when they must share a side: in "sides and ends" track 1 opens side A and track 4 names no
  // side, so it can open B. A third opener has no side left, whichever sides are meant.
  const Row rows[] = {
      {"none", {}, {}, ""},
      {"sides and ends", {pin('A', true), pin(0, false, true)}, {"pin=3:B", "first=4"}, ""},
      {"past the list", {}, {"pin=9:A"}, "--pin=9:A names track 9, and the list holds 4"},
      {"both sides", {pin('A')}, {"pin=1:B"}, "track 1 is pinned to side A and to side B"},
      {"pinned and skipped", {}, {"skip=2", "last=2"}, "track 2 is pinned and also skipped"},
      {"first and last", {pin(0, true)}, {"last=1"}, "track 1 is pinned both first and last"},
      {"two firsts on A", {pin('A', true), pin('A', true)}, {}, "tracks 1 and 2 are all pinned first on side A"},
      {"two lasts on B", {}, {"pin=3:B,4:B", "last=3,4"}, "tracks 3 and 4 are all pinned last on side B"},
      {"three firsts", {}, {"first=1,2,4"}, "tracks 1, 2 and 4 are all pinned first, and a tape has two sides"},
  };
  for (const Row& row : rows) {
    std::vector<PinRequest> requests;
    for (const std::string& option : row.options) {
      const size_t eq = option.find('=');
      // The requests of a row's options add up in one vector. A failed read ends the test here,
      // since mergePins would otherwise judge fewer pins than the row names.
      ASSERT_TRUE(readPinValue(option.substr(0, eq), option.substr(eq + 1), requests)) << row.name;
    }
    std::vector<TrackPin> pins;
    // The 4 is the length of the list, which makes track 9 in "pin=9:A" one too far.
    EXPECT_EQ(mergePins(row.listed, requests, 4, pins), row.problem) << row.name;
  }
}

TEST(TrackPins, ValuesOfTheOptions) {
  struct Row {
    const char* option;
    const char* value;
    bool read;
    size_t count;
  };
  // The side letter may be small, as in "7:b". Tracks count from 1, so "0" is refused, and so is
  // an empty item after a comma: "2," does not pass as track 2 alone.
  const Row rows[] = {{"pin", "7:A", true, 1},  {"pin", "7:b,3:A", true, 2}, {"pin", "7", false, 0},
                      {"pin", "7:C", false, 0}, {"pin", ":A", false, 0},     {"first", "2,9", true, 2},
                      {"skip", "0", false, 0},  {"last", "2,", false, 0},    {"last", "x", false, 0}};
  for (const Row& row : rows) {
    std::vector<PinRequest> requests;
    EXPECT_EQ(readPinValue(row.option, row.value, requests), row.read) << row.option << "=" << row.value;
    // The number of requests is checked only for accepted values; what a refused value leaves in
    // the vector is not tested.
    if (row.read) {
      EXPECT_EQ(requests.size(), row.count) << row.option << "=" << row.value;
    }
  }
}

TEST(TrackPins, OverrunNamesThePinnedTracks) {
  const std::vector<TrackPin> pins{{'A', false, false, false}, {0, false, false, false}, {'A', true, false, false}};
  // Tracks 1 and 3 make 200 + 300 = 500 s, which is 8:20 against a limit of 499 s. The 900 s track
  // between them has no pin and does not count. The last argument is only the limit's text: the
  // "x" further down is printed as it stands.
  EXPECT_EQ(pinOverrun(pins, {200, 900, 300}, {0, 0}, 499, "8:19"),
            "tracks 1 and 3, all pinned to side A, take 8:20, 0:01 more than a side holds (8:19)");
  // Filling the side to the last second is no overrun, and the answer is then empty.
  EXPECT_EQ(pinOverrun(pins, {200, 900, 300}, {0, 0}, 500, "8:20"), "");
  // Lead-in 10 s and a gap of 5 s: 10 + 200 + 5 + 300.
  EXPECT_EQ(pinOverrun(pins, {200, 900, 300}, {5, 5}, 514, "x"),
            "tracks 1 and 3, all pinned to side A, take 8:35, 0:01 more than a side holds (x)");
}

// --- As the reader takes them ---------------------------------------------------

TEST(TrackPins, TheReaderKeepsPinsAndHeadingsWithTheirTracks) {
  test::TempDir dir;
  // A heading such as ;A面 holds for the tracks after it until the next heading, so tracks 2 and 3
  // are both written 'A'. A directive holds for one track only: the pins of track 1 do not reach
  // track 2.
  dir.write("LIST.TXT", test::sjis(";@side B\n;@last\n\"a\",\"x\",1:00,\n;A面\n;@side C\n\"b\",\"x\",1:00,\n"
                                   ";@skip\n; a comment between\n\"c\",\"x\",1:00,\n;未収録\n;@first\n\"d\",\"x\",1:00,\n"));
  // The list is opened by its bare name, which is also the name the note below must print, so the
  // test's folder has to stay the working directory while the list is read.
  const test::WorkingDirectory inside(dir.path());
  test::Capture out;
  TrackListRead list;
  ASSERT_TRUE(readTrackList(out.console, DataFileArgument{"LIST.TXT", "LIST.TXT", "LIST.TXT"}, InputEncoding::Auto,
                            maxTracks, list));
  struct Row {
    char side;
    bool first, last, skip;
    // The side the last heading gave: 'A' for side A, 'U' for unrecorded, 0 before the first
    // heading.
    char written;
  };
  // A comment line between a directive and its track drops the directive, as it drops source lines.
  const Row rows[] = {{'B', false, true, false, 0}, {0, false, false, false, 'A'}, {0, false, false, false, 'A'},
                      {0, true, false, false, 'U'}};
  ASSERT_EQ(list.tracks.size(), 4u);
  for (size_t t = 0; t < 4; ++t) {
    // The reader's pins may stop before the last track; a track past their end counts as unpinned.
    const TrackPin pin = t < list.sources.pins.size() ? list.sources.pins[t] : TrackPin{};
    EXPECT_EQ(pin.side, rows[t].side) << "track " << t + 1;
    EXPECT_EQ(pin.first, rows[t].first) << "track " << t + 1;
    EXPECT_EQ(pin.last, rows[t].last) << "track " << t + 1;
    EXPECT_EQ(pin.skip, rows[t].skip) << "track " << t + 1;
    EXPECT_EQ(list.sources.written[t], rows[t].written) << "track " << t + 1;
  }
  // The refused directive is reported with its line in the file, the fifth, and the track after it
  // is still read without a pin.
  EXPECT_EQ(out.notes.text, "taplan: LIST.TXT:5: ';@side C' is no pin (;@side A, ;@side B, ;@first, ;@last, ;@skip): "
                            "read as a comment\n");
}

// --- Against every plan -----------------------------------------------------------

// The best plan that keeps every pin, by trying every plan: the most music
// among those that fit, then the smaller difference of the sides' tape times, then
// the first track by track (A before B before unrecorded). Sides per slot:
// 0 A, 1 B, 2 unrecorded; empty when none fits.
std::vector<int> bestByHand(const RunOptions& options, const TapePlan& plan, const std::vector<TrackPin>& pins) {
  const int n = plan.trackCount;
  int recordable = 0;
  for (int i = 0; i < n; ++i) recordable += pins[toIndex(i)].skip ? 0 : 1;
  // Skipped tracks are taken out before the target is set, so the target and the window made from
  // it are those of the tracks that may be recorded. The search itself still runs over the full
  // list, which keeps its slots those of the loaded plan.
  TapePlan kept = plan;
  kept.trackCount = 0;
  for (int i = 0; i < n; ++i) {
    if (!pins[toIndex(i)].skip) kept.tracks[toIndex(kept.trackCount++)] = plan.tracks[toIndex(i)];
  }
  setTapeTarget(options, kept);
  const SideWindow window = tapeWindow(options, kept.targetSeconds);
  std::vector<int> best, sides(toIndex(n));
  // Music starts at -1 so that a fitting plan of silent tracks only, with 0 s of music, still
  // counts as found.
  int64_t bestMusic = -1, bestDiff = 0;
  int ways = 1;
  for (int i = 0; i < n; ++i) ways *= 3;
  // Each code is one plan, written in base 3 with a digit for each track. With three tracks code 5
  // is 012: track 1 on A, track 2 on B, track 3 unrecorded. Seven tracks make 2187 codes, so the
  // lists must stay short.
  for (int code = 0; code < ways; ++code) {
    int c = code;
    for (int i = n - 1; i >= 0; --i) {  // the first track the most significant digit
      sides[toIndex(i)] = c % 3;
      c /= 3;
    }
    bool keeps = true;
    int firsts[2] = {}, lasts[2] = {};
    int64_t music[2] = {};
    int count[2] = {};
    for (int i = 0; i < n && keeps; ++i) {
      const TrackPin& pin = pins[toIndex(i)];
      const int s = sides[toIndex(i)];
      // This assigns keeps outright, which is right because the loop runs on only while keeps is
      // true. The two checks after it can only turn it false.
      if (pin.skip) keeps = s == 2;
      if (pin.side != 0) keeps = keeps && s == (pin.side == 'A' ? 0 : 1);
      if (pin.first || pin.last) keeps = keeps && s != 2;
      // An unrecorded track adds no music, no count and no opener or closer to a side.
      if (!keeps || s == 2) continue;
      firsts[s] += pin.first;
      lasts[s] += pin.last;
      music[s] += plan.tracks[toIndex(i)].seconds;
      ++count[s];
    }
    // A side has one first and one last place. Openers without a side are settled here: two of
    // them are fine as long as this plan puts them on different sides.
    keeps = keeps && firsts[0] <= 1 && firsts[1] <= 1 && lasts[0] <= 1 && lasts[1] <= 1;
    if (!keeps) continue;
    const int64_t a = options.tape.tapeTime(music[0], count[0]), b = options.tape.tapeTime(music[1], count[1]);
    // A plan fits in two ways: both sides lie within the window, or all the tracks that are not
    // skipped are recorded and neither side passes the upper limit. In the second case there is
    // nothing left to fill the sides with, so the lower limit is waived.
    const bool fits = (window.contains(a) && window.contains(b)) ||
                      (count[0] + count[1] == recordable && a <= window.upper && b <= window.upper);
    if (!fits) continue;
    // The sides' tape times: an empty side takes no lead-in.
    const int64_t m = music[0] + music[1], d = a > b ? a - b : b - a;
    if (m > bestMusic || (m == bestMusic && d < bestDiff)) {  // codes rise in plan order: the first is kept
      bestMusic = m;
      bestDiff = d;
      best = sides;
    }
  }
  // The list has at least one track, so an empty result can only mean that no plan fitted.
  return best;
}

TEST(PinnedPlan, BestThatKeepsEveryPinAgainstEveryPlan) {
  // The seed is fixed and the numbers come from a plain remainder, since the results of the
  // standard distributions differ between libraries. Adding, removing or reordering a draw changes
  // all the trials after it, and with them the totals checked at the end.
  std::mt19937 random(4711);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int planned = 0, refused = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = 1 + below(7);
    std::vector<int32_t> seconds;
    // About one track in five is silent. Recording it or not gives the same music, which brings
    // about the ties that the later rules must settle.
    for (int i = 0; i < n; ++i) seconds.push_back(below(5) == 0 ? 0 : 20 + below(280));
    std::vector<TrackPin> listed(toIndex(n));
    for (TrackPin& pin : listed) {
      // Three of the nine draws leave the track unpinned. Case 4 sets a side and an opener
      // together, so that both parts of a pin are tried on one track.
      switch (below(9)) {
        case 0: pin.side = 'A'; break;
        case 1: pin.side = 'B'; break;
        case 2: pin.first = true; break;
        case 3: pin.last = true; break;
        case 4: pin = {'B', true, false, false}; break;
        case 5: pin.skip = true; break;
        default: break;
      }
    }
    Invocation run;
    run.plan.targetSeconds = 100 + below(500);
    run.plan.toleranceSeconds = below(40);
    if (below(2) == 0) run.plan.tape.gapSeconds = 1 + below(6);
    if (below(3) == 0) run.plan.tape.leadInSeconds = below(8);

    const TapePlan loaded = test::planOf(seconds, run.plan.targetSeconds);
    TrackSources sources;
    sources.pins = listed;
    test::Capture out;
    PinnedRun pinned;
    // The name holds all that is needed to work a failed trial by hand: "200Af" is a track of 200
    // s pinned first on side A.
    std::string name = "trial " + std::to_string(trial) + ": target " + std::to_string(run.plan.targetSeconds) +
                       " tolerance " + std::to_string(run.plan.toleranceSeconds) + " gap " +
                       std::to_string(run.plan.tape.gapSeconds) + " lead-in " +
                       std::to_string(run.plan.tape.leadInSeconds) + ", tracks";
    for (int i = 0; i < n; ++i) {
      const TrackPin& pin = listed[toIndex(i)];
      name += " " + std::to_string(seconds[toIndex(i)]) + (pin.side != 0 ? std::string(1, pin.side) : "") +
              (pin.first ? "f" : "") + (pin.last ? "l" : "") + (pin.skip ? "s" : "");
    }
    // Refused pins are counted but not searched by hand. Lists that drew no pin at all are passed
    // over below and enter neither count.
    if (!gatherPins(run, loaded, sources, out.console, pinned)) {
      ++refused;
      continue;
    }
    if (!pinned.any) continue;
    givePinsTheRun(run, out.console);
    TapePlan work;
    const OptOutcome outcome = planAroundPins(run, pinned, loaded, work, out.console);
    // The search uses the settings as givePinsTheRun left them, so it and the planner work on the
    // same problem.
    const std::vector<int> expected = bestByHand(run.plan, loaded, pinned.pins);
    // The planner may neither miss a plan that exists nor report one where the search finds none.
    ASSERT_EQ(outcome == OptOutcome::Success, !expected.empty()) << name << test::utf8(out.notes.text);
    if (expected.empty()) continue;
    ++planned;
    // Starts as unrecorded throughout, so a track on neither side of the finished plan keeps its
    // 2. The sides hold entries, which slotOf turns back into places in the list.
    std::vector<int> got(toIndex(n), 2);
    for (int16_t i = 0; i < work.sideACount; ++i) got[slotOf(work.sideA[toIndex(i)])] = 0;
    for (int16_t i = 0; i < work.sideBCount; ++i) got[slotOf(work.sideB[toIndex(i)])] = 1;
    ASSERT_EQ(got, expected) << name;

    // Arranged: the sides as pinned, the opener first, the closer last, the rest in list order.
    ArrangedPlan arranged = arrangeResult(run.plan, loaded, work, outcome, PlanOrigin{PlanOrigin::Kind::Exact, 0});
    // Comes after arrangeResult, because it works on the arranged plan. The checks below depend on
    // it for the openers and closers.
    arrangePinnedSides(pinned.chosen, arranged);
    const TapePlan& p = arranged.plan;
    for (const auto& [list, count, side] : {std::tuple{&p.sideA, p.sideACount, 0}, std::tuple{&p.sideB, p.sideBCount, 1}}) {
      std::vector<int> middle;
      for (int16_t i = 0; i < count; ++i) {
        // The place in the list is looked up in the arranged plan itself, so that the pins, which
        // are kept in list order, can be found for the entry.
        const int position = entryPositionOf(p, (*list)[toIndex(i)]);
        const TrackPin& pin = pinned.pins[toIndex(position)];
        EXPECT_EQ(expected[toIndex(position)], side) << name << " track " << position + 1;
        // The draws above give no track both ends, so testing the opener first hides no closer.
        if (pin.first) {
          EXPECT_EQ(i, 0) << name << " opener " << position + 1;
        } else if (pin.last) {
          EXPECT_EQ(i, count - 1) << name << " closer " << position + 1;
        } else {
          middle.push_back(position);
        }
      }
      EXPECT_TRUE(std::is_sorted(middle.begin(), middle.end())) << name;
    }
  }
  // Guards against a test that passes by checking nothing: enough of the 3000 trials must reach a
  // plan, and enough must be refused.
  EXPECT_GT(planned, 1000);
  EXPECT_GT(refused, 100);
}

// On a tape (its window, the even sides' and the full sides' rules): every
// pin kept, and where the best plan without pins keeps them all, that plan.
TEST(PinnedPlan, OnATapeEveryPinKeptAndTheBestPlanWhereItKeepsThem) {
  std::mt19937 random(1234);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int same = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    const int n = 1 + below(8);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(below(6) == 0 ? 0 : 30 + below(270));
    Invocation run;
    run.plan.toleranceSeconds = below(60);
    run.plan.tape.sideSeconds = 150 + below(600);
    if (below(2) == 0) run.plan.tape.gapSeconds = 1 + below(5);
    if (below(3) == 0) run.plan.tape.leadInSeconds = below(6);
    // No target is given here; it follows from the tape's side length, gap and lead-in drawn
    // above.
    TapePlan loaded = test::planOf(seconds);
    setTapeTarget(run.plan, loaded);
    const std::string name = "trial " + std::to_string(trial);

    // The best plan without pins, and pins it keeps (and some it may not).
    TapePlan free;
    test::Capture out;
    const OptOutcome unpinned = planExactly(run, loaded, free, out.console);
    std::vector<int> sideOf(toIndex(n), 2);
    for (int16_t i = 0; i < free.sideACount; ++i) sideOf[slotOf(free.sideA[toIndex(i)])] = 0;
    for (int16_t i = 0; i < free.sideBCount; ++i) sideOf[slotOf(free.sideB[toIndex(i)])] = 1;
    std::vector<TrackPin> listed(toIndex(n));
    // Stays true only while the plan without pins is known to keep all the pins drawn. Without
    // such a plan there is nothing to compare with, so it starts false.
    bool kept = unpinned == OptOutcome::Success;
    for (int i = 0; i < n; ++i) {
      TrackPin& pin = listed[toIndex(i)];
      const int choice = below(5);
      // One draw in four takes any of the three sides, which may be the free plan's own again. If
      // the free plan has the track on A and the draw gives B, a side pin breaks that plan and
      // kept turns false.
      const int side = below(4) == 0 ? below(3) : sideOf[toIndex(i)];  // mostly as the free plan has it
      if (choice == 0 && side < 2) pin.side = side == 0 ? 'A' : 'B';
      if (choice == 1 && side == 2) pin.skip = true;
      if (choice >= 0 && choice <= 1) kept = kept && side == sideOf[toIndex(i)];
      // A skip drawn for a recorded side sets no pin, yet kept is cleared. It may therefore be
      // false although the pins are kept; that only costs a comparison and cannot cause a wrong
      // one.
      if (choice == 1 && side != 2) kept = false;
    }
    TrackSources sources;
    sources.pins = listed;
    PinnedRun pinned;
    if (!gatherPins(run, loaded, sources, out.console, pinned) || !pinned.any) continue;
    // A copy, so that what givePinsTheRun sets does not reach the run the free plan was made with.
    Invocation pinnedRun = run;
    givePinsTheRun(pinnedRun, out.console);
    TapePlan work;
    const OptOutcome outcome = planAroundPins(pinnedRun, pinned, loaded, work, out.console);
    if (outcome != OptOutcome::Success) {
      // Failing is allowed when a pin may break the free plan, or when a skipped track has moved
      // the target. Otherwise the free plan is itself a solution and one must be found.
      EXPECT_FALSE(kept && !std::any_of(listed.begin(), listed.end(), [](const TrackPin& p) { return p.skip; }))
          << name << ": the free plan keeps the pins";
      continue;
    }
    std::vector<int> got(toIndex(n), 2);
    for (int16_t i = 0; i < work.sideACount; ++i) got[slotOf(work.sideA[toIndex(i)])] = 0;
    for (int16_t i = 0; i < work.sideBCount; ++i) got[slotOf(work.sideB[toIndex(i)])] = 1;
    for (int i = 0; i < n; ++i) {
      const TrackPin& pin = listed[toIndex(i)];
      // A track without a side pin or a skip is compared with itself and passes; only the pins are
      // checked here.
      const int expected = pin.skip ? 2 : pin.side == 'A' ? 0 : pin.side == 'B' ? 1 : got[toIndex(i)];
      EXPECT_EQ(got[toIndex(i)], expected) << name << " track " << i + 1;
    }
    // Skipping a track moves the target; side pins alone leave the problem as it was.
    if (kept && std::none_of(listed.begin(), listed.end(), [](const TrackPin& p) { return p.skip; })) {
      // Side pins only take plans away. If the best one is still there, it stays the best, ties
      // included.
      EXPECT_EQ(got, sideOf) << name;
      ++same;
    }
  }
  EXPECT_GT(same, 100);
}

// Without a gap the sides are still compared by tape time: a side of silent
// tracks takes its lead-in, so it stands nearer the other side than an empty
// one (hand-worked: lead-in 2, the sides 30 and 0 against 2 and 30).
TEST(PinnedPlan, ALeadInCountsWhereOneSideWouldBeEmpty) {
  struct Row {
    const char* name;
    std::vector<int32_t> seconds;
    std::vector<TrackPin> pins;
    std::vector<int> expected;  // per track: 0 side A, 1 side B, 2 unrecorded
  };
  // In the second row the opener on B gives sides of 2 and 207, which are 205 apart; with both
  // recorded tracks on A they would be 207 and 0. In the first row both splits are 28 apart, and
  // the one with track 1 on A comes first.
  const Row rows[] = {
      {"a free opener", {0, 28}, {{}, {0, true, false, false}}, {0, 1}},
      {"the silent track pinned to side A", {0, 0, 205}, {{'A', false, false, false}, {0, false, false, true},
                                                          {0, true, false, false}}, {0, 2, 1}},
      {"the sounding track pinned to side A", {28, 0}, {{'A', false, false, false}, {}}, {0, 1}},
  };
  for (const Row& row : rows) {
    Invocation run;
    run.plan.targetSeconds = 219;
    run.plan.toleranceSeconds = 20;
    run.plan.tape.leadInSeconds = 2;
    const TapePlan loaded = test::planOf(row.seconds, run.plan.targetSeconds);
    TrackSources sources;
    sources.pins = row.pins;
    test::Capture out;
    PinnedRun pinned;
    ASSERT_TRUE(gatherPins(run, loaded, sources, out.console, pinned)) << row.name;
    givePinsTheRun(run, out.console);
    TapePlan work;
    ASSERT_EQ(planAroundPins(run, pinned, loaded, work, out.console), OptOutcome::Success) << row.name;
    std::vector<int> got(row.seconds.size(), 2);
    for (int16_t i = 0; i < work.sideACount; ++i) got[slotOf(work.sideA[toIndex(i)])] = 0;
    for (int16_t i = 0; i < work.sideBCount; ++i) got[slotOf(work.sideB[toIndex(i)])] = 1;
    EXPECT_EQ(got, row.expected) << row.name;
  }
}

// --- --tape=auto with albums whole --------------------------------------------

// The shortest tape on sale on which some placing of the units (the albums as
// albumUnits cuts them on that tape's sides) records them all within the
// capacity, keeping the units' pins; 0 when none does.
int16_t shortestTapeByHand(const std::vector<int32_t>& seconds, const std::vector<int>& albums,
                           const std::vector<TrackPin>& pins, const TapeModel& model) {
  // The first length that works is returned, so this relies on tapesOnSale listing the tapes from
  // the shortest up.
  for (const int16_t minutes : tapesOnSale()) {
    RunOptions options;
    options.tape = model;
    options = onTape(options, minutes);
    const TapeModel& tape = options.tape;
    // Cut anew for each tape, since the length of a side decides how the albums are divided; the
    // number of units can differ from tape to tape.
    const AlbumUnits units = albumUnits(seconds, albums, SideLimits{0, tape.capacity(), tape}, pins);
    const size_t n = units.seconds.size();
    // Bit u of the code is the side of unit u, 0 for A and 1 for B. There is no third state: all
    // the units must be recorded. With three units code 4 puts the third on B and the other two on
    // A.
    for (size_t code = 0; code < (size_t{1} << n); ++code) {
      int64_t music[2] = {};
      int count[2] = {}, openers[2] = {}, closers[2] = {};
      bool keeps = true;
      for (size_t u = 0; u < n; ++u) {
        const int side = static_cast<int>((code >> u) & 1);
        const TrackPin& pin = units.pins[u];
        keeps = keeps && (pin.side == 0 || (pin.side == 'A') == (side == 0));
        openers[side] += pin.first ? 1 : 0;
        closers[side] += pin.last ? 1 : 0;
        music[side] += units.seconds[u];
        count[side] += static_cast<int>(units.tracks[u].size());
      }
      // A unit weighs its music and inner gaps: the side's tape time is its tracks'.
      const auto tapeOf = [&](int side) {
        return count[side] == 0 ? 0 : tape.leadInSeconds + music[side];
      };
      // Counts the units on each side. Gaps within a unit are already in its seconds, so k units
      // add only the k - 1 gaps between them: two units with a gap of 3 s add 3 s, a single one
      // nothing.
      int64_t gaps[2] = {};
      for (size_t u = 0; u < n; ++u) gaps[(code >> u) & 1] += 1;
      const int64_t a = tapeOf(0) + (gaps[0] > 1 ? tape.gapSeconds * (gaps[0] - 1) : 0);
      const int64_t b = tapeOf(1) + (gaps[1] > 1 ? tape.gapSeconds * (gaps[1] - 1) : 0);
      keeps = keeps && openers[0] <= 1 && openers[1] <= 1 && closers[0] <= 1 && closers[1] <= 1;
      if (keeps && a <= tape.capacity() && b <= tape.capacity()) return minutes;
    }
  }
  return 0;
}

TEST(PinnedPlan, AutoTapeWithAlbumsWholeChoosesByTheAlbums) {
  // Eight tracks of 5:00 in albums of three, three and two: one by one four
  // a side fill a C-40 (20:00 a side); whole, 15:00 + 10:00 and 15:00 need a C-50.
  const std::vector<int32_t> seconds(8, 300);
  const std::vector<int> albums = {0, 0, 0, 1, 1, 1, 2, 2};
  std::vector<TrackPin> pins(8);
  pins[0].side = 'A';
  RunOptions options;
  const TapePlan loaded = test::planOf(seconds);
  // Without the album argument the tracks are placed one by one, even though the list falls into
  // albums.
  EXPECT_EQ(shortestTapeKeepingPins(options, loaded, pins), 40);
  EXPECT_EQ(shortestTapeKeepingPins(options, loaded, pins, &albums), 50);
  // The pins may be left empty; the albums alone are enough to need the longer tape.
  EXPECT_EQ(shortestTapeKeepingPins(options, loaded, {}, &albums), 50);

  std::mt19937 random(4242);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int differ = 0;
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<int32_t> list;
    std::vector<int> groups;
    std::vector<TrackPin> listed;
    std::string name = "trial " + std::to_string(trial) + ":";
    bool opener = false;
    for (int a = 0, count = 1 + below(4); a < count; ++a) {
      name += " |";
      for (int t = 1 + below(3); t > 0; --t) {
        list.push_back(60 + below(900));
        groups.push_back(a);
        TrackPin pin;
        switch (below(8)) {
          case 0: pin.side = 'A'; break;
          case 1: pin.side = 'B'; break;
          // Only the first such draw in a list makes an opener, so two openers cannot meet on a
          // side or within an album. Later draws leave the track unpinned.
          case 2: pin.first = !opener; opener = true; break;
          default: break;
        }
        listed.push_back(pin);
        name += " " + std::to_string(list.back()) + (pin.side != 0 ? std::string(1, pin.side) : "") +
                (pin.first ? "f" : "");
      }
    }
    TapeModel model;
    // Two trials in three have no gap, and the lead-in is drawn apart from it, so each is also
    // tried without the other.
    model.gapSeconds = below(3) == 0 ? below(5) : 0;
    model.leadInSeconds = below(3) == 0 ? below(8) : 0;
    RunOptions on;
    on.tape = model;
    const TapePlan plan = test::planOf(list);
    const int16_t expected = shortestTapeByHand(list, groups, listed, model);
    const int16_t got = shortestTapeKeepingPins(on, plan, listed, &groups);
    EXPECT_EQ(got, expected) << name;
    // Counts the trials where keeping the albums whole changes the tape. Without enough of them
    // the comparison above would also pass if the albums were ignored.
    differ += got != shortestTapeKeepingPins(on, plan, listed) ? 1 : 0;
  }
  EXPECT_GT(differ, 10);
}

}  // namespace
