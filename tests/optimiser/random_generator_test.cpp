#include "optimiser/random_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RandomGenerator, FirstDrawsFromStateOne) {
  RandomGenerator g;
  EXPECT_EQ(g.draw(), 41);
  EXPECT_EQ(g.draw(), 18467);
  EXPECT_EQ(g.draw(), 6334);
  EXPECT_EQ(g.draw(), 26500);
}

TEST(RandomGenerator, SeedSetsTheLowHalfOnly) {
  RandomGenerator g;
  g.seed(1);
  EXPECT_EQ(g.draw(), 41);
  g.seed(0);
  EXPECT_EQ(g.state(), 0u);
  EXPECT_EQ(g.draw(), (2531011u >> 16) & 0x7FFF);
  g.seed(65535);
  EXPECT_EQ(g.state(), 65535u);
}

RandomGenerator skipped(uint32_t from, uint64_t draws) {
  RandomGenerator g;
  g.setState(from);
  g.skip(draws);
  return g;
}

TEST(RandomGenerator, SkipIsThatManyDrawsForSmallCounts) {
  for (const uint32_t from : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x12345678u}) {
    RandomGenerator stepped;
    stepped.setState(from);
    for (uint64_t draws = 0; draws <= 5000; ++draws) {
      ASSERT_EQ(skipped(from, draws).state(), stepped.state()) << "from " << from << ", " << draws << " draws";
      stepped.draw();
    }
  }
}

// The walk of 2^32 draws goes in blocks of 256: a block is the affine map
// x -> a x + c, and stepping 0 and 1 through 256 draws gives c and a + c.
struct BlockStepper {
  static constexpr uint64_t block = 256;
  uint32_t a = 0, c = 0;
  BlockStepper() {
    RandomGenerator zero, one;
    zero.setState(0);
    one.setState(1);
    for (uint64_t i = 0; i < block; ++i) {
      zero.draw();
      one.draw();
    }
    c = zero.state();
    a = one.state() - zero.state();
  }
  // The state `draws` draws after `from`.
  uint32_t walk(uint32_t from, uint64_t draws) const {
    uint32_t x = from;
    for (uint64_t i = 0; i < draws / block; ++i) x = a * x + c;
    RandomGenerator rest;
    rest.setState(x);
    for (uint64_t i = 0; i < draws % block; ++i) rest.draw();
    return rest.state();
  }
};

TEST(RandomGenerator, SkipIsThatManyDrawsBeyondTheFullPeriod) {
  // Counts where every bit of the count flips, around the full period (where
  // the state comes back) and past it.
  std::vector<uint64_t> counts = {123456789, 3000000019, (uint64_t{1} << 32) + 999, (uint64_t{1} << 33) + 77};
  for (int bit = 1; bit <= 33; ++bit) {
    const uint64_t power = uint64_t{1} << bit;
    counts.insert(counts.end(), {power - 1, power, power + 1});
  }
  const BlockStepper stepper;
  for (const uint32_t from : {2024u, 0xFFFFFFFFu}) {
    for (const uint64_t count : counts) {
      EXPECT_EQ(skipped(from, count).state(), stepper.walk(from, count)) << "from " << from << ", " << count << " draws";
    }
    EXPECT_EQ(skipped(from, uint64_t{1} << 32).state(), from) << "the period is 2^32";
    EXPECT_EQ(skipped(from, ~uint64_t{0}).state(), skipped(from, (uint64_t{1} << 32) - 1).state());
  }
}

}  // namespace
