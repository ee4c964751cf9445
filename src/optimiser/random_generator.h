// random_generator.h - the run's one random generator, a 32-bit linear
// congruential generator kept exactly so that a seed always gives the same plan.
#pragma once

#include <cstdint>

class RandomGenerator {
 public:
  // Sets the state to the 16-bit seed (high half 0).
  void seed(uint16_t value) { state_ = value; }

  // One draw, 0 to 32767.
  int16_t draw() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int16_t>((state_ >> 16) & 0x7FFFu);
  }

  uint32_t state() const { return state_; }

 private:
  uint32_t state_ = 1;
};
