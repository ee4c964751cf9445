/*
 * Checks planTapesInOrder, which cuts a track list into consecutive runs, one per tape side,
 * against hand-worked plans and exhaustive searches. The searches recurse side by side over the
 * possible runs and keep the best score in a Best passed by reference: the greatest shortest side,
 * then the smallest longest side. The random tests raise the tape count until a search finds a
 * cut, or take the planner's own count, then compare count, shortest side and longest side with
 * the plan. They compare scores rather than cuts, because different cuts can tie. The 999-track
 * list is too long to search, so it is held to bounds instead.
 */
#include "album/ordered_tapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The first limit sits 60 below the upper one, so limitsOf(1000) gives 940 and 1000. Without a
// tape model argument the default TapeModel applies.
SideLimits limitsOf(int64_t upper, TapeModel tape = {}) { return {upper - 60, upper, tape}; }

// "tape 1: 3+2 | tape 2: 2+0": the track count of each side.
std::string shape(const SeveralTapes& set) {
  // Sides 0 and 1 make tape 1, sides 2 and 3 tape 2, and so on. Track counts 3, 2, 2, 0 come out
  // as "1: 3+2 | 2: 2+0".
  std::string text;
  for (size_t s = 0; s < set.sides.size(); ++s) {
    if (s % 2 == 0) text += (s == 0 ? "" : " | ") + std::to_string(s / 2 + 1) + ": ";
    else text += "+";
    text += std::to_string(set.sides[s].tracks.size());
  }
  // Written only when something was left off, so a row whose expected text has no such suffix also
  // checks that every track was recorded.
  if (!set.unrecorded.empty()) text += " unrecorded " + std::to_string(set.unrecorded.size());
  return text;
}

TEST(TapesInOrder, HandWorkedTable) {
  struct Row {
    const char* name;
    std::vector<int32_t> seconds;
    SideLimits limits;
    int tapes;
    const char* expected;
  };
  // These rows pin the exact cut, even where the score alone leaves a tie. For 200, 200, 900, 200,
  // 200 both 2+1 | 1+1 and 1+1 | 1+2 have a shortest side of 200 and a longest of 900, and the
  // first is expected. A change in how the planner breaks ties therefore shows up here and not in
  // the random tests.
  const Row rows[] = {
      // Sides of 1000: six of 300 need two sides, 3+3 even.
      {"one tape, even", {300, 300, 300, 300, 300, 300}, limitsOf(1000), 0, "1: 3+3"},
      // 13 tracks of 300 need 5 sides of 3 (upper 1000): 3 tapes; 6 sides of 2 or 3, the shortest 600.
      {"three tapes, odd sides spread", std::vector<int32_t>(13, 300), limitsOf(1000), 0, "1: 3+2 | 2: 2+2 | 3: 2+2"},
      // The long track in the middle forces a side of its own.
      {"a long track alone", {200, 200, 900, 200, 200}, limitsOf(1000), 0, "1: 2+1 | 2: 1+1"},
      {"a track longer than a side", {400, 1200, 400, 400}, limitsOf(1000), 0, "1: 2+1 unrecorded 1"},
      {"exactly two tapes of a short list", {300, 300, 300}, limitsOf(1000), 2, "1: 1+1 | 2: 1+0"},
      {"exactly one tape too few", {600, 600, 600, 600}, limitsOf(1000), 1, "1: 1+1 unrecorded 2"},
      // Lead-in 10 and gaps of 5: 3 x 300 takes 10 + 900 + 10 = 920 of 930.
      {"the tape model counts", {300, 300, 300, 300, 300, 300}, {870, 930, {0, 930, 10, 5, 0}}, 0, "1: 3+3"},
      {"gaps push a side over", {300, 300, 300, 300, 300, 300}, {850, 915, {0, 915, 10, 5, 0}}, 0,
       "1: 2+2 | 2: 1+1"},
  };
  for (const Row& row : rows) {
    // A count of 0 leaves the number of tapes to the planner; a positive one asks for exactly that
    // many, even if sides stay empty or tracks are left off.
    const SeveralTapes set = planTapesInOrder(row.seconds, row.limits, {row.tapes});
    EXPECT_EQ(shape(set), row.expected) << row.name;
  }
}

