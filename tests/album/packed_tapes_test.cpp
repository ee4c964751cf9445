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
  int64_t shortest = -1, longest = 0;
};

Best bruteForce(const std::vector<int32_t>& seconds, const SideLimits& limits, int asked) {
  for (int tapes = asked > 0 ? asked : 1;; ++tapes) {
    const size_t sides = static_cast<size_t>(2 * tapes);
    Best best{tapes};
    size_t combinations = 1;
    for (size_t i = 0; i < seconds.size(); ++i) combinations *= sides;
    for (size_t code = 0; code < combinations; ++code) {
      std::vector<int64_t> music(sides, 0);
      std::vector<int> count(sides, 0);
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

void expectWhole(const SeveralTapes& set, const std::vector<int32_t>& seconds, const SideLimits& limits,
                 const std::string& name) {
  std::vector<int> all = set.unrecorded;
  for (const SetSide& side : set.sides) {
    EXPECT_LE(side.tape, limits.upper) << name;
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
    const int asked = round % 7 == 0 ? 2 : 0;
    const Best best = bruteForce(seconds, limits, asked);
    const SeveralTapes set = planTapesPacked(seconds, limits, {asked});
    const std::string name = "round " + std::to_string(round);
    expectWhole(set, seconds, limits, name);
    ASSERT_EQ(set.tapeCount(), best.tapes) << name;
    ASSERT_TRUE(set.unrecorded.empty()) << name;
    ASSERT_TRUE(set.provenFewest) << name;
    ASSERT_TRUE(set.exhaustive) << name;
    ASSERT_EQ(shortestSide(set), best.shortest) << name;
    ASSERT_EQ(longestSide(set), best.longest) << name;
  }
}

TEST(TapesPacked, TracksLongerThanASideAreLeftOff) {
  const std::vector<int32_t> seconds = {300, 1500, 300, 1001};
  const SeveralTapes set = planTapesPacked(seconds, {900, 1000, {}}, {});
  EXPECT_EQ(set.tooLong, (std::vector<int>{1, 3}));
  EXPECT_EQ(set.unrecorded, (std::vector<int>{1, 3}));
  EXPECT_EQ(set.tapeCount(), 1);
}

TEST(TapesPacked, ExactlyNTapesTooFewRecordTheMostTheyCan) {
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
  for (const int n : {40, 300}) {
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<int32_t> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(120 + random() % 480));
    const SideLimits limits{2640, 2700, {90, 2700, 4, 3, 0}};
    const SeveralTapes first = planTapesPacked(seconds, limits, {});
    const SeveralTapes again = planTapesPacked(seconds, limits, {});
    const std::string name = std::to_string(n) + " tracks";
    expectWhole(first, seconds, limits, name);
    ASSERT_EQ(first.sides.size(), again.sides.size()) << name;
    for (size_t s = 0; s < first.sides.size(); ++s) EXPECT_EQ(first.sides[s].tracks, again.sides[s].tracks) << name;
    EXPECT_LE(first.tapeCount(), planTapesInOrder(seconds, limits, {}).tapeCount()) << name;
    EXPECT_GE(first.tapeCount(), first.lowerBound) << name;
  }
}

}  // namespace
