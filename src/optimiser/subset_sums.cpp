#include "optimiser/subset_sums.h"

#include <array>
#include <utility>

namespace {

constexpr int wordBits = 64;
using Word = uint64_t;
using Reachable = std::array<Word, static_cast<size_t>(subsetSumLimit / wordBits + 1)>;

// Bits lo .. hi of one word (0 <= lo <= hi < 64).
Word bitsBetween(int64_t lo, int64_t hi) {
  const Word upTo = hi == wordBits - 1 ? ~Word{0} : (Word{1} << (hi + 1)) - 1;
  return upTo & ~((Word{1} << lo) - 1);
}

// Binary: no division, and equal values (the common case) take one step.
int32_t commonDivisor(int32_t a, int32_t b) {
  auto x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  if (x == 0) return b;
  if (y == 0) return a;
  const int shift = __builtin_ctz(x | y);
  x >>= __builtin_ctz(x);
  do {
    y >>= __builtin_ctz(y);
    if (x > y) std::swap(x, y);
    y -= x;
  } while (y != 0);
  return static_cast<int32_t>(x << shift);
}

}  // namespace

bool subsetSumMayFallWithin(std::span<const int32_t> values, int64_t lower, int64_t upper) {
  if (values.empty() || upper < 0 || lower > upper) return false;
  int64_t total = 0;
  int32_t divisor = 0;
  bool zero = false;
  for (const int32_t v : values) {
    total += v;
    zero = zero || v == 0;
    if (divisor != 1) divisor = commonDivisor(divisor, v);
  }
  // A zero on its own is a subset of sum 0; other subsets sum more than 0.
  if (zero && lower <= 0) return true;
  if (lower < 1) lower = 1;
  if (upper > total) upper = total;
  if (lower > upper || divisor == 0) return false;

  // A run of neighbouring values is a subset too, and one of them usually
  // fits when anything does: the runs' sums are swept first, in one pass.
  int64_t run = 0;
  size_t begin = 0;
  for (size_t end = 0; end < values.size(); ++end) {
    run += values[end];
    while (run > upper) run -= values[begin++];
    if (begin <= end && run >= lower) return true;
  }

  // Every sum is a multiple of the common divisor: count in its units.
  const int64_t from = (lower + divisor - 1) / divisor;
  const int64_t to = upper / divisor;
  if (from > to) return false;
  if (to > subsetSumLimit) return true;

  // reachable[s] for the sums 0 .. to of the values taken so far; sums beyond
  // `to` cannot come back into the range, so they are dropped.
  Reachable reachable;
  const int64_t top = to / wordBits;
  for (int64_t w = 0; w <= top; ++w) reachable[static_cast<size_t>(w)] = 0;
  reachable[0] = 1;
  const Word topMask = bitsBetween(0, to % wordBits);
  // Whether some sum so far lies in from .. to: looked at after every value,
  // so a search that can fit (most of them) stops early.
  const auto hit = [&reachable, from, to, top] {
    for (int64_t w = from / wordBits; w <= top; ++w) {
      const int64_t lo = w == from / wordBits ? from % wordBits : 0;
      const int64_t hi = w == top ? to % wordBits : wordBits - 1;
      if ((reachable[static_cast<size_t>(w)] & bitsBetween(lo, hi)) != 0) return true;
    }
    return false;
  };
  int64_t largest = 0;  // the largest sum so far: the words above it are still empty
  for (const int32_t v : values) {
    const int64_t units = v / divisor;
    if (units == 0 || units > to) continue;
    const int64_t wordShift = units / wordBits;
    const auto bitShift = static_cast<unsigned>(units % wordBits);
    largest = largest + units < to ? largest + units : to;
    // From the top down, so each sum takes the value at most once.
    for (int64_t w = largest / wordBits; w >= wordShift; --w) {
      const int64_t source = w - wordShift;
      Word moved = reachable[static_cast<size_t>(source)] << bitShift;
      if (bitShift != 0 && source > 0) moved |= reachable[static_cast<size_t>(source - 1)] >> (wordBits - bitShift);
      reachable[static_cast<size_t>(w)] |= moved;
    }
    reachable[static_cast<size_t>(top)] &= topMask;
    if (largest >= from && hit()) return true;
  }
  return false;
}
