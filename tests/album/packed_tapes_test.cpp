/*
 * Checks planTapesPacked, which may put any track on any side, against exhaustive searches on
 * small lists and against weaker conditions on long ones. The searches number every assignment of
 * tracks to sides, discard those that break a limit or pin, and keep the greatest shortest side,
 * then the smallest longest side. A shared helper verifies that recorded and left-off tracks
 * together make up the list. For lists of 40 and 300 tracks the plan must be repeatable, use no
 * more tapes than the plan in album order and not fall below its own lower bound.
 */
#include "album/packed_tapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "album/ordered_tapes.h"

namespace {

// Every assignment of the tracks to 2T sides, the fewest tapes first, the
// best by (shortest side, -longest side).
struct Best {
  int tapes = 0;
  // The -1 means that no fitting assignment has been found; even an assignment with an empty side
  // beats it.
  int64_t shortest = -1, longest = 0;
};

// With `asked` at 0 the tape count grows until something fits. With a positive count that count
// alone is tried, and the result keeps shortest at -1 if nothing fits.
Best bruteForce(const std::vector<int32_t>& seconds, const SideLimits& limits, int asked) {
  for (int tapes = asked > 0 ? asked : 1;; ++tapes) {
    const size_t sides = static_cast<size_t>(2 * tapes);
    Best best{tapes};
    size_t combinations = 1;
    // Each track has `sides` choices, so the total is sides to the power of the track count: 7
    // tracks on 4 sides make 16384. This growth is why the random lists stay so short.
    for (size_t i = 0; i < seconds.size(); ++i) combinations *= sides;
    for (size_t code = 0; code < combinations; ++code) {
      std::vector<int64_t> music(sides, 0);
      std::vector<int> count(sides, 0);
      // The code is read as a number in base `sides`, whose lowest digit places the first track.
      // With 2 sides, code 5 puts track 0 on side 1, track 1 on side 0 and track 2 on side 1.
      size_t rest = code;
      for (const int32_t s : seconds) {
        music[rest % sides] += s;
        ++count[rest % sides];
        rest /= sides;
      }
      int64_t shortest = INT64_MAX, longest = 0;
      bool fits = true;
      for (size_t side = 0; side < sides; ++side) {
        const int64_t tape = limits.tapeTime(music[side], count[side]);
        fits = fits && tape <= limits.upper;
        // Empty sides count too, so leaving one empty drags the shortest side down and an
        // assignment that fills all sides wins where one fits.
        shortest = std::min(shortest, tape);
        longest = std::max(longest, tape);
      }
      if (fits && (shortest > best.shortest || (shortest == best.shortest && longest < best.longest))) {
        best.shortest = shortest;
        best.longest = longest;
      }
    }
    if (best.shortest >= 0 || asked > 0) return best;
  }
}

// The same over the assignments that keep the pins: side s has the letter
// s % 2 (A sides even), one opener and one closer a side at most.
Best bruteForceKeeping(const std::vector<int32_t>& seconds, const std::vector<TrackPin>& pins,
                       const SideLimits& limits) {
  // There is no asked count here: the loop ends once each track can have a tape of its own, if not
  // before, since that satisfies every letter and keeps openers and closers apart.
  for (int tapes = 1;; ++tapes) {
    const size_t sides = static_cast<size_t>(2 * tapes);
    Best best{tapes};
    size_t combinations = 1;
    for (size_t i = 0; i < seconds.size(); ++i) combinations *= sides;
    for (size_t code = 0; code < combinations; ++code) {
      std::vector<int64_t> music(sides, 0);
      std::vector<int> count(sides, 0), openers(sides, 0), closers(sides, 0);
      size_t rest = code;
      bool keeps = true;
      for (size_t i = 0; i < seconds.size(); ++i) {
        const size_t side = rest % sides;
        rest /= sides;
        const TrackPin& pin = pins[i];
        // Even sides are A and odd ones B. A track without a letter passes on either.
        keeps = keeps && (pin.side == 0 || (pin.side == 'A') == (side % 2 == 0));
        openers[side] += pin.first ? 1 : 0;
        closers[side] += pin.last ? 1 : 0;
        keeps = keeps && openers[side] <= 1 && closers[side] <= 1;
        music[side] += seconds[i];
        ++count[side];
      }
      // Tracks here are not consecutive runs, so a broken pin rules out just this one assignment,
      // and the search moves on to the next code.
      if (!keeps) continue;
      int64_t shortest = INT64_MAX, longest = 0;
      bool fits = true;
      for (size_t side = 0; side < sides; ++side) {
        const int64_t tape = limits.tapeTime(music[side], count[side]);
        fits = fits && tape <= limits.upper;
        shortest = std::min(shortest, tape);
        longest = std::max(longest, tape);
      }
      if (fits && (shortest > best.shortest || (shortest == best.shortest && longest < best.longest))) {
        best.shortest = shortest;
        best.longest = longest;
      }
    }
    if (best.shortest >= 0) return best;
  }
}

void expectWhole(const SeveralTapes& set, const std::vector<int32_t>& seconds, const SideLimits& limits,
                 const std::string& name) {
  // Starting from the tracks left off means that a track which is both recorded and left off, or
  // neither, spoils the comparison with 0 to n - 1 below.
  std::vector<int> all = set.unrecorded;
  for (const SetSide& side : set.sides) {
    EXPECT_LE(side.tape, limits.upper) << name;
    // Packing chooses the side, not the order on it: a side lists its tracks in album order.
    // Pinned plans go through this check as well.
    EXPECT_TRUE(std::is_sorted(side.tracks.begin(), side.tracks.end())) << name;
    all.insert(all.end(), side.tracks.begin(), side.tracks.end());
  }
  std::sort(all.begin(), all.end());
  std::vector<int> expected(seconds.size());
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  EXPECT_EQ(all, expected) << name << ": every track once";
}

TEST(TapesPacked, MatchesEveryAssignmentOnSmallLists) {
  std::mt19937 random(300);
  const TapeModel models[] = {{}, {0, 1000, 8, 4, 0}};
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(random() % 7);
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(100 + random() % 500));
    const SideLimits limits{900, 1000, models[round % 2]};
    // Every seventh round asks for exactly two tapes, which also covers lists that would fit on
    // one and must be spread over four sides.
    const int asked = round % 7 == 0 ? 2 : 0;
    const Best best = bruteForce(seconds, limits, asked);
    const SeveralTapes set = planTapesPacked(seconds, limits, {asked});
    const std::string name = "round " + std::to_string(round);
    expectWhole(set, seconds, limits, name);
    ASSERT_EQ(set.tapeCount(), best.tapes) << name;
    ASSERT_TRUE(set.unrecorded.empty()) << name;
    ASSERT_TRUE(set.provenFewest) << name;
    // The plan must also report that its search was complete; on lists this small the scores below
    // are expected to equal the true best, not merely come near it.
    ASSERT_TRUE(set.exhaustive) << name;
    ASSERT_EQ(shortestSide(set), best.shortest) << name;
    ASSERT_EQ(longestSide(set), best.longest) << name;
  }
}