// Every way of cutting the list into 2T runs, the fewest tapes first, the
// best by (shortest side, -longest side).
struct Best {
  int tapes = 0;
  // A complete cut of these lists scores 0 or more, so -1 doubles as the mark that no cut was
  // found. The callers' loops and checks rely on that.
  int64_t shortest = -1, longest = 0;
};

// Tracks before `from` are already placed. The call tries each run that can start there as the
// next side and recurses for the rest, carrying the extremes so far. Callers start `shortest` at
// INT64_MAX so that the first side replaces it.
void cut(const std::vector<int32_t>& seconds, const SideLimits& limits, size_t from, int sidesLeft, int64_t shortest,
         int64_t longest, Best& best) {
  if (sidesLeft == 0) {
    // All sides are used up but tracks remain, so this is not a cut of the whole list.
    if (from != seconds.size()) return;
    if (shortest > best.shortest || (shortest == best.shortest && longest < best.longest)) {
      best.shortest = shortest;
      best.longest = longest;
    }
    return;
  }
  int64_t music = 0;
  // Starting at `to == from` tries an empty side first, which is needed when there are more sides
  // than tracks. `to` is one past the run's last track, hence the inclusive end.
  for (size_t to = from; to <= seconds.size(); ++to) {
    if (to > from) music += seconds[to - 1];
    const int64_t tape = limits.tapeTime(music, static_cast<int>(to - from));
    // Another track can only lengthen the run, so no later `to` can fit either.
    if (tape > limits.upper) break;
    cut(seconds, limits, to, sidesLeft - 1, std::min(shortest, tape), std::max(longest, tape), best);
  }
}

