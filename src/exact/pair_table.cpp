/*
 * Stores reachable side totals as bits: bit b of row a stands for the pair (a, b), so adding a
 * track takes a few word operations per row. A set starts with empty(), grows by addTrack() from
 * one table into another, and is queried with has(), highestIn() and lowestFrom(). keepRows()
 * makes a smaller copy that can drop low rows and the words beyond the diagonal. Rows have their
 * full width from the start, so a table can gain rows while words_ stays the same.
 */
#include "exact/pair_table.h"

#include <algorithm>
#include <bit>

namespace {

std::size_t wordsFor(int32_t bits) { return bits <= 0 ? 0 : (static_cast<std::size_t>(bits) + 63) / 64; }

std::size_t word(int32_t bit) { return static_cast<std::size_t>(bit) / 64; }
unsigned offset(int32_t bit) { return static_cast<unsigned>(bit) % 64; }

// out = left | right | (shifted << shift), all `words` wide; shift/64 at or
// past `words` means no shifted part.
void combineRow(uint64_t* out, const uint64_t* left, const uint64_t* right, const uint64_t* shifted,
                std::size_t q, unsigned r, std::size_t words) {
  // Words below q take nothing from `shifted`. A shift of 70 gives q = 1 and r = 6, so bit 0 of
  // word 0 lands on bit 6 of word 1, which is bit 70.
  std::size_t w = 0;
  for (; w < std::min(q, words); ++w) out[w] = left[w] | right[w];
  if (w >= words) return;
  // Needs its own loop: with r = 0 the carry from the word below would be shifted by 64 bits,
  // which is undefined.
  if (r == 0) {
    for (; w < words; ++w) out[w] = left[w] | right[w] | shifted[w - q];
    return;
  }
  out[w] = left[w] | right[w] | (shifted[0] << r);
  for (++w; w < words; ++w) out[w] = left[w] | right[w] | (shifted[w - q] << r) | (shifted[w - q - 1] >> (64 - r));
}

}  // namespace

PairTable PairTable::empty(int32_t side, int32_t width) {
  PairTable table;
  table.width_ = std::max({width, side, 0});
  table.words_ = wordsFor(table.width_);
  table.makeRoom(side);
  if (table.side_ == 0) return table;
  std::fill(table.bits_.get(), table.bits_.get() + static_cast<std::size_t>(table.side_) * table.words_, uint64_t{0});
  table.bits_[0] = 1;
  return table;
}

void PairTable::makeRoom(int32_t side) {
  side_ = std::max(side, 0);
  firstRow_ = 0;
  halved_ = false;
  // One row more than side_, for the clear row. A larger buffer replaces the old one without
  // copying its rows.
  const std::size_t size = static_cast<std::size_t>(side_ + 1) * words_;
  if (size > capacity_) {
    bits_ = std::make_unique_for_overwrite<uint64_t[]>(size);
    capacity_ = size;
  }
  if (words_ > 0) std::fill(row(side_), row(side_) + words_, uint64_t{0});
}

void PairTable::keepRows(const PairTable& from, int32_t firstRow, bool symmetric) {
  width_ = from.width_;
  words_ = from.words_;
  side_ = from.side_;
  firstRow_ = std::clamp(firstRow, 0, side_);
  halved_ = symmetric;
  const auto rows = static_cast<std::size_t>(side_ - firstRow_);
  if (!halved_) {
    const std::size_t size = rows * words_;
    bits_ = std::make_unique_for_overwrite<uint64_t[]>(size);
    capacity_ = size;
    if (size > 0) std::copy(from.row(firstRow_), from.row(firstRow_) + size, bits_.get());
    return;
  }
  // Row a needs only bits 0 to a, so it takes word(a) + 1 words: row 130 takes 3. As lengths
  // differ, each row's start is recorded.
  rowStarts_ = std::make_unique_for_overwrite<std::size_t[]>(rows);
  std::size_t size = 0;
  for (int32_t a = firstRow_; a < side_; ++a) {
    rowStarts_[static_cast<std::size_t>(a - firstRow_)] = size;
    size += word(a) + 1;
  }
  bits_ = std::make_unique_for_overwrite<uint64_t[]>(size);
  capacity_ = size;
  for (int32_t a = firstRow_; a < side_; ++a) {
    std::copy(from.row(a), from.row(a) + word(a) + 1, bits_.get() + rowStarts_[static_cast<std::size_t>(a - firstRow_)]);
  }
}