TEST(TapesPacked, PinsKeptAgainstEveryAssignment) {
  std::mt19937 random(301);
  const TapeModel models[] = {{}, {0, 1000, 8, 4, 0}};
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(random() % 6);
    std::vector<int32_t> seconds;
    std::vector<TrackPin> pins(static_cast<size_t>(n));
    std::string name = "round " + std::to_string(round) + ":";
    for (int i = 0; i < n; ++i) {
      seconds.push_back(static_cast<int32_t>(100 + random() % 500));
      TrackPin& pin = pins[static_cast<size_t>(i)];
      switch (random() % 7) {
        case 0: pin.side = 'A'; break;
        case 1: pin.side = 'B'; break;
        case 2: pin.first = true; break;
        case 3: pin = {'A', false, true, false}; break;
        default: break;
      }
      name += " " + std::to_string(seconds.back()) + (pin.side != 0 ? std::string(1, pin.side) : "") +
              (pin.first ? "f" : "") + (pin.last ? "l" : "");
    }
    const SideLimits limits{900, 1000, models[round % 2]};
    // The pins must be part of the search, since keeping them can cost tapes: two openers of 100 s
    // would fit on one side by length but need two.
    const Best best = bruteForceKeeping(seconds, pins, limits);
    const SeveralTapes set = planTapesPacked(seconds, limits, {0, pins});
    expectWhole(set, seconds, limits, name);
    ASSERT_EQ(set.tapeCount(), best.tapes) << name;
    ASSERT_TRUE(set.unrecorded.empty()) << name;
    ASSERT_TRUE(set.exhaustive) << name;
    ASSERT_EQ(shortestSide(set), best.shortest) << name;
    ASSERT_EQ(longestSide(set), best.longest) << name;
    for (size_t s = 0; s < set.sides.size(); ++s) {
      int openers = 0, closers = 0;
      for (const int t : set.sides[s].tracks) {
        const TrackPin& pin = pins[static_cast<size_t>(t)];
        if (pin.side != 0) {
          ASSERT_EQ(pin.side == 'A', s % 2 == 0) << name << " track " << t + 1;
        }
        openers += pin.first ? 1 : 0;
        closers += pin.last ? 1 : 0;
      }
      ASSERT_LE(openers, 1) << name;
      ASSERT_LE(closers, 1) << name;
    }
  }
}

