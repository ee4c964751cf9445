// tape_options.h - the tape model's option values: a tape name (C-60, C60,
// c-60, 60) and times (45, 3:05, 1:02:03), read whole or refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tracklist/run_options.h"

inline constexpr int16_t shortestTape = 10;   // C-10
inline constexpr int16_t longestTape = 120;   // C-120
inline constexpr int32_t longestTapeTime = 24 * 3600;  // any time option

// The n of C-n, 10 .. 120; false for anything else.
bool parseTapeName(std::string_view text, int16_t& minutes);

// Seconds, m:ss or h:mm:ss (minutes and seconds below 60 after the first
// field), 0 .. longestTapeTime; false for anything else.
bool parseTapeTime(std::string_view text, int32_t& seconds);

// Why the model's options cannot stand together, or empty: a margin, or a
// lead-in, that leaves a side no room for music.
std::string tapeOptionsProblem(const TapeModel& tape);
