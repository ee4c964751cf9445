// track_picker.h - marking n of count entries at random: the optimiser's only
// use of the generator, and the marks it sets. With -S the first `forced`
// entries are marked first. The probing after a collision is fixed, since it
// decides the plans.
#pragma once

#include <array>
#include <cstdint>

#include "optimiser/random_generator.h"
#include "tracklist/tape_plan.h"

// Marks of the picker, one per slot or candidate position (0 .. 29), kept as
// bits: clearing is one store and finding the first free entry one instruction.
class PickFlags {
 public:
  PickFlags() = default;
  explicit PickFlags(uint32_t bits) : bits_(bits) {}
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

  // Every entry below count (none for 0 or less, all 32 from 32 on).
  static uint32_t below(int16_t count) {
    return count <= 0 ? 0u : count >= 32 ? ~0u : (uint32_t{1} << static_cast<unsigned>(count)) - 1u;
  }

 private:
  static uint32_t bit(int16_t i) { return uint32_t{1} << static_cast<unsigned>(i); }
  uint32_t bits_ = 0;
};

// The multiplier that turns a remainder by count into multiplications:
// floor(2^32 / count) + 1.
constexpr uint64_t remainderMultiplier(uint32_t count) { return (uint64_t{1} << 32) / count + 1; }

// Worked out once: every search makes a picker, and some make few picks.
inline constexpr std::array<uint64_t, maxTracks + 1> remainderMultipliers = [] {
  std::array<uint64_t, maxTracks + 1> table{};
  for (uint32_t count = 1; count <= static_cast<uint32_t>(maxTracks); ++count) table[count] = remainderMultiplier(count);
  return table;
}();

// The picks of one search: the count, the forced marks and the remainder's
// multiplier worked out once, then picks inline in the search's loop with the
// generator state kept in a local.
class SlotPicker {
 public:
  SlotPicker(bool forceStart, int16_t count, int16_t forced)
      : count_(count > 0 ? static_cast<uint32_t>(count) : 0u),
        // draw % count without a division per draw: for draws below 2^15 and
        // counts up to 30 the quotient (draw * multiplier) >> 32 is exact.
        inverse_(count <= 0          ? 0
                 : count <= maxTracks ? remainderMultipliers[toIndex(count)]
                                      : remainderMultiplier(count_)),
        all_(PickFlags::below(count)),
        // The forced marks may reach past count on side B; the caller ignores those.
        forcedBits_(forceStart ? PickFlags::below(forced < maxTracks ? forced : maxTracks) : 0u),
        forcedMarked_(forceStart ? forced : int16_t{0}),
        count16_(count) {}

  // Marks n entries on top of `marks` (the searches start from none): the
  // forced ones, then at least one drawn, even when the forced marks already
  // number n or more. False when a pick found no free entry.
  bool pick(uint32_t& state, int16_t n, uint32_t& marks) const {
    if (n <= 0) return true;
    marks |= forcedBits_;
    int marked = forcedMarked_;
    if (marked >= count16_) return true;
    // The free entries below count; a pick clears the one it takes.
    uint32_t free = ~marks & all_;
    bool found = true;
    uint32_t s = state;
    do {
      s = RandomGenerator::step(s);
      // Tested apart from the choice below, so the choice stays branch-free.
      if (free == 0) {
        found = false;
        break;
      }
      const auto value = static_cast<uint32_t>(RandomGenerator::valueOf(s));
      const uint32_t r = value - static_cast<uint32_t>((value * inverse_) >> 32) * count_;
      // Taken: probe the next entry, wrapping; taken too: the first free from
      // the start. All three are worked out and one is selected (conditional
      // moves), since a collision is a coin toss no branch predictor can learn.
      const uint32_t rNext = r + 1 == count_ ? 0u : r + 1;
      const uint32_t hit = free & (uint32_t{1} << r);
      const uint32_t hitNext = free & (uint32_t{1} << rNext);
      const uint32_t lowest = free & (0u - free);
      const uint32_t otherwise = hitNext != 0 ? hitNext : lowest;
      free &= ~(hit != 0 ? hit : otherwise);
    } while (++marked < n);
    state = s;
    marks |= ~free & all_;
    return found;
  }

  // How many draws a pick of n from no marks makes.
  int draws(int16_t n) const {
    if (n <= 0 || forcedMarked_ >= count16_) return 0;
    return n - forcedMarked_ > 1 ? n - forcedMarked_ : 1;
  }

  // The draws of one pick of each size from..to.
  uint64_t draws(int16_t from, int16_t to) const {
    if (from < 1) from = 1;
    if (from > to || forcedMarked_ >= count16_) return 0;
    // One draw each up to forced + 1 marks, then n - forced.
    const int ones = (to < forcedMarked_ + 1 ? to : forcedMarked_ + 1) - from + 1;
    const int first = from > forcedMarked_ + 2 ? from : forcedMarked_ + 2;
    uint64_t total = ones > 0 ? static_cast<uint64_t>(ones) : 0;
    if (first <= to) {
      const auto terms = static_cast<uint64_t>(to - first + 1);
      total += terms * static_cast<uint64_t>(first - forcedMarked_ + to - forcedMarked_) / 2;
    }
    return total;
  }

  int16_t count() const { return count16_; }
  uint32_t all() const { return all_; }

 private:
  uint32_t count_;
  uint64_t inverse_;
  uint32_t all_;
  uint32_t forcedBits_;
  int16_t forcedMarked_;
  int16_t count16_;
};
