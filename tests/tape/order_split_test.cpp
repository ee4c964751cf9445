/*
 * Checks the split of an album, kept in its order, over two tape sides, against answers worked by
 * hand and against an exhaustive reference. A split is a pair (k, m): the tracks before k go on
 * side A, those from k up to m on side B, and the rest stay unrecorded. The random tests give the
 * same list, limits and forced tracks or pins to splitInAlbumOrder and to bruteForce, then compare
 * the two results. Both take their limits from sideLimitsOf, so an error there would not show in
 * that comparison. The last two tests compare smallestSplitTolerance with a plain count upwards
 * from 0.
 */
#include "tape/order_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

RunOptions optionsOf(int32_t tolerance, bool plusOnly, TapeModel tape = {}) {
  RunOptions options;
  options.toleranceSeconds = tolerance;
  options.plusOnly = plusOnly;
  options.tape = tape;
  return options;
}

// Every (k, m), judged by the rules as a user reads them: the sides' tape
// times summed track by track, the best by (music, -difference, -k, m).
// -S as a user reads it: the first a tracks on side A, the next b on side B.
bool keepsForced(int k, int m, int n, ForcedTracks forced) {
  // Side A's count is cut to the list first and side B gets at most what is left: with 3 tracks,
  // forced counts of 2 and 3 become a = 2 and b = 1.
  const int a = std::min(forced.sideA, n), b = std::min(forced.sideB, n - a);
  for (int t = 0; t < a + b; ++t) {
    const bool onA = t < k, onB = t >= k && t < m;
    // An unrecorded track is on neither side, so leaving off a forced track fails here too.
    if (t < a ? !onA : !onB) return false;
  }
  return true;
}

// The pins as a user reads them: a track pinned to side A on side A, one
// pinned to side B on side B, an opener or closer recorded, one of each a side.
bool keepsPins(int k, int m, const std::vector<TrackPin>& pins) {
  // Index 0 is side A and 1 is side B. An empty pin list skips the loop and passes any split,
  // which is what bruteForce's default argument relies on.
  int openers[2] = {}, closers[2] = {};
  for (int t = 0; t < static_cast<int>(pins.size()); ++t) {
    const TrackPin& pin = pins[static_cast<size_t>(t)];
    const int side = t < k ? 0 : t < m ? 1 : 2;
    if ((pin.side == 'A' && side != 0) || (pin.side == 'B' && side != 1)) return false;
    if ((pin.first || pin.last) && side == 2) return false;
    // Side 2 stands for unrecorded and has no slot in the two counters, so such a track must leave
    // the loop before they are indexed.
    if (side == 2) continue;
    openers[side] += pin.first ? 1 : 0;
    closers[side] += pin.last ? 1 : 0;
  }
  return openers[0] <= 1 && openers[1] <= 1 && closers[0] <= 1 && closers[1] <= 1;
}

