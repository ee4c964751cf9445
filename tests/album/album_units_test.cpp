// --albums-whole: albums as units, an album longer than a side cut into the
// fewest pieces in its own order, and the fewest tapes with every album whole
// against brute force over the albums' sides, packed and in album order.
#include "album/album_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "album/ordered_tapes.h"
#include "album/packed_tapes.h"

namespace {

SideLimits limitsOf(int64_t upper, int32_t leadIn, int32_t gap) {
  SideLimits limits;
  limits.lower = 0;
  limits.upper = upper;
  limits.tape.sideSeconds = static_cast<int32_t>(upper);
  limits.tape.leadInSeconds = leadIn;
  limits.tape.gapSeconds = gap;
  return limits;
}

TEST(AlbumUnits, AlbumsAsUnitsAndTheCutOfOneLongerThanASide) {
  struct Row {
    const char* name;
    std::vector<int32_t> seconds;
    std::vector<int> albums;
    SideLimits limits;
    std::vector<int32_t> unitSeconds;
    std::vector<std::vector<int>> unitTracks;
    size_t cut;
  };
  const Row rows[] = {
      {"albums weigh their music and inner gaps", {100, 200, 50, 60}, {1, 1, 2, 2}, limitsOf(600, 5, 3),
       {303, 113}, {{0, 1}, {2, 3}}, 0},
      {"an album longer than a side: the fewest pieces in order", {300, 200, 250, 100}, {1, 1, 1, 1},
       limitsOf(600, 10, 5), {505, 355}, {{0, 1}, {2, 3}}, 1},
      {"a track longer than a side is a piece of its own", {100, 900, 100}, {3, 3, 3}, limitsOf(600, 0, 0),
       {100, 900, 100}, {{0}, {1}, {2}}, 1},
      {"a list without marks is one album", {100, 100}, {0, 0}, limitsOf(600, 0, 2), {202}, {{0, 1}}, 0},
  };
  for (const Row& row : rows) {
    const AlbumUnits units = albumUnits(row.seconds, row.albums, row.limits);
    EXPECT_EQ(units.seconds, row.unitSeconds) << row.name;
    EXPECT_EQ(units.tracks, row.unitTracks) << row.name;
    EXPECT_EQ(units.cut.size(), row.cut) << row.name;
  }
}

// The fewest tapes any plan with every album whole on one side needs:
// every assignment of the albums to 2T sides, T counting up.
int fewestTapesByBruteForce(const std::vector<int64_t>& albumWeights, const SideLimits& limits) {
  const int64_t offset = limits.tape.sideOffset();
  for (int tapes = 1;; ++tapes) {
    const size_t sides = static_cast<size_t>(2 * tapes);
    size_t combinations = 1;
    for (size_t i = 0; i < albumWeights.size(); ++i) combinations *= sides;
    for (size_t code = 0; code < combinations; ++code) {
      std::vector<int64_t> steps(sides, 0);
      size_t rest = code;
      for (const int64_t weight : albumWeights) {
        steps[rest % sides] += weight + limits.tape.gapSeconds;
        rest /= sides;
      }
      if (std::all_of(steps.begin(), steps.end(), [&](int64_t s) { return s == 0 || offset + s <= limits.upper; })) {
        return tapes;
      }
    }
  }
}

// Which album each track is on, and every album on one side.
void expectAlbumsWhole(const SeveralTapes& set, const std::vector<int>& albums, int round) {
  std::vector<int> sideOf(albums.size(), -1);
  for (size_t s = 0; s < set.sides.size(); ++s) {
    for (const int t : set.sides[s].tracks) sideOf[static_cast<size_t>(t)] = static_cast<int>(s);
  }
  for (size_t t = 1; t < albums.size(); ++t) {
    if (albums[t] == albums[t - 1]) {
      EXPECT_EQ(sideOf[t], sideOf[t - 1]) << "round " << round << " track " << t;
    }
  }
  EXPECT_TRUE(set.unrecorded.empty()) << "round " << round;
}

TEST(AlbumUnits, FewestTapesWithEveryAlbumWholeAgainstBruteForce) {
  std::mt19937 random(2);
  for (int round = 0; round < 60; ++round) {
    const SideLimits limits = limitsOf(1200, static_cast<int32_t>(random() % 6), static_cast<int32_t>(random() % 4));
    std::vector<int32_t> seconds;
    std::vector<int> albums;
    const int albumCount = 1 + static_cast<int>(random() % 6);
    std::vector<int64_t> weights;
    for (int a = 0; a < albumCount; ++a) {
      const int tracks = 1 + static_cast<int>(random() % 3);
      int64_t weight = 0;
      for (int t = 0; t < tracks; ++t) {
        const auto s = static_cast<int32_t>(60 + random() % 300);
        seconds.push_back(s);
        albums.push_back(a);
        weight += s + (t > 0 ? limits.tape.gapSeconds : 0);
      }
      weights.push_back(weight);
    }
    const AlbumUnits units = albumUnits(seconds, albums, limits);
    ASSERT_TRUE(units.cut.empty()) << "round " << round << ": albums here fit a side";
    const SeveralTapes packed =
        tracksOfUnits(planTapesPacked(units.seconds, limits, {}), units, seconds, limits);
    EXPECT_EQ(packed.tapeCount(), fewestTapesByBruteForce(weights, limits)) << "round " << round;
    expectAlbumsWhole(packed, albums, round);
    for (const SetSide& side : packed.sides) EXPECT_LE(side.tape, limits.upper) << "round " << round;

    // In album order: the fewest sides with splits between albums only, greedily.
    int sides = 0;
    int64_t used = -1;
    for (const int64_t weight : weights) {
      if (used >= 0 && used + limits.tape.gapSeconds + weight <= limits.upper) {
        used += limits.tape.gapSeconds + weight;
      } else {
        ++sides;
        used = limits.tape.leadInSeconds + weight;
      }
    }
    const SeveralTapes ordered =
        tracksOfUnits(planTapesInOrder(units.seconds, limits, {}), units, seconds, limits);
    EXPECT_EQ(ordered.tapeCount(), (sides + 1) / 2) << "round " << round;
    expectAlbumsWhole(ordered, albums, round);
  }
}

}  // namespace

