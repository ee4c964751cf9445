#include "optimiser/track_picker.h"

#include <gtest/gtest.h>

#include <random>

#include "support/plans.h"

namespace {

struct PickCase {
  const char* name;
  bool forceStart;
  int16_t count, n, forced;
  std::vector<int16_t> marked;  // the entries left marked, all 30 looked at
  int draws;
};

TEST(PickRandomSlots, MarksByTheFixedProbingRule) {
  // From state 1 the draws are 41, 18467, 6334, 26500, ...
  const PickCase cases[] = {
      // remainders 1, 2, 4
      {"count 5, n 3", false, 5, 3, 0, {1, 2, 4}, 3},
      // 41 % 2 = 1; 18467 % 2 = 1 is taken, the next entry wraps to 0
      {"count 2, n 2", false, 2, 2, 0, {0, 1}, 2},
      // 5; 5 taken -> 0; 4; 4 and 5 taken -> scan finds 1
      {"count 6, n 4", false, 6, 4, 0, {0, 1, 4, 5}, 4},
      // forced 0 and 1, then one pick anyway: 41 % 5 = 1 taken -> 2
      {"forced 2 of 5, n 2", true, 5, 2, 2, {0, 1, 2}, 1},
      {"forced 5 of 5", true, 5, 5, 5, {0, 1, 2, 3, 4}, 0},
      // forced marks may reach past count; nothing is drawn
      {"forced 3 of 2", true, 2, 2, 3, {0, 1, 2}, 0},
      {"n 0 with forced 4", true, 5, 0, 4, {}, 0},
      {"forced is ignored without -S", false, 5, 1, 4, {1}, 1},
      {"n 1 of 1", false, 1, 1, 0, {0}, 1},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SlotPicker picker(c.forceStart, c.count, c.forced);
    uint32_t state = 1;
    uint32_t marks = 0;
    EXPECT_TRUE(picker.pick(state, c.n, marks));
    std::vector<int16_t> marked;
    for (int16_t i = 0; i < maxTracks; ++i) {
      if (PickFlags(marks).marked(i)) marked.push_back(i);
    }
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(state, test::stateAfter(c.draws));
    EXPECT_EQ(picker.draws(c.n), c.draws) << "the count the counted searches skip by";
  }
}

TEST(PickRandomSlots, DrawsOfARunOfSizesAddUp) {
  for (const bool forceStart : {false, true}) {
    for (int16_t count = 1; count <= maxTracks; ++count) {
      for (int16_t forced = -2; forced <= 31; ++forced) {
        const SlotPicker picker(forceStart, count, forced);
        for (int16_t from = -1; from <= count; ++from) {
          uint64_t sum = 0;
          for (int16_t to = from; to <= count; ++to) {
            if (to >= 1) sum += static_cast<uint64_t>(picker.draws(to));
            ASSERT_EQ(picker.draws(from, to), sum) << count << " entries, " << forced << " forced, sizes " << from
                                                   << " to " << to << (forceStart ? " with -S" : "");
          }
        }
      }
    }
  }
}

TEST(PickRandomSlots, FailsOnlyWhenEveryEntryIsTaken) {
  const SlotPicker picker(false, 3, 0);
  uint32_t state = 1;
  uint32_t marks = 0b111;
  EXPECT_FALSE(picker.pick(state, 1, marks));
  EXPECT_EQ(state, test::stateAfter(1)) << "the draw that found no entry is made";
  marks = 0b011;
  EXPECT_TRUE(picker.pick(state, 1, marks));
  EXPECT_EQ(marks, 0b111u);
}

// The probing rule spelled out plainly, one flag per entry: the forced
// entries, then draws until n are marked (at least one); a drawn entry that is
// taken gives way to the next one (wrapping), and that one taken too, to the
// first free entry from the start.
bool plainPick(bool forceStart, int16_t count, int16_t forced, uint32_t& state, int16_t n, uint32_t& marks) {
  if (n <= 0) return true;
  bool taken[32] = {};
  for (int i = 0; i < 32; ++i) taken[i] = (marks >> i & 1u) != 0;
  int marked = 0;
  if (forceStart) {
    for (int i = 0; i < forced && i < maxTracks; ++i) taken[i] = true;
    marked = forced;
  }
  bool found = true;
  if (marked < count) {
    do {
      RandomGenerator random;
      random.setState(state);
      const int r = random.draw() % count;
      state = random.state();
      int chosen = -1;
      if (!taken[r]) {
        chosen = r;
      } else if (!taken[(r + 1) % count]) {
        chosen = (r + 1) % count;
      } else {
        for (int i = 0; i < count && chosen < 0; ++i) {
          if (!taken[i]) chosen = i;
        }
      }
      if (chosen < 0) {
        found = false;
        break;
      }
      taken[chosen] = true;
    } while (++marked < n);
  }
  marks = 0;
  for (int i = 0; i < 32; ++i) marks |= taken[i] ? uint32_t{1} << i : 0u;
  return found;
}

TEST(RemainderOf, IsTheRemainderOfEveryDrawByEveryCount) {
  for (uint32_t count = 1; count <= 32; ++count) {
    const uint64_t multiplier = remainderMultiplier(count);
    for (uint32_t draw = 0; draw < 32768; ++draw) {
      ASSERT_EQ(remainderOf(draw, multiplier, count), draw % count) << draw << " by " << count;
    }
  }
}

TEST(PickRandomSlots, MarksAsThePlainRuleOverGeneratedPicks) {
  std::mt19937 random(30);
  for (int index = 0; index < 200000; ++index) {
    const bool forceStart = random() % 3 == 0;
    const auto count = static_cast<int16_t>(1 + random() % maxTracks);
    const auto forced = static_cast<int16_t>(random() % static_cast<uint32_t>(count + 2));
    const auto n = static_cast<int16_t>(random() % static_cast<uint32_t>(count + 2));
    // Now and then marks from before, as a pick that must fail finds them.
    const uint32_t before = random() % 4 == 0 ? static_cast<uint32_t>(random()) & PickFlags::below(count) : 0u;
    const auto start = static_cast<uint32_t>(random());
    uint32_t state = start, marks = before;
    uint32_t plainState = start, plainMarks = before;
    const bool found = SlotPicker(forceStart, count, forced).pick(state, n, marks);
    const bool plainFound = plainPick(forceStart, count, forced, plainState, n, plainMarks);
    ASSERT_EQ(found, plainFound) << "pick " << index;
    ASSERT_EQ(state, plainState) << "pick " << index;
    if (found) {
      ASSERT_EQ(marks & PickFlags::below(count), plainMarks & PickFlags::below(count)) << "pick " << index;
    }
  }
}

}  // namespace
