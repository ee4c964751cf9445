// search_window.h - the range of totals a side may have, as the searches and
// the plan check measure it, and as every message and the card show it. The
// one place the window is derived from the settings.
#pragma once

#include <cstdint>
#include <string>

#include "tracklist/run_options.h"
#include "tracklist/time_text.h"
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

// target - tolerance up to target + tolerance, -+ or not: what the balance
// line of the report measures side B against.
inline Window balanceWindow(const RunOptions& options, int32_t target) {
  return {wrapSub32(target, options.toleranceSeconds), wrapAdd32(target, options.toleranceSeconds)};
}

// "±0:30", or "+0:30" when the tolerance counts upwards only.
inline std::string toleranceText(bool plusOnly, int32_t tolerance) { return (plusOnly ? "+" : "±") + clockText(tolerance); }

// "23:00 ±0:30": the window as the notes and the card show it.
inline std::string windowText(int32_t target, int32_t tolerance, bool plusOnly) {
  return clockText(target) + " " + toleranceText(plusOnly, tolerance);
}
inline std::string windowText(const RunOptions& options, int32_t target) {
  return windowText(target, options.toleranceSeconds, options.plusOnly);
}
