// search_window.h - the range of totals a side may have, as the searches and
// the plan check measure it, and as every message and the card show it. The
// one place the window is derived from the settings.
#pragma once

#include <cstdint>
#include <span>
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

// Why a negative tolerance plans nothing, as every run that meets one says.
inline std::string negativeToleranceText(int32_t tolerance) {
  return "a negative tolerance (" + clockText(tolerance) + ") leaves no window: no plan fits";
}

// "23:00 ±0:30": the window as the notes and the card show it.
inline std::string windowText(int32_t target, int32_t tolerance, bool plusOnly) {
  return clockText(target) + " " + toleranceText(plusOnly, tolerance);
}
inline std::string windowText(const RunOptions& options, int32_t target) {
  return windowText(target, options.toleranceSeconds, options.plusOnly);
}

// What the running totals of a try can still do. They grow but for the
// negative seconds among the entries: while no sum of entries can wrap, a
// total above lastHope is followed by none in the window, however many of
// the entries come after it. `all` is the total of every entry, as the last
// try, which holds them all, adds it up.
struct Reach {
  int64_t lastHope;
  int32_t all;
};

inline Reach reachOf(std::span<const int32_t> seconds, const Window& window) {
  int64_t negative = 0, positive = 0;
  int32_t all = 0;
  for (const int32_t s : seconds) {
    (s < 0 ? negative : positive) += s;
    all = wrapAdd32(all, s);
  }
  const bool cannotWrap = positive <= INT32_MAX && negative >= INT32_MIN;
  return {cannotWrap ? window.upper - negative : INT64_MAX, all};
}