bool PairTable::has(int32_t a, int32_t b) const {
  if (halved_) {
    // The larger total picks the row: has(3, 200) reads bit 3 of row 200. After the swap b <= a,
    // so testing a against side_ covers both.
    if (b > a) std::swap(a, b);
    if (a < firstRow_ || b < 0 || a >= side_) return false;
    const uint64_t* bits = bits_.get() + rowStarts_[static_cast<std::size_t>(a - firstRow_)];
    return ((bits[word(b)] >> offset(b)) & 1u) != 0;
  }
  if (a < firstRow_ || b < 0 || a >= side_ || b >= side_) return false;
  return ((row(a)[word(b)] >> offset(b)) & 1u) != 0;
}

void PairTable::addTrack(const PairTable& from, int32_t seconds, Placement placement, int32_t side) {
  width_ = from.width_;
  words_ = from.words_;
  // `from` must be a different table: makeRoom() clears a row, and the loop writes rows that later
  // ones would still read at a - seconds.
  makeRoom(std::clamp(side, from.side_, width_));
  if (side_ == 0) return;
  // A track as long as the rows are wide reaches no total kept: unrecorded.
  const bool fits = seconds < width_;
  const bool toA = placement != Placement::SideBOnly && fits;
  const bool toB = placement != Placement::SideAOnly && fits;
  const bool unrecorded = placement == Placement::Free;
  const uint64_t* clear = from.row(from.side_);
  const std::size_t q = toB ? word(seconds) : words_;
  const unsigned r = toB ? offset(seconds) : 0;
  // A side B total pushed past the width lands in the last word's spare bits.
  const uint64_t lastMask = offset(width_) == 0 ? ~uint64_t{0} : (uint64_t{1} << offset(width_)) - 1;
  // With seconds = 5, the pair (12, 7) comes from (12, 7) unrecorded, (7, 7) through side A or
  // (12, 2) through side B. A source the placement rules out is replaced by the clear row or by q
  // = words_.
  for (int32_t a = 0; a < side_; ++a) {
    const uint64_t* same = a < from.side_ ? from.row(a) : clear;
    const uint64_t* shorter = toA && a >= seconds && a - seconds < from.side_ ? from.row(a - seconds) : clear;
    uint64_t* out = row(a);
    combineRow(out, unrecorded ? same : clear, shorter, same, q, r, words_);
    out[words_ - 1] &= lastMask;
  }
}

int32_t PairTable::highestIn(int32_t a, int32_t lo, int32_t hi) const {
  if (a < 0 || a >= side_) return -1;
  lo = std::max(lo, 0);
  hi = std::min(hi, side_ - 1);
  if (lo > hi) return -1;
  const uint64_t* bits = row(a);
  for (std::size_t w = word(hi) + 1; w-- > word(lo);) {
    uint64_t v = bits[w];
    // Drops the bits above hi: for hi = 69 the offset is 5 and the mask is 63, which keeps bits 0
    // to 5.
    if (w == word(hi) && offset(hi) != 63) v &= (uint64_t{2} << offset(hi)) - 1;
    if (w == word(lo)) v &= ~uint64_t{0} << offset(lo);
    if (v != 0) return static_cast<int32_t>(w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(v)));
  }
  return -1;
}

int32_t PairTable::lowestFrom(int32_t a, int32_t lo) const {
  if (a < 0 || a >= side_) return -1;
  lo = std::max(lo, 0);
  if (lo >= side_) return -1;
  const uint64_t* bits = row(a);
  for (std::size_t w = word(lo); w < words_; ++w) {
    uint64_t v = bits[w];
    if (w == word(lo)) v &= ~uint64_t{0} << offset(lo);
    if (v != 0) {
      const auto b = static_cast<int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(v)));
      // Bits at or past side_ can be set, since rows are width_ bits wide. Bits are met in rising
      // order, so once one lies past the side no later one can count.
      return b < side_ ? b : -1;
    }
  }
  return -1;
}
