/*
 * Turns time text such as "1:02:03" into seconds and seconds back into a fixed-size column text.
 * Reading splits the text at its colons and weighs each piece by its place. It comes in two forms:
 * one wraps in 32 bits, the other is held in 64 bits so a caller can see the value before
 * wrapping. Writing for the data file builds on the column form and reads its own candidates back,
 * so a change to the reader also changes what is written.
 */
#include "tracklist/time_value.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "texts.h"
#include "tracklist/data_format.h"
#include "tracklist/wrapping.h"

// Digits accumulate unsigned, so a long number wraps modulo 2^32 without undefined behaviour:
// "4294967297" reads as 1. Reading stops at the first other character, and no digits at all give
// 0.
int32_t readDecimal(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  uint32_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<uint32_t>(*p++ - '0');
  const auto result = static_cast<int32_t>(value);
  return negative ? wrapNeg32(result) : result;
}

// Clamping after each digit keeps the next multiplication in range, and even 3600 times the
// ceiling (about 2^52) fits in 64 bits.
int64_t exactDecimal(const char* text) {
  constexpr int64_t ceiling = int64_t{1} << 40;  // far past 32 bits, far from 64
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') value = std::min(value * 10 + (*p++ - '0'), ceiling);
  return negative ? -value : value;
}

int64_t exactTimeValue(const char* text) {
  const int16_t colons = countChar(text, ':');
  if (colons >= 3) return 0;
  const char* second = colons >= 1 ? std::strchr(text, ':') + 1 : nullptr;
  const char* third = colons >= 2 ? std::strchr(second, ':') + 1 : nullptr;
  if (colons == 0) return exactDecimal(text);
  if (colons == 1) return exactDecimal(text) * 60 + exactDecimal(second);
  return exactDecimal(text) * 3600 + exactDecimal(second) * 60 + exactDecimal(third);
}

int16_t countChar(const char* text, char c) {
  int16_t count = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == c) count = static_cast<int16_t>(count + 1);
  }
  return count;
}

// Accepts exactly what the readers consume: per piece, blanks, one sign, digits. Empty pieces
// pass, a blank after the digits does not, and colons are not limited here.
bool readsWhole(const char* text) {
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+' || *p == '-') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '\0') return true;
    if (*p != ':') return false;
    ++p;
  }
}

// A sign belongs to its own piece only: "-4:05" is -240 + 5 = -235, while "-4:-05" is -245.
int32_t timeValueOf(const char* text) {
  const int16_t colons = countChar(text, ':');
  if (colons >= 3) return 0;
  // Each piece stops at its colon, since a colon is not a digit.
  const char* first = text;
  // The colon count guarantees that strchr finds a match before 1 is added.
  const char* second = colons >= 1 ? std::strchr(first, ':') + 1 : nullptr;
  const char* third = colons >= 2 ? std::strchr(second, ':') + 1 : nullptr;
  if (colons == 0) return readDecimal(first);
  if (colons == 1) return wrapAdd32(wrapMul32(readDecimal(first), 60), readDecimal(second));
  return wrapAdd32(wrapAdd32(wrapMul32(readDecimal(first), 3600), wrapMul32(readDecimal(second), 60)),
                   readDecimal(third));
}

// Only three or more colons fail; other text without digits succeeds with 0.
bool parseTimeValue(Console& console, const char* text, int32_t& value) {
  if (countChar(text, ':') >= 3) {
    value = 0;
    console.emitLine(Mark::Commentable, "%s\n", texts::badTimeText);
    console.emitLine(Mark::Commentable, "%s\n", text);
    console.emitLine(Mark::Commentable, "\n");
    return false;
  }
  value = timeValueOf(text);
  return true;
}

void formatTime(int32_t seconds, TimeText& out) {
  const int32_t quotient = seconds / 3600;  // cannot overflow: the divisor is not -1
  const int16_t hours = low16(quotient);
  // Uses the full quotient, not the 16-bit hours, so minutes and seconds stay right when the hours
  // wrap.
  const int32_t rest = seconds - quotient * 3600;
  const int32_t minutes = rest / 60;
  const int32_t secs = rest - minutes * 60;
  // The compiler cannot see that minutes and seconds stay within -59..59, so
  // format into room for any int and keep the (at most 14) characters.
  char wide[40];
  std::snprintf(wide, sizeof wide, "%2d:%02d:%02d", hours, minutes, secs);
  const size_t length = strnlen(wide, out.size() - 1);
  std::memcpy(out.data(), wide, length);
  out[length] = '\0';
  if (hours <= 0) {
    // Blanks the hours, then a leading zero: 245 gives " 0:04:05", then "4:05" right-aligned. A
    // minus on one-digit minutes is blanked too.
    out[0] = out[1] = out[2] = ' ';
    if (minutes < 10) out[3] = ' ';
  }
}

void formatDataTime(int32_t seconds, TimeText& out) {
  formatTime(seconds, out);
  // From -59 up the sign sits on the seconds ("0:-5") and survives formatTime; below that it can
  // be lost.
  if (seconds > -60) return;
  // Into fixed buffers, as every text of the report: nothing is allocated.
  const long long magnitude = -static_cast<long long>(seconds);
  // The same value as the reading's 32-bit wrap reaches it from above:
  // "999999::" reads as a negative time too.
  const long long wrapped = static_cast<long long>(seconds) + (1LL << 32);
  std::array<std::array<char, 24>, 4> forms{};
  if (magnitude < 3600) {
    const long long secs = magnitude % 60;
    if (secs == 0) std::snprintf(forms[0].data(), forms[0].size(), "-%lld:00", magnitude / 60);
    else std::snprintf(forms[0].data(), forms[0].size(), "-%lld:-%02lld", magnitude / 60, secs);
  }
  std::snprintf(forms[1].data(), forms[1].size(), "-%lld", magnitude);
  if (magnitude % 3600 == 0) std::snprintf(forms[2].data(), forms[2].size(), "-%lld::", magnitude / 3600);
  if (wrapped % 3600 == 0) std::snprintf(forms[3].data(), forms[3].size(), "%lld::", wrapped / 3600);
  for (const auto& form : forms) {
    const size_t length = std::strlen(form.data());
    // The first form that fits and reads back to the same seconds wins; if none does, formatTime's
    // text stays.
    if (length == 0 || length > data_format::timeBytes || timeValueOf(form.data()) != seconds) continue;
    std::memcpy(out.data(), form.data(), length + 1);
    return;
  }
}
