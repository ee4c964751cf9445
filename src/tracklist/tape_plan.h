// tape_plan.h - the plan record every phase works on: the tracks, the target
// per side, and which tracks stand on side A, side B and the unrecorded list.
// A plain fixed-size value; plans take each other's place by whole copies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int16_t maxTracks = 30;

struct TrackEntry {
  std::array<char, 28> title{};     // at most 26 bytes and the NUL
  std::array<char, 28> artist{};    // at most 26 bytes and the NUL
  std::array<char, 12> released{};  // free text, at most 10 bytes and the NUL
  int32_t seconds = 0;
};

using TrackList = std::array<int16_t, maxTracks>;

struct TapePlan {
  int16_t trackCount = 0;
  int32_t targetSeconds = 0;
  int16_t sideACount = 0;
  int16_t sideBCount = 0;
  int16_t leftoverCount = 0;
  TrackList sideA{};       // track numbers (slot + 1)
  TrackList sideB{};
  TrackList leftover{};
  TrackList entryOrder{};  // registration position of the track in each slot
  std::array<TrackEntry, maxTracks> tracks{};
};

// Seconds of the track that track number t (1-based) names.
inline int32_t secondsOf(const TapePlan& plan, int16_t trackNumber) {
  return plan.tracks[static_cast<std::size_t>(trackNumber - 1)].seconds;
}

// A 16-bit index of the record as a table index (callers keep it in range).
inline std::size_t at(int16_t index) { return static_cast<std::size_t>(index); }