namespace {

// A packed plan may put a cut album's second piece before its first: the two
// change places where both sides still hold them.
TEST(AlbumUnits, CutPiecesPutInTheirOwnOrder) {
  const SideLimits limits = limitsOf(600, 0, 0);
  // One album of 400, 300 and 100 (800, past a side of 600): the pieces 400 | 300 + 100; another of 150.
  const AlbumUnits units = albumUnits(std::vector<int32_t>{400, 300, 100, 150}, std::vector<int>{1, 1, 1, 2}, limits);
  ASSERT_EQ(units.cut.size(), 1u);
  ASSERT_EQ(units.seconds, (std::vector<int32_t>{400, 400, 150}));
  struct Row {
    const char* name;
    std::vector<SetSide> sides;
    std::vector<std::vector<int>> after;
    size_t outOfOrder;
  };
  const Row rows[] = {
      {"exchanged", {{{1}, 400, 400}, {{0, 2}, 550, 550}}, {{0}, {1, 2}}, 0},
      {"already in order", {{{0}, 400, 400}, {{1, 2}, 550, 550}}, {{0}, {1, 2}}, 0},
      {"on one side of another tape in order", {{{0}, 400, 400}, {{2}, 150, 150}, {{1}, 400, 400}, {{}, 0, 0}},
       {{0}, {2}, {1}, {}}, 0},
  };
  for (const Row& row : rows) {
    SeveralTapes set;
    set.sides = row.sides;
    EXPECT_EQ(orderCutPieces(set, units, limits).size(), row.outOfOrder) << row.name;
    std::vector<std::vector<int>> after;
    for (const SetSide& side : set.sides) after.push_back(side.tracks);
    EXPECT_EQ(after, row.after) << row.name;
  }
  // Pieces of unequal weight that no side can exchange stay, and are said.
  const AlbumUnits uneven = albumUnits(std::vector<int32_t>{500, 200, 350}, std::vector<int>{1, 1, 2}, limits);
  ASSERT_EQ(uneven.seconds, (std::vector<int32_t>{500, 200, 350}));
  SeveralTapes set;
  set.sides = {{{1, 2}, 550, 550}, {{0}, 500, 500}};
  EXPECT_EQ(orderCutPieces(set, uneven, limits).size(), 1u);
  EXPECT_EQ(set.sides[0].tracks, (std::vector<int>{1, 2}));
}

}  // namespace