// Tries each pair with 0 <= k <= m <= n, so either side may be empty and tracks can be left off
// only at the end of the list.
OrderSplit bruteForce(const std::vector<int32_t>& seconds, const SideLimits& limits, ForcedTracks forced = {},
                      const std::vector<TrackPin>& pins = {}) {
  const int n = static_cast<int>(seconds.size());
  const auto tapeOf = [&](int from, int to) {
    int64_t music = 0;
    for (int i = from; i < to; ++i) music += seconds[static_cast<size_t>(i)];
    // Without this an empty side would be charged the lead-in and minus one gap.
    if (to == from) return int64_t{0};
    return limits.tape.leadInSeconds + music + int64_t{limits.tape.gapSeconds} * (to - from - 1);
  };
  OrderSplit best;
  std::tuple<int64_t, int64_t, int, int> bestKey{};
  for (int k = 0; k <= n; ++k) {
    for (int m = k; m <= n; ++m) {
      if (!keepsForced(k, m, n, forced) || !keepsPins(k, m, pins)) continue;
      const int64_t a = tapeOf(0, k), b = tapeOf(k, m);
      if (limits.aLonger && b > a) continue;  // --a-longer: side A at least as long as side B
      // Either both sides lie in the window, or the whole list is recorded and only the upper end
      // counts. Three tracks of 100 s against a window of 590 to 610 therefore pass as 100 and
      // 200.
      const bool fits = (limits.lower <= a && a <= limits.upper && limits.lower <= b && b <= limits.upper) ||
                        (m == n && a <= limits.upper && b <= limits.upper);
      if (!fits) continue;
      int64_t music = 0;
      for (int i = 0; i < m; ++i) music += seconds[static_cast<size_t>(i)];
      // Difference and k are negated so that the greater tuple has more music, then closer sides,
      // then the smaller k, then the larger m. For three tracks of 100 s, k = 1 and k = 2 both
      // differ by 100, and k = 1 wins.
      const std::tuple<int64_t, int64_t, int, int> key{music, -std::llabs(a - b), -k, m};
      // The first fitting pair is taken without comparing keys. An empty list depends on it: its
      // only key is all zeros, which is not greater than the initial bestKey.
      if (!best.fits || key > bestKey) {
        best = {true, k, m, a, b, music};
        bestKey = key;
      }
    }
  }
  return best;
}

// The recorded music is not part of the text, so the random tests compare it on its own.
std::string text(const OrderSplit& s) {
  if (!s.fits) return "none";
  return "k=" + std::to_string(s.sideACount) + " m=" + std::to_string(s.recordedCount) + " A=" +
         std::to_string(s.sideATape) + " B=" + std::to_string(s.sideBTape);
}

TEST(AlbumOrder, HandWorkedSplits) {
  struct Row {
    const char* name;
    std::vector<int32_t> seconds;
    RunOptions options;
    int32_t target;
    const char* expected;
  };
  const TapeModel c60{60, 1800, 0, 0, 0};
  const TapeModel c60Gaps{60, 1800, 5, 4, 10};
  const TapeModel c60Margin{60, 1800, 0, 0, 10};
  // A target of 0 beside a tape means its capacity, the side less the margin. With c60Gaps that is
  // 1790, so a tolerance of 30 gives 1760 to 1790: two tracks of 880 s plus 9 s of lead-in and gap
  // make 1769 and fit, while two of 895 s make 1799 and do not.
  const Row rows[] = {
      {"even split", {300, 300, 300, 300}, optionsOf(10, false), 600, "k=2 m=4 A=600 B=600"},
      {"all recorded under the upper end; tie: the smaller k", {100, 100, 100}, optionsOf(10, false), 600,
       "k=1 m=3 A=100 B=200"},
      {"last track left off", {500, 500, 400, 600, 700}, optionsOf(60, false), 1000, "k=2 m=4 A=1000 B=1000"},
      {"nothing fits", {900, 900, 900, 900}, optionsOf(10, false), 1000, "none"},
      {"without -+ a side may fall short of the target", {590, 600, 700}, optionsOf(20, false), 600,
       "k=1 m=2 A=590 B=600"},
      {"-+ refuses a side under the target", {590, 600, 700}, optionsOf(20, true), 600, "none"},
      {"-+ takes sides from the target up", {610, 600, 590}, optionsOf(20, true), 600, "k=1 m=2 A=610 B=600"},
      {"a zero-second first track stays on side A", {0, 600, 600}, optionsOf(0, false), 600, "k=2 m=3 A=600 B=600"},
      {"a tape: capacity minus tolerance up to the capacity", {900, 900, 800, 900}, optionsOf(100, false, c60), 0,
       "k=2 m=4 A=1800 B=1700"},
      {"a tape with lead-in, gaps and margin", {880, 880, 880, 880}, optionsOf(30, false, c60Gaps), 0,
       "k=2 m=4 A=1769 B=1769"},
      {"the margin alone", {895, 895, 895}, optionsOf(30, false, c60Margin), 0, "k=1 m=3 A=895 B=1790"},
      {"lead-in and gaps push two tracks over the side", {895, 895, 895}, optionsOf(30, false, c60Gaps), 0, "none"},
      {"an empty list", {}, optionsOf(10, false), 0, "k=0 m=0 A=0 B=0"},
  };
  for (const Row& row : rows) {
    const OrderSplit got = splitInAlbumOrder(row.seconds, sideLimitsOf(row.options, row.target));
    EXPECT_EQ(text(got), row.expected) << row.name;
  }
}

