// subset_sums.h - whether some sum of chosen playing times can lie in a range:
// the proof behind a counted search. Answers "maybe" when the range is too
// wide to decide quickly; never "no" when some subset does fit.
#pragma once

#include <cstdint>
#include <span>

// Sums up to this many units (of the values' common divisor) are decided exactly.
inline constexpr int64_t subsetSumLimit = int64_t{1} << 16;

// True when the sum of some non-empty subset of `values` lies in [lower, upper],
// or when that cannot be decided within subsetSumLimit. The values must be 0
// or more and their total fit in 32 bits.
[[nodiscard]] bool subsetSumMayFallWithin(std::span<const int32_t> values, int64_t lower, int64_t upper);
