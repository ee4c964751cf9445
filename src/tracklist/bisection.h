// bisection.h - the binary searches of the planners of several tapes: the
// largest value, or the smallest, at which a test still holds, where a test
// that holds may answer a better value than the one it was asked about (a
// packing found at one bound can beat it). The test must hold from the start
// of the range on (largest) or at its end (smallest), and hold monotonically.
#pragma once

#include <cstdint>
#include <optional>

// The largest v in [low, high] for which `reaches(v)` holds, given that it
// holds at low; `reaches` answers a value >= v it reached, or nothing.
template <typename Reaches>
int64_t largestReached(int64_t low, int64_t high, Reaches reaches) {
  while (low < high) {
    const int64_t mid = low + (high - low + 1) / 2;
    if (const std::optional<int64_t> reached = reaches(mid)) low = *reached;
    else high = mid - 1;
  }
  return low;
}

// The smallest v in [low, high] for which `reaches(v)` holds, given that it
// holds at high (which is never asked about); `reaches` answers a value <= v
// it reached, or nothing.
template <typename Reaches>
int64_t smallestReached(int64_t low, int64_t high, Reaches reaches) {
  while (low < high) {
    const int64_t mid = low + (high - low) / 2;
    if (const std::optional<int64_t> reached = reaches(mid)) high = *reached;
    else low = mid + 1;
  }
  return low;
}
