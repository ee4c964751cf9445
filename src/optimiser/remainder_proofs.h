// remainder_proofs.h - the subset-sum proofs behind counted searches (no try
// over these remaining tracks can fit), kept for every planning over the same
// loaded tracks and window (the seeds of a sweep), so a set is proved once. A
// lossy table: a proof may be lost, never wrong, and changes nothing but time.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "optimiser/search_window.h"
#include "tracklist/tape_plan.h"

class RemainderProofs {
 public:
  // For plannings of `loadedPlan` (its target set) under `window`. Tracks are
  // known by their entry position; a plan whose entry positions do not name
  // each loaded track once gets no answers kept.
  RemainderProofs(const TapePlan& loadedPlan, const Window& window) : window_(window) {
    uint32_t seen = 0;
    usable_ = loadedPlan.trackCount >= 0 && loadedPlan.trackCount <= maxTracks;
    for (int16_t slot = 0; usable_ && slot < loadedPlan.trackCount; ++slot) {
      const int16_t entry = loadedPlan.entryOrder[toIndex(slot)];
      usable_ = entry >= 0 && entry < maxTracks && (seen & (uint32_t{1} << entry)) == 0;
      if (!usable_) break;
      seen |= uint32_t{1} << entry;
    }
    known_ = seen;
    // Zeroed by the system as pages are first touched: a sweep that keeps few
    // proofs never clears the whole table.
    if (usable_) slots_.reset(static_cast<uint64_t*>(std::calloc(size, sizeof(uint64_t))));
    usable_ = usable_ && slots_ != nullptr;
  }

  // The key of a proof over the tracks at the entry positions `entries`
  // above `base` seconds of forced tracks; nothing when the window is another.
  // The tracks must be the loaded plan's: a planning of other tracks must not
  // be given these proofs.
  struct Key {
    uint64_t bits;
  };
  std::optional<Key> keyOf(const Window& window, int64_t base, std::span<const int16_t> entries) const {
    if (!usable_ || window.lower != window_.lower || window.upper != window_.upper) return std::nullopt;
    if (base < 0 || base > INT32_MAX) return std::nullopt;
    uint32_t bits = 0;
    for (const int16_t entry : entries) bits |= uint32_t{1} << (static_cast<unsigned>(entry) & 31u);
    return Key{(bits & known_) | usedBit | static_cast<uint64_t>(base) << 32};
  }

  // The answer kept for `key`: whether some subset may fall within the window.
  std::optional<bool> find(Key key) const {
    for (uint64_t probe = 0, at = home(key); probe < probes; ++probe, at = (at + 1) & (size - 1)) {
      const uint64_t slot = std::atomic_ref(slots_[at]).load(std::memory_order_relaxed);
      if (slot == 0) return std::nullopt;
      if ((slot & keyMask) == key.bits) return (slot & answerBit) != 0;
    }
    return std::nullopt;
  }

  void keep(Key key, bool answer) {
    const uint64_t value = key.bits | (answer ? answerBit : 0);
    uint64_t at = home(key);
    for (uint64_t probe = 0; probe < probes; ++probe, at = (at + 1) & (size - 1)) {
      const std::atomic_ref entry(slots_[at]);
      uint64_t slot = entry.load(std::memory_order_relaxed);
      if (slot == 0 && entry.compare_exchange_strong(slot, value, std::memory_order_relaxed)) return;
      if ((slot & keyMask) == key.bits) return;
    }
    // A full neighbourhood: the newest answer takes the home slot.
    std::atomic_ref(slots_[home(key)]).store(value, std::memory_order_relaxed);
  }

 private:
  static constexpr uint64_t size = uint64_t{1} << 18;  // 2 MB at most
  static constexpr uint64_t probes = 8;
  // A key: entry bits 0 .. 29, a bit set in every key (an empty slot is 0),
  // base seconds 32 .. 62; then the answer.
  static constexpr uint64_t usedBit = uint64_t{1} << 30;
  static constexpr uint64_t answerBit = uint64_t{1} << 63;
  static constexpr uint64_t keyMask = answerBit - 1;

  static uint64_t home(Key key) { return (key.bits * 0x9E3779B97F4A7C15u) >> (64 - 18); }

  Window window_;
  bool usable_ = false;
  uint32_t known_ = 0;
  struct Free {
    void operator()(uint64_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint64_t[], Free> slots_;
};
