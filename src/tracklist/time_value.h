// time_value.h - playing times as signed 32-bit seconds: reading s, m:s and
// h:m:s texts, and writing the h:mm:ss texts of the listings.
#pragma once

#include <array>
#include <cstdint>

class Console;

// A decimal number by the piece rule: blanks and tabs skipped, one optional
// sign, digits up to the first other byte, wrapping in 32 bits. No digits: 0.
int32_t readDecimal(const char* text);

// The number of bytes of the NUL-terminated text equal to c.
int16_t countChar(const char* text, char c);

// True and the value on success; false and a value of 0 for three or more
// colons, after printing the failure lines.
[[nodiscard]] bool parseTimeValue(Console& console, const char* text, int32_t& value);

// The value the time rules read from the text, as parseTimeValue gives it; 0
// for three colons or more. Prints nothing.
int32_t timeValueOf(const char* text);

// True when the time rules read every byte of the text: each colon-separated
// piece is blanks or tabs, one optional sign and digits. "23.00" (read as 23)
// and "abc" (read as 0) are not.
bool readsWhole(const char* text);

// The value the text stands for before any 32-bit wrap (the time rules,
// done in 64 bits, each piece's digits saturated far past 32 bits): when it
// differs from parseTimeValue's or readDecimal's, the number wrapped.
int64_t exactTimeValue(const char* text);
int64_t exactDecimal(const char* text);

using TimeText = std::array<char, 16>;  // the longest int32 gives 14 characters

// "%2d:%02d:%02d" with the hour blanked when it is 0 (and the tens of minutes
// when those are 0 too); exactly 8 characters for 0 to 99:59:59.
void formatTime(int32_t seconds, TimeText& out);

// The time field of a track line in the data form of -D: formatTime's text,
// but for a time of minus a minute or more, which formatTime writes in a form
// that reads back as another value ("1:-33" for -93). That is written with a
// sign on each piece ("-1:-33"), or as its seconds ("-3723"), or as its hours
// ("-99999::", or "999999::" that the 32-bit wrap makes negative), the first
// of at most 8 bytes that reads back to the very value; a time that has none
// keeps formatTime's text.
void formatDataTime(int32_t seconds, TimeText& out);

// Convenience for printing: the text of formatTime.
struct TimeString {
  explicit TimeString(int32_t seconds) { formatTime(seconds, text); }
  const char* c_str() const { return text.data(); }
  // Without the blanks that align it in the listings.
  const char* trimmed() const {
    const char* p = text.data();
    while (*p == ' ') ++p;
    return p;
  }
  TimeText text{};
};
