// run_options.h - the settings of one run, set once from the command line.
// Only the side A search changes one afterwards: it lowers sideAStart to the
// track count.
#pragma once

#include <cstdint>
#include <string>

#include "tracklist/wrapping.h"

struct RunOptions {
  int32_t toleranceSeconds = 0;  // becomes 10 when the command line is read
  int32_t targetSeconds = 0;     // 0 or less: half the total of all tracks
  std::string dataFileName = "CDDATA.TXT";
  bool csvOutput = false;        // -D
  bool noOptimize = false;       // -N
  bool entryOrderFirst = false;  // -T
  bool noSideASearch = false;    // -P
  bool forceStart = false;       // -S
  bool plusOnly = false;         // -+
  int16_t sideAStart = 0;        // -A
  int16_t sideBStart = 0;        // -B
};

// The window a side total must lie in: [lower, upper], both ends included.
struct Window {
  int32_t lower;
  int32_t upper;
  bool contains(int32_t total) const { return lower <= total && total <= upper; }
};

// The searches' window: target - tolerance (with -+ the target itself) up to
// target + tolerance.
inline Window searchWindow(const RunOptions& options, int32_t target) {
  return {options.plusOnly ? target : wrapSub32(target, options.toleranceSeconds),
          wrapAdd32(target, options.toleranceSeconds)};
}
