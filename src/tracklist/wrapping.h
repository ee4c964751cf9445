// wrapping.h - the 16- and 32-bit wrap-around the program's arithmetic keeps.
// Everything is done on unsigned values and converted back, so no signed
// overflow can ever happen.
#pragma once

#include <cstdint>

inline int32_t wrapAdd32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrapMul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t wrapNeg32(int32_t a) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// A 64-bit value held to the 32-bit range: not a wrap, for the targets the
// tape model derives.
inline int32_t saturate32(int64_t value) {
  return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// The low 16 bits of a value, read as signed.
inline int16_t low16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

// |a - b| in wrapping 32-bit arithmetic, as the balance line shows it.
inline int32_t wrapAbsDiff32(int32_t a, int32_t b) {
  const int32_t diff = wrapSub32(a, b);
  return diff < 0 ? wrapNeg32(diff) : diff;
}
