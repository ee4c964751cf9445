// random_generator.h - the run's one random generator, a 32-bit linear
// congruential generator kept exactly so that a seed always gives the same plan.
#pragma once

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
  // would: the composed step is squared once per bit of the count.
  void skip(uint64_t draws) {
    uint32_t mul = 1, add = 0;
    uint32_t stepMul = multiplier, stepAdd = increment;
    for (; draws != 0; draws >>= 1) {
      if ((draws & 1) != 0) {
        mul *= stepMul;
        add = add * stepMul + stepAdd;
      }
      stepAdd *= stepMul + 1;
      stepMul *= stepMul;
    }
    state_ = state_ * mul + add;
  }

  uint32_t state() const { return state_; }
  void setState(uint32_t state) { state_ = state; }

  // The generator's rule, for loops that keep the state in a local.
  static uint32_t step(uint32_t state) { return state * multiplier + increment; }
  static int16_t valueOf(uint32_t state) { return static_cast<int16_t>((state >> 16) & 0x7FFFu); }

 private:
  uint32_t state_ = 1;
};
