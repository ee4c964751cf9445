// random_generator.h - the run's one random generator, a 32-bit linear
// congruential generator kept exactly so that a seed always gives the same plan.
#pragma once

#include <array>
#include <cstdint>

class RandomGenerator {
 public:
  static constexpr uint32_t multiplier = 214013u;
  static constexpr uint32_t increment = 2531011u;

  // Sets the state to the 16-bit seed (high half 0).
  void seed(uint16_t value) { state_ = value; }

  // One draw, 0 to 32767.
  int16_t draw() {
    state_ = step(state_);
    return valueOf(state_);
  }

  // Moves the state on by `draws` draws at once, as that many draw() calls
  // would: one step of 2^i draws for each bit i of the count (the period is
  // 2^32, so the bits above do nothing).
  void skip(uint64_t draws) {
    for (auto rest = static_cast<uint32_t>(draws); rest != 0; rest &= rest - 1) {
      const Step& step = powerSteps[static_cast<unsigned>(__builtin_ctz(rest))];
      state_ = state_ * step.mul + step.add;
    }
  }

  uint32_t state() const { return state_; }
  void setState(uint32_t state) { state_ = state; }

  // The generator's rule, for loops that keep the state in a local.
  static uint32_t step(uint32_t state) { return state * multiplier + increment; }
  static int16_t valueOf(uint32_t state) { return static_cast<int16_t>((state >> 16) & 0x7FFFu); }

 private:
  struct Step {
    uint32_t mul;
    uint32_t add;
  };
  // powerSteps[i]: 2^i draws as one step, the one before composed with itself.
  static constexpr std::array<Step, 32> powerSteps = [] {
    std::array<Step, 32> steps{};
    Step step{multiplier, increment};
    for (Step& power : steps) {
      power = step;
      step = {step.mul * step.mul, step.add * (step.mul + 1)};
    }
    return steps;
  }();

  uint32_t state_ = 1;
};