TEST(TapesInOrder, MatchesEveryCutOnRandomLists) {
  // A fixed seed, with plain remainders instead of a standard distribution, gives the same lists
  // with every standard library, so a failing round number can be reproduced.
  std::mt19937 random(999);
  const TapeModel models[] = {{}, {0, 1000, 8, 4, 0}};
  for (int round = 0; round < 1500; ++round) {
    const int n = 1 + static_cast<int>(random() % 9);
    std::vector<int32_t> seconds;
    // Lengths run from 50 to 499 against an upper end of 1000, so a track always fits on a side by
    // itself and the search below must end.
    for (int i = 0; i < n; ++i) seconds.push_back(static_cast<int32_t>(50 + random() % 450));
    const SideLimits limits{900, 1000, models[round % 2]};
    const int asked = round % 5 == 0 ? 1 + static_cast<int>(random() % 3) : 0;
    Best best;
    // With no count asked for, tapes are added until some cut exists, which makes the first hit
    // the fewest possible. With a count asked for, that count alone is tried, and best.shortest
    // may stay at -1.
    for (int tapes = asked > 0 ? asked : 1; best.shortest < 0; ++tapes) {
      best = Best{tapes};
      cut(seconds, limits, 0, 2 * tapes, INT64_MAX, 0, best);
      if (asked > 0) break;
    }
    const SeveralTapes set = planTapesInOrder(seconds, limits, {asked});
    if (best.shortest < 0) {  // exactly N too few: checked in the table
      EXPECT_FALSE(set.unrecorded.empty()) << "round " << round;
      continue;
    }
    ASSERT_EQ(set.tapeCount(), best.tapes) << "round " << round;
    ASSERT_TRUE(set.unrecorded.empty()) << "round " << round;
    ASSERT_EQ(shortestSide(set), best.shortest) << "round " << round;
    ASSERT_EQ(longestSide(set), best.longest) << "round " << round;
    // In order, each track once.
    std::vector<int> all;
    for (const SetSide& side : set.sides) all.insert(all.end(), side.tracks.begin(), side.tracks.end());
    std::vector<int> expected(seconds.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
    ASSERT_EQ(all, expected) << "round " << round;
  }
}

// Every cut into 2T runs that keeps the pins: side s has the letter s % 2 (A
// sides even), one opener and one closer a side at most.
void cutKeepingPins(const std::vector<int32_t>& seconds, const std::vector<TrackPin>& pins, const SideLimits& limits,
                    size_t from, int side, int sides, int64_t shortest, int64_t longest, Best& best) {
  if (side == sides) {
    if (from != seconds.size()) return;
    if (shortest > best.shortest || (shortest == best.shortest && longest < best.longest)) {
      best.shortest = shortest;
      best.longest = longest;
    }
    return;
  }
  int64_t music = 0;
  int openers = 0, closers = 0;
  for (size_t to = from; to <= seconds.size(); ++to) {
    if (to > from) {
      const TrackPin& pin = pins[to - 1];
      // A side of 0 means no letter is asked for. Runs are contiguous, so once a track with the
      // wrong letter is reached, every longer run would hold it too. A list that opens with a B
      // track therefore gets an empty first side.
      if (pin.side != 0 && (pin.side == 'A') != (side % 2 == 0)) break;
      openers += pin.first ? 1 : 0;
      closers += pin.last ? 1 : 0;
      // The counts only grow with the run, so a second opener or closer rules out all longer runs.
      // Only their number is limited here; their place within the run is not examined.
      if (openers > 1 || closers > 1) break;
      music += seconds[to - 1];
    }
    const int64_t tape = limits.tapeTime(music, static_cast<int>(to - from));
    if (tape > limits.upper) break;
    cutKeepingPins(seconds, pins, limits, to, side + 1, sides, std::min(shortest, tape), std::max(longest, tape), best);
  }
}

TEST(TapesInOrder, PinsKeptAgainstEveryCut) {
  std::mt19937 random(1001);
  const TapeModel models[] = {{}, {0, 1000, 8, 4, 0}};
  for (int round = 0; round < 1500; ++round) {
    const int n = 1 + static_cast<int>(random() % 9);
    std::vector<int32_t> seconds;
    std::vector<TrackPin> pins(static_cast<size_t>(n));
    std::string name = "round " + std::to_string(round) + ":";
    for (int i = 0; i < n; ++i) {
      seconds.push_back(static_cast<int32_t>(50 + random() % 450));
      TrackPin& pin = pins[static_cast<size_t>(i)];
      // Four of the seven outcomes set a pin and three leave the track free, so most lists mix
      // both kinds. Case 3 combines a letter with a closer.
      switch (random() % 7) {
        case 0: pin.side = 'A'; break;
        case 1: pin.side = 'B'; break;
        case 2: pin.first = true; break;
        case 3: pin = {'B', false, true, false}; break;
        default: break;
      }
      // The failure text carries the whole input: a 120 s track pinned to A, a 300 s opener and a
      // 77 s closer on B read "120A 300f 77Bl".
      name += " " + std::to_string(seconds.back()) + (pin.side != 0 ? std::string(1, pin.side) : "") +
              (pin.first ? "f" : "") + (pin.last ? "l" : "");
    }
    const SideLimits limits{900, 1000, models[round % 2]};
    Best best;
    // This ends at the latest when there is a tape for each track, which can then sit alone on the
    // side its pin names while the other side stays empty.
    for (int tapes = 1; best.shortest < 0; ++tapes) {
      best = Best{tapes};
      cutKeepingPins(seconds, pins, limits, 0, 0, 2 * tapes, INT64_MAX, 0, best);
    }
    const SeveralTapes set = planTapesInOrder(seconds, limits, {0, pins});
    ASSERT_EQ(set.tapeCount(), best.tapes) << name;
    ASSERT_TRUE(set.unrecorded.empty()) << name;
    ASSERT_EQ(shortestSide(set), best.shortest) << name;
    ASSERT_EQ(longestSide(set), best.longest) << name;
    std::vector<int> all;
    for (size_t s = 0; s < set.sides.size(); ++s) {
      for (const int t : set.sides[s].tracks) {
        const TrackPin& pin = pins[static_cast<size_t>(t)];
        if (pin.side != 0) {
          ASSERT_EQ(pin.side == 'A', s % 2 == 0) << name << " track " << t + 1;
        }
        all.push_back(t);
      }
    }
    std::vector<int> expected(seconds.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
    ASSERT_EQ(all, expected) << name;
  }
}

TEST(TapesInOrder, EverySideWithinTheUpperEndOnALongList) {
  std::mt19937 random(7);
  std::vector<int32_t> seconds;
  for (int i = 0; i < 999; ++i) seconds.push_back(static_cast<int32_t>(120 + random() % 420));
  const SideLimits limits{2640, 2700, {90, 2700, 4, 3, 0}};
  const SeveralTapes set = planTapesInOrder(seconds, limits, {});
  // Two sides go on a tape, so the fewest sides are rounded up to whole tapes: 5 sides give (5 +
  // 1) / 2 = 3.
  EXPECT_EQ(set.tapeCount(), (fewestSidesInOrder(seconds, limits) + 1) / 2);
  for (const SetSide& side : set.sides) EXPECT_LE(side.tape, limits.upper);
  EXPECT_TRUE(set.unrecorded.empty());
}

// Every cut into 2T runs keeping the pins in which each tape's side B is no
// longer than its side A (`sideA` the tape time of the side A just cut).
void cutKeepingALonger(const std::vector<int32_t>& seconds, const std::vector<TrackPin>& pins,
                       const SideLimits& limits, size_t from, int side, int sides, int64_t sideA, int64_t shortest,
                       int64_t longest, Best& best) {
  if (side == sides) {
    if (from != seconds.size()) return;
    if (shortest > best.shortest || (shortest == best.shortest && longest < best.longest)) {
      best.shortest = shortest;
      best.longest = longest;
    }
    return;
  }
  int64_t music = 0;
  int openers = 0, closers = 0;
  for (size_t to = from; to <= seconds.size(); ++to) {
    if (to > from) {
      const TrackPin& pin = pins[to - 1];
      if (pin.side != 0 && (pin.side == 'A') != (side % 2 == 0)) break;
      openers += pin.first ? 1 : 0;
      closers += pin.last ? 1 : 0;
      if (openers > 1 || closers > 1) break;
      music += seconds[to - 1];
    }
    const int64_t tape = limits.tapeTime(music, static_cast<int>(to - from));
    // On a B side the limit is also the tape time of the A side before it. Both limits are upper
    // ones, so passing either ends the search for longer runs.
    if (tape > limits.upper || (side % 2 == 1 && tape > sideA)) break;
    // The side's own tape time goes down as `sideA` whatever its letter. Only odd sides read it,
    // so what a B side hands to the next tape's A side has no effect.
    cutKeepingALonger(seconds, pins, limits, to, side + 1, sides, tape, std::min(shortest, tape),
                      std::max(longest, tape), best);
  }
}

TEST(TapesInOrder, ALongerAgainstEveryCut) {
  struct Row {
    const char* name;
    std::vector<int32_t> seconds;
    const char* expected;
  };
  // Sides of 1000. Without the rule 500 | 700 is the more even.
  const Row rows[] = {
      {"side A takes the longer run", {500, 300, 400}, "1: 2+1"},
      // 100 then 950: side A cannot hold both, and B would be the longer.
      {"no cut keeps the rule on one tape", {100, 950}, "1: 1+1"},
      // Without the rule 900 | 900 | 100 | 900, tape 2's side B the longer.
      {"an empty side B keeps the rule", {900, 900, 100, 900}, "1: 1+1 | 2: 2+0"},
  };
  // The second row shows the fallback: 100 + 950 is over 1000, so side B would have to take the
  // 950, and the plan made without the rule is expected instead.
  for (const Row& row : rows) {
    const SideLimits limits{940, 1000, {}, true};
    EXPECT_EQ(shape(planTapesInOrder(row.seconds, limits, {})), row.expected) << row.name;
  }

  std::mt19937 random(2027);
  const TapeModel models[] = {{}, {0, 1000, 8, 4, 0}};
  int kept = 0;
  for (int round = 0; round < 2000; ++round) {
    const int n = 1 + static_cast<int>(random() % 9);
    std::vector<int32_t> seconds;
    std::vector<TrackPin> pins(static_cast<size_t>(n));
    std::string name = "round " + std::to_string(round) + ":";
    for (int i = 0; i < n; ++i) {
      seconds.push_back(static_cast<int32_t>(50 + random() % 450));
      TrackPin& pin = pins[static_cast<size_t>(i)];
      if (round % 2 == 1) {
        switch (random() % 9) {
          case 0: pin.side = 'A'; break;
          case 1: pin.side = 'B'; break;
          case 2: pin.first = true; break;
          default: break;
        }
      }
      name += " " + std::to_string(seconds.back()) + (pin.side != 0 ? std::string(1, pin.side) : "") +
              (pin.first ? "f" : "");
    }
    // Pins depend on round % 2, so the model changes every two rounds: rounds 0 and 1 use the
    // first, 2 and 3 the second. Lists with and without pins thus both meet both models.
    const SideLimits plain{900, 1000, models[round % 4 / 2]};
    SideLimits limits = plain;
    limits.aLonger = true;
    const int asked = round % 5 == 0 ? 1 + static_cast<int>(random() % 3) : 0;
    const SeveralTapes without = planTapesInOrder(seconds, plain, {asked, pins});
    const SeveralTapes set = planTapesInOrder(seconds, limits, {asked, pins});
    // The rule may move the cuts but may not cost a tape or a track, so the plan without it sets
    // both expectations.
    ASSERT_EQ(set.tapeCount(), without.tapeCount()) << name;
    ASSERT_EQ(set.unrecorded, without.unrecorded) << name;
    if (!set.unrecorded.empty()) continue;  // exactly N too few: the leading run, as without the rule
    // The search runs at this one tape count, already matched above, because a rule that cannot be
    // kept there must not lead to more tapes.
    Best best{set.tapeCount()};
    cutKeepingALonger(seconds, pins, limits, 0, 0, 2 * set.tapeCount(), 0, INT64_MAX, 0, best);
    if (best.shortest < 0) {  // no cut keeps the rule: the plan without it
      ASSERT_EQ(shape(set), shape(without)) << name;
      continue;
    }
    ++kept;
    ASSERT_EQ(shortestSide(set), best.shortest) << name;
    ASSERT_EQ(longestSide(set), best.longest) << name;
    std::vector<int> all;
    for (size_t s = 0; s < set.sides.size(); ++s) {
      if (s % 2 == 1) {
        ASSERT_LE(set.sides[s].tape, set.sides[s - 1].tape) << name << " side " << s;
      }
      for (const int t : set.sides[s].tracks) {
        const TrackPin& pin = pins[static_cast<size_t>(t)];
        if (pin.side != 0) {
          ASSERT_EQ(pin.side == 'A', s % 2 == 0) << name << " track " << t + 1;
        }
        all.push_back(t);
      }
    }
    std::vector<int> expected(seconds.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
    ASSERT_EQ(all, expected) << name;
  }
  // Rounds that left tracks off or found no cut keeping the rule skip the comparison. More than
  // half of the 2000 must reach it, or the test would pass while checking little.
  EXPECT_GT(kept, 1000);
}

}  // namespace