TEST(TapesPacked, TracksLongerThanASideAreLeftOff) {
  // With sides of 1000, the tracks at indices 1 and 3 cannot fit anywhere, the last by a single
  // second. The two of 300 remain and need one tape.
  const std::vector<int32_t> seconds = {300, 1500, 300, 1001};
  const SeveralTapes set = planTapesPacked(seconds, {900, 1000, {}}, {});
  EXPECT_EQ(set.tooLong, (std::vector<int>{1, 3}));
  EXPECT_EQ(set.unrecorded, (std::vector<int>{1, 3}));
  EXPECT_EQ(set.tapeCount(), 1);
}

TEST(TapesPacked, ExactlyNTapesTooFewRecordTheMostTheyCan) {
  // Two tracks of 600 exceed 1000, so a side holds at most one of them, and a 300 beside it makes
  // 900. Two of the 600s must stay off.
  const std::vector<int32_t> seconds = {600, 600, 600, 600, 300, 300};
  const SeveralTapes set = planTapesPacked(seconds, {900, 1000, {}}, {1});
  expectWhole(set, seconds, {900, 1000, {}}, "one tape");
  EXPECT_EQ(set.tapeCount(), 1);
  int64_t recorded = 0;
  for (const SetSide& side : set.sides) recorded += side.music;
  EXPECT_EQ(recorded, 1800);  // 600 + 300 on each side
}

// The same tracks give the same plan, and never more tapes than album order.
TEST(TapesPacked, SamePlanOnEveryRunAndNoMoreTapesThanAlbumOrder) {
  // Far too many tracks for the exhaustive search, so the plan is compared with a second run and
  // with the album-order plan.
  for (const int n : {40, 300}) {
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(120 + random() % 480));
    const SideLimits limits{2640, 2700, {90, 2700, 4, 3, 0}};
    const SeveralTapes first = planTapesPacked(seconds, limits, {});
    const SeveralTapes again = planTapesPacked(seconds, limits, {});
    const std::string name = std::to_string(n) + " tracks";
    expectWhole(first, seconds, limits, name);
    // Fatal on purpose, because the loop below indexes the second plan by the first one's side
    // count.
    ASSERT_EQ(first.sides.size(), again.sides.size()) << name;
    for (size_t s = 0; s < first.sides.size(); ++s) EXPECT_EQ(first.sides[s].tracks, again.sides[s].tracks) << name;
    // A cut in album order is also a valid assignment, so freedom to reorder must not end up
    // needing more tapes.
    EXPECT_LE(first.tapeCount(), planTapesInOrder(seconds, limits, {}).tapeCount()) << name;
    EXPECT_GE(first.tapeCount(), first.lowerBound) << name;
  }
}

}  // namespace
