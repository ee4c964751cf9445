// track_picker.h - marking n of count entries at random: the optimiser's only
// use of the generator, and the marks it sets. With -S the first `forced`
// entries are marked first. The probing after a collision is fixed, since it
// decides the plans.
#pragma once

#include <cstdint>

#include "optimiser/search_context.h"

// Marks of the picker, one per slot or candidate position (0 .. 29), kept as
// bits: clearing is one store and finding the first free entry one instruction.
class PickFlags {
 public:
  void clear() { bits_ = 0; }
  void mark(int16_t i) { bits_ |= bit(i); }
  bool marked(int16_t i) const { return (bits_ & bit(i)) != 0; }
  // Marks the slot of every track number 1 .. 30 among the first `count` of a list.
  void markSlots(const TrackList& list, int16_t count) {
    for (int16_t i = 0; i < count; ++i) {
      const int16_t slot = list[toIndex(i)];
      if (slot > 0 && slot <= maxTracks) mark(static_cast<int16_t>(slotOf(slot)));
    }
  }
  // The lowest unmarked entry below count, or -1 when all are marked.
  int16_t firstFree(int16_t count) const {
    const uint32_t free = ~bits_ & below(count);
    return free == 0 ? int16_t{-1} : static_cast<int16_t>(__builtin_ctz(free));
  }
  // Appends base + i for each marked entry i below count, ascending; returns the count.
  int16_t list(int16_t count, TrackList& out, int16_t base) const {
    uint32_t rest = bits_ & below(count);
    int16_t n = 0;
    while (rest != 0) {
      out[toIndex(n++)] = static_cast<int16_t>(base + __builtin_ctz(rest));
      rest &= rest - 1;
    }
    return n;
  }
  // Appends base + i for each unmarked entry i below count, ascending.
  int16_t listFree(int16_t count, TrackList& out, int16_t base) const {
    PickFlags inverse;
    inverse.bits_ = ~bits_;
    return inverse.list(count, out, base);
  }

 private:
  static uint32_t bit(int16_t i) { return uint32_t{1} << static_cast<unsigned>(i); }
  static uint32_t below(int16_t count) {
    return count <= 0 ? 0u : count >= 32 ? ~0u : (uint32_t{1} << static_cast<unsigned>(count)) - 1u;
  }
  uint32_t bits_ = 0;
};

// True when the entries are marked; false when a pick found no free entry.
// The caller clears the flags before the call.
[[nodiscard]] bool pickRandomSlots(SearchContext& context, int16_t count, int16_t n, PickFlags& flags, int16_t forced);
