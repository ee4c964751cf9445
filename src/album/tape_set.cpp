/*
 * Scans a set's sides once for the least or the greatest tape time, and answers 0 for no sides,
 * where the end iterator must not be dereferenced.
 */
#include "album/tape_set.h"

#include <algorithm>

int64_t shortestSide(const TapeSet& set) {
  if (set.sides.empty()) return 0;
  return std::min_element(set.sides.begin(), set.sides.end(),
                          [](const TapeSide& x, const TapeSide& y) { return x.tape < y.tape; })
      ->tape;
}

int64_t longestSide(const TapeSet& set) {
  if (set.sides.empty()) return 0;
  return std::max_element(set.sides.begin(), set.sides.end(),
                          [](const TapeSide& x, const TapeSide& y) { return x.tape < y.tape; })
      ->tape;
}