TEST(AlbumOrder, MatchesEveryKAndMOnRandomLists) {
  // The fixed seed brings a failing round back on the next run, so the round number in the message
  // is enough to find it.
  std::mt19937 random(25);
  // No model, lead-in and gaps without a side, a bare side, and a side with lead-in, gap and
  // margin.
  const TapeModel tapes[] = {{}, {0, 0, 4, 3, 0}, {46, 1380, 0, 0, 0}, {60, 1800, 6, 4, 20}};
  for (int round = 0; round < 4000; ++round) {
    const int n = static_cast<int>(random() % 9);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(random() % 700));
    const TapeModel& tape = tapes[round % 4];
    const RunOptions options = optionsOf(static_cast<int32_t>(random() % 200), random() % 3 == 0, tape);
    const int32_t target = static_cast<int32_t>(600 + random() % 900);
    SideLimits limits = sideLimitsOf(options, target);
    // Every fifth round forces tracks while the tapes repeat every four, so forced rounds meet
    // each tape. Up to 3 + 2 tracks are forced on lists that may be shorter, which exercises the
    // cutting of the counts.
    const ForcedTracks forced =
        round % 5 == 0 ? ForcedTracks{static_cast<int>(random() % 4), static_cast<int>(random() % 3)} : ForcedTracks{};
    for (const bool aLonger : {false, true}) {  // each list also with side A kept the longer
      limits.aLonger = aLonger;
      const OrderSplit got = splitInAlbumOrder(seconds, limits, forced);
      const OrderSplit want = bruteForce(seconds, limits, forced);
      ASSERT_EQ(text(got), text(want)) << "round " << round << (aLonger ? ", --a-longer" : "");
      ASSERT_EQ(got.recordedMusic, want.recordedMusic) << "round " << round << (aLonger ? ", --a-longer" : "");
    }
  }
}

// Random pins as the run leaves them (no track skipped: those are out of the
// list the split sees): sides, openers and closers, at most two of each.
std::vector<TrackPin> randomPins(int n, std::mt19937& random) {
  // Openers and closers may still land on one side or contradict the sides around them; then no
  // split exists and both searches have to say so.
  std::vector<TrackPin> pins(static_cast<size_t>(n));
  int openers = 0, closers = 0;
  for (TrackPin& pin : pins) {
    switch (random() % 8) {
      case 0: pin.side = 'A'; break;
      case 1: pin.side = 'B'; break;
      // The counter is shared with the side B case below. From the third opener on the comparison
      // gives false, so the pin stays plain.
      case 2: pin.first = openers++ < 2; break;
      case 3: pin.last = closers++ < 2; break;
      case 4: pin = {'B', openers++ < 2, false, false}; break;
      case 5: pin = {'A', false, closers++ < 2, false}; break;
      default: break;
    }
  }
  return pins;
}

// Writes one group a track for failure messages: " Bf" is an opener pinned to side B, " -l" a
// closer on either side, " -" a free track.
std::string pinsText(const std::vector<TrackPin>& pins) {
  std::string text;
  for (const TrackPin& pin : pins) {
    text += ' ';
    text += pin.side != 0 ? pin.side : '-';
    if (pin.first) text += 'f';
    if (pin.last) text += 'l';
  }
  return text;
}

