// search_window.h - what the searches measure against the window
// (side_window.h): how far a try's running totals can still reach. The
// window's texts are tape_window.h's.
#pragma once

#include <cstdint>
#include <span>

#include "tracklist/side_window.h"
#include "tracklist/wrapping.h"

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
