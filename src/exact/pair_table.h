// pair_table.h - the side totals a set of tracks can reach: one bit for each
// pair (side A total, side B total), one row of bits per side A total, both
// totals below the table's side. Knows nothing of windows, tolerances or plans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tracklist/track_pins.h"  // Placement: where a track may go

class PairTable {
 public:
  PairTable() = default;  // reaches nothing

  // The table of no tracks at all: (0, 0) only, when side > 0. Its rows are
  // `width` bits wide (side totals 0 .. width-1), and so are the rows of every
  // table made from it; width is the largest side those will have.
  static PairTable empty(int32_t side, int32_t width);

  int32_t side() const { return side_; }
  // False for totals outside the table.
  bool has(int32_t a, int32_t b) const;

  // Becomes `from` (another table) with one more track of `seconds` placed as
  // allowed, keeping totals below `side` (from's side up to its width).
  // Reuses this table's memory.
  void addTrack(const PairTable& from, int32_t seconds, Placement placement, int32_t side);

  // Becomes a copy of rows firstRow .. of `from`, for has() only, which is
  // false in the rows below: only for a caller that never asks there. With
  // `symmetric` (`from` holds (b, a) wherever it holds (a, b), as a table of
  // tracks that may go anywhere does) each row is kept up to its diagonal.
  void keepRows(const PairTable& from, int32_t firstRow, bool symmetric);

  // In row a: the highest side B total in lo .. hi, the lowest from lo on;
  // -1 when there is none.
  int32_t highestIn(int32_t a, int32_t lo, int32_t hi) const;
  int32_t lowestFrom(int32_t a, int32_t lo) const;

 private:
  // Room for side rows and a clear one behind them, which stands in for the
  // rows a track's placement does not draw on, so every row is made by one
  // loop without tests. The rows themselves are left as they are: each is
  // written whole before it is read.
  void makeRoom(int32_t side);
  const uint64_t* row(int32_t a) const { return bits_.get() + static_cast<std::size_t>(a - firstRow_) * words_; }
  uint64_t* row(int32_t a) { return bits_.get() + static_cast<std::size_t>(a - firstRow_) * words_; }

  int32_t side_ = 0;
  int32_t firstRow_ = 0;  // rows below it are not held
  bool halved_ = false;   // kept up to the diagonal: row a starts at rowStarts_[a - firstRow_]
  std::unique_ptr<std::size_t[]> rowStarts_;
  int32_t width_ = 0;
  std::size_t words_ = 0;  // per row
  std::size_t capacity_ = 0;
  std::unique_ptr<uint64_t[]> bits_;
};