TEST(AlbumOrder, PinsKeptAgainstEveryKAndM) {
  std::mt19937 random(31);
  const TapeModel tapes[] = {{}, {0, 0, 4, 3, 0}, {46, 1380, 0, 0, 0}, {60, 1800, 6, 4, 20}};
  int fitting = 0;
  for (int round = 0; round < 4000; ++round) {
    const int n = static_cast<int>(random() % 9);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(random() % 700));
    const std::vector<TrackPin> pins = randomPins(n, random);
    const RunOptions options = optionsOf(static_cast<int32_t>(random() % 300), random() % 3 == 0, tapes[round % 4]);
    const int32_t target = static_cast<int32_t>(600 + random() % 900);
    SideLimits limits = sideLimitsOf(options, target);
    for (const bool aLonger : {false, true}) {
      limits.aLonger = aLonger;
      const std::string name = "round " + std::to_string(round) + pinsText(pins) + (aLonger ? ", --a-longer" : "");
      const OrderSplit got = splitInAlbumOrder(seconds, limits, {}, pins);
      const OrderSplit want = bruteForce(seconds, limits, {}, pins);
      ASSERT_EQ(text(got), text(want)) << name;
      ASSERT_EQ(got.recordedMusic, want.recordedMusic) << name;
      fitting += got.fits ? 1 : 0;
    }
  }
  // Of the 8000 comparisons more than 2000 must find a split; otherwise agreement could come
  // mostly from both sides answering "none".
  EXPECT_GT(fitting, 2000);
}

TEST(AlbumOrder, SmallestToleranceKeepsThePins) {
  std::mt19937 random(1997);
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(random() % 7);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(100 + random() % 800));
    const std::vector<TrackPin> pins = randomPins(n, random);
    const TapeModel tape = round % 2 == 0 ? TapeModel{} : TapeModel{60, 1800, 6, 4, 20};
    const RunOptions options = optionsOf(0, random() % 3 == 0, tape);
    const int32_t target = static_cast<int32_t>(600 + random() % 900);
    const int64_t smallest = smallestSplitTolerance(seconds, options, target, {}, pins);
    int64_t first = -1;
    // 6000 is high enough to find any split: seven tracks of at most 899 s make 6293 s, which is
    // 5693 over the smallest target of 600. If none fits, first stays -1, and
    // smallestSplitTolerance must return the same.
    for (int64_t tolerance = 0; tolerance <= 6000 && first < 0; ++tolerance) {
      if (splitInAlbumOrder(seconds, sideLimitsAt(options, target, tolerance), {}, pins).fits) first = tolerance;
    }
    ASSERT_EQ(smallest, first) << "round " << round << pinsText(pins);
  }
}

// The smallest tolerance is the first, counting up, at which a split fits.
TEST(AlbumOrder, SmallestToleranceIsTheFirstThatFits) {
  std::mt19937 random(1996);
  const TapeModel tapes[] = {{}, {60, 1800, 6, 4, 20}, {0, 0, 0, 5, 0}};
  for (int round = 0; round < 600; ++round) {
    const int n = 1 + static_cast<int>(random() % 7);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(100 + random() % 800));
    RunOptions options = optionsOf(0, random() % 3 == 0, tapes[round % 3]);
    const int32_t target = static_cast<int32_t>(600 + random() % 900);
    const ForcedTracks forced =
        round % 4 == 0 ? ForcedTracks{static_cast<int>(random() % 3), static_cast<int>(random() % 3)} : ForcedTracks{};
    for (const bool aLonger : {false, true}) {
      // Set in the options here, not in the limits, because smallestSplitTolerance takes the
      // options and both ways of searching must see the same rule.
      options.aLonger = aLonger;
      const int64_t smallest = smallestSplitTolerance(seconds, options, target, forced);
      int64_t first = -1;
      for (int64_t tolerance = 0; tolerance <= 6000 && first < 0; ++tolerance) {
        if (splitInAlbumOrder(seconds, sideLimitsAt(options, target, tolerance), forced).fits) first = tolerance;
      }
      ASSERT_EQ(smallest, first) << "round " << round << (aLonger ? ", --a-longer" : "");
    }
  }
}

}  // namespace
