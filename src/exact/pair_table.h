// pair_table.h - the side totals a set of tracks can reach: one bit for each
// pair (side A total, side B total), both from 0 up to a common bound, one row
// of bits per side A total. Knows nothing of windows, tolerances or plans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Where a track may go: anywhere (side A, side B or unrecorded), or only onto
// the side that -S forces it to.
enum class Placement : uint8_t { free, sideAOnly, sideBOnly };

class PairTable {
 public:
  // Reaches nothing; totals 0 .. side-1 have room.
  explicit PairTable(int32_t side = 0);

  // The table of no tracks at all: (0, 0) only, when side > 0.
  static PairTable empty(int32_t side);

  int32_t side() const { return side_; }
  // False for totals outside the table.
  bool has(int32_t a, int32_t b) const;

  // Becomes `from` with one more track of `seconds` placed as allowed, keeping
  // totals below `side` (at least from's side). Reuses this table's memory.
  void addTrack(const PairTable& from, int32_t seconds, Placement placement, int32_t side);

  // In row a: the highest side B total in lo .. hi, the lowest from lo on;
  // -1 when there is none.
  int32_t highestIn(int32_t a, int32_t lo, int32_t hi) const;
  int32_t lowestFrom(int32_t a, int32_t lo) const;

  // Bytes the table's bits take.
  std::size_t bytes() const { return static_cast<std::size_t>(side_) * words_ * sizeof(uint64_t); }

 private:
  // Room for side * side bits, kept when it suffices. The words are left as
  // they are: every row is cleared just before it is first written, where it
  // is in the cache anyway, rather than in a pass of its own over the table.
  void makeRoom(int32_t side);
  const uint64_t* row(int32_t a) const { return bits_.get() + static_cast<std::size_t>(a) * words_; }
  uint64_t* row(int32_t a) { return bits_.get() + static_cast<std::size_t>(a) * words_; }

  int32_t side_ = 0;
  std::size_t words_ = 0;  // per row
  std::size_t capacity_ = 0;
  std::unique_ptr<uint64_t[]> bits_;
};
