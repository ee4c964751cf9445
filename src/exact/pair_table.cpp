#include "exact/pair_table.h"

#include <algorithm>
#include <bit>

namespace {

std::size_t wordsFor(int32_t side) { return side <= 0 ? 0 : (static_cast<std::size_t>(side) + 63) / 64; }

std::size_t word(int32_t bit) { return static_cast<std::size_t>(bit) / 64; }
unsigned offset(int32_t bit) { return static_cast<unsigned>(bit) % 64; }

// dst |= src, src no wider than dst.
void orRow(uint64_t* dst, const uint64_t* src, std::size_t srcWords) {
  for (std::size_t w = 0; w < srcWords; ++w) dst[w] |= src[w];
}

// dst |= src << shift, cut at dst's width.
void orShiftedRow(uint64_t* dst, std::size_t dstWords, const uint64_t* src, std::size_t srcWords, int32_t shift) {
  const std::size_t q = word(shift);
  const unsigned r = offset(shift);
  if (q >= dstWords) return;
  const std::size_t n = std::min(srcWords, dstWords - q);
  if (n == 0) return;
  if (r == 0) {
    for (std::size_t w = 0; w < n; ++w) dst[w + q] |= src[w];
    return;
  }
  dst[q] |= src[0] << r;
  for (std::size_t w = 1; w < n; ++w) dst[w + q] |= (src[w] << r) | (src[w - 1] >> (64 - r));
  // The high bits of src's last word still fit when dst is wider.
  if (n + q < dstWords) dst[n + q] |= src[n - 1] >> (64 - r);
}

}  // namespace

PairTable::PairTable(int32_t side) {
  makeRoom(side);
  std::fill(bits_.get(), bits_.get() + static_cast<std::size_t>(side_) * words_, uint64_t{0});
}

PairTable PairTable::empty(int32_t side) {
  PairTable table(side);
  if (table.side_ > 0) table.bits_[0] = 1;
  return table;
}

void PairTable::makeRoom(int32_t side) {
  side_ = std::max(side, 0);
  words_ = wordsFor(side_);
  const std::size_t size = static_cast<std::size_t>(side_) * words_;
  if (size > capacity_) {
    bits_ = std::make_unique_for_overwrite<uint64_t[]>(size);
    capacity_ = size;
  }
}

bool PairTable::has(int32_t a, int32_t b) const {
  if (a < 0 || b < 0 || a >= side_ || b >= side_) return false;
  return ((row(a)[word(b)] >> offset(b)) & 1u) != 0;
}

void PairTable::addTrack(const PairTable& from, int32_t seconds, Placement placement, int32_t side) {
  makeRoom(std::max(side, from.side_));
  if (side_ == 0) return;
  const bool toA = placement != Placement::sideBOnly && seconds < side_;
  const bool toB = placement != Placement::sideAOnly && seconds < side_;
  const bool unrecorded = placement == Placement::free;
  for (int32_t a = 0; a < side_; ++a) {
    uint64_t* out = row(a);
    std::fill(out, out + words_, uint64_t{0});
    if (a < from.side_) {
      if (unrecorded) orRow(out, from.row(a), from.words_);
      if (toB) orShiftedRow(out, words_, from.row(a), from.words_, seconds);
    }
    if (toA && a - seconds >= 0 && a - seconds < from.side_) orRow(out, from.row(a - seconds), from.words_);
    // A side B shift may carry bits past the last total kept.
    if (offset(side_) != 0) out[words_ - 1] &= (uint64_t{1} << offset(side_)) - 1;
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
    if (v != 0) return static_cast<int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(v)));
  }
  return -1;
}
