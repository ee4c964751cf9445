// search_window.h - the range of totals a side may have, as the searches and
// the plan check measure it.
#pragma once

#include <cstdint>

#include "tracklist/run_options.h"
#include "tracklist/wrapping.h"

// [lower, upper], both ends included.
struct Window {
  int32_t lower;
  int32_t upper;
  bool contains(int32_t total) const { return lower <= total && total <= upper; }
};

// target - tolerance (with -+ the target itself) up to target + tolerance.
inline Window searchWindow(const RunOptions& options, int32_t target) {
  return {options.plusOnly ? target : wrapSub32(target, options.toleranceSeconds),
          wrapAdd32(target, options.toleranceSeconds)};
}
