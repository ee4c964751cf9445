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

// The multiplier that turns a remainder by count into two multiplications:
// ceil(2^32 / count), as 33 bits for a count of 1.
constexpr uint64_t remainderMultiplier(uint32_t count) {
  constexpr uint64_t whole = uint64_t{1} << 32;
  return whole / count + (whole % count != 0 ? 1 : 0);
}

// The remainder of a draw (below 2^15) by count (1 .. 32): the fraction
// draw / count in 32 bits, times count; exact for every such draw and count.
constexpr uint32_t remainderOf(uint32_t draw, uint64_t multiplier, uint32_t count) {
  const auto fraction = static_cast<uint32_t>(multiplier * draw);
  return static_cast<uint32_t>((uint64_t{fraction} * count) >> 32);
}

// For each count (0 .. 32) and drawn entry r below it: the entry and the one
// probed after it when it is taken, r + 1, or at the end entry 0, which is
// also the first free entry whenever it is free, so r stands for both there.
inline constexpr std::array<std::array<uint32_t, 32>, 33> probeTable = [] {
  std::array<std::array<uint32_t, 32>, 33> table{};
  for (uint32_t count = 1; count <= 32; ++count) {
    for (uint32_t r = 0; r < count; ++r) table[count][r] = r + 1 == count ? uint32_t{1} << r : uint32_t{3} << r;
  }
  return table;
}();

// The picks of one search: the count, the forced marks, the remainder's
// multiplier and the probes worked out once, then each pick's draws in a
// loop of their own.
class SlotPicker {
 public:
  // At most 32 entries: the marks are the bits of one word.
  SlotPicker(bool forceStart, int16_t count, int16_t forced)
      : count_(count > 0 ? static_cast<uint32_t>(count < 32 ? count : 32) : 0u),
        multiplier_(count > 0 ? remainderMultiplier(count_) : 0),
        all_(PickFlags::below(count)),
        // The forced marks may reach past count on side B; the caller ignores those.
        forcedBits_(forceStart ? PickFlags::below(forced < maxTracks ? forced : maxTracks) : 0u),
        forcedMarked_(forceStart ? forced : int16_t{0}),
        count16_(count),
        probes_(probeTable[count_].data()),
        freeAtStart_(~forcedBits_ & all_),
        roomAtStart_(entriesIn(freeAtStart_)) {}

  // Marks n entries on top of `marks` (the searches start from none): the
  // forced ones, then at least one drawn, even when the forced marks already
  // number n or more. False when a pick found no free entry.
  bool pick(uint32_t& state, int16_t n, uint32_t& marks) const {
    if (n <= 0) return true;
    marks |= forcedBits_;
    const int marked = forcedMarked_;
    if (marked >= count16_) return true;
    // Every draw takes a free entry while there is one; the draw that finds
    // none is the last, and the pick fails. A search's picks start from its
    // forced marks alone, whose free entries are counted once.
    const uint32_t free = ~marks & all_;
    const int draws = n - marked > 1 ? n - marked : 1;
    const int room = free == freeAtStart_ ? roomAtStart_ : entriesIn(free);
    const bool found = draws <= room;
    const Drawn drawn = drawFrom(state, free, found ? draws : room + 1);
    state = drawn.state;
    marks |= ~drawn.free & all_;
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
  // The number of bits set, in a few instructions: the builtin is a library
  // call on the baseline instruction set.
  static int entriesIn(uint32_t bits) {
    bits -= (bits >> 1) & 0x55555555u;
    bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((bits * 0x01010101u) >> 24);
  }

  // `draws` draws (at least one), each taking the entry its probe finds in
  // `free`; the state and the entries left free after them. Out of line, so
  // the generator state keeps a register: inlined into a search's loop it
  // competes with the search's own values and goes through memory.
  struct Drawn {
    uint32_t state;
    uint32_t free;
  };
  [[gnu::noinline]] Drawn drawFrom(uint32_t s, uint32_t free, int draws) const {
    uint32_t left = free;
    do {
      s = RandomGenerator::step(s);
      const uint32_t r = remainderOf(static_cast<uint32_t>(RandomGenerator::valueOf(s)), multiplier_, count_);
      // The drawn entry, else the next; both taken: the first free from the
      // start. A collision is a coin toss no branch predictor can learn, so
      // the choice is a conditional move. With nothing free nothing is taken.
      const uint32_t near = left & probes_[r];
      const uint32_t from = near != 0 ? near : left;
      left ^= from & (0u - from);
    } while (--draws > 0);
    return {s, left};
  }

  uint32_t count_;
  uint64_t multiplier_;
  uint32_t all_;
  uint32_t forcedBits_;
  int16_t forcedMarked_;
  int16_t count16_;
  const uint32_t* probes_;  // of probeTable, for count_
  uint32_t freeAtStart_;    // the free entries behind the forced marks
  int roomAtStart_;         // and how many
};
