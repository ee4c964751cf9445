// time_text.h - seconds as a person reads them in notes, on the card and on the
// sheet: "4:05", "1:02:03" from an hour on, and counts grouped as "65,536".
// Header-only, so the card module needs nothing else. The listings' time
// column is time_value.h's, as the data file writes it.
#pragma once

#include <cstdint>
#include <string>

// "46:58", or "1:02:03" from an hour on; a negative time keeps its sign.
inline std::string clockText(int64_t seconds) {
  // Unsigned, so that even the most negative value has a magnitude.
  const uint64_t magnitude = seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
  const uint64_t hours = magnitude / 3600, minutes = magnitude / 60 % 60, secs = magnitude % 60;
  const auto twoDigits = [](uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  const std::string sign = seconds < 0 ? "-" : "";
  if (hours > 0) return sign + std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
  return sign + std::to_string(minutes) + ":" + twoDigits(secs);
}

// "65,536".
inline std::string groupedNumber(int64_t number) {
  const uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  std::string digits = std::to_string(magnitude);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return (number < 0 ? "-" : "") + digits;
}
