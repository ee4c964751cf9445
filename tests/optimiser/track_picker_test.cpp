#include "optimiser/track_picker.h"

#include <gtest/gtest.h>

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

}  // namespace
