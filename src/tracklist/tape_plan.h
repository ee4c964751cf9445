// tape_plan.h - the plan record every phase works on: the tracks, the target
// per side, and which tracks stand on side A, side B and the unrecorded list.
// A plain fixed-size value; plans take each other's place by whole copies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Counts, indices and track numbers are 16-bit and seconds 32-bit, wrapping
// where the original's did, because a seed's plan depends on every such
// wrap-around: the same seed and data must give the same plan, byte for byte.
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
  int16_t leftoverCount = 0;  // the unrecorded tracks
  TrackList sideA{};       // track numbers
  TrackList sideB{};
  TrackList leftover{};    // the unrecorded tracks
  TrackList entryOrder{};  // entry position of the track in each slot
  std::array<TrackEntry, maxTracks> tracks{};
};

// --- Index spaces ---
// slot            0-based place in `tracks` and `entryOrder`.
// track number    1-based name of a slot, as the side and unrecorded lists hold
//                 them: slot + 1.
// candidate       1-based place in the side B candidate list (sideB while side
//   position      B is being searched).
// entry position  0-based place of a track among the data file's accepted
//                 lines (the values of entryOrder); it moves with the track.

// Converts an index the caller keeps in range (0 .. 29) to a table index; it
// does not check.
inline std::size_t toIndex(int index) { return static_cast<std::size_t>(index); }

// The table index of the slot that track number t names.
inline std::size_t slotOf(int trackNumber) { return toIndex(trackNumber - 1); }

// The table index of a side B candidate position.
inline std::size_t candidateIndex(int position) { return toIndex(position - 1); }

inline int16_t trackNumberOf(int slot) { return static_cast<int16_t>(slot + 1); }

// Seconds of the track that track number t names.
inline int32_t secondsOf(const TapePlan& plan, int16_t trackNumber) { return plan.tracks[slotOf(trackNumber)].seconds; }

// Entry position of the track that track number t names.
inline int16_t entryPositionOf(const TapePlan& plan, int16_t trackNumber) { return plan.entryOrder[slotOf(trackNumber)]; }

// The seconds of the tracks a side or the unrecorded list names, in its order
// (a number outside the plan's tracks names none).
inline std::vector<int32_t> secondsOfList(const TapePlan& plan, const TrackList& list, int16_t count) {
  std::vector<int32_t> seconds;
  for (int16_t i = 0; i < count && i < maxTracks; ++i) {
    const int16_t t = list[toIndex(i)];
    if (t >= 1 && t <= maxTracks) seconds.push_back(secondsOf(plan, t));
  }
  return seconds;
}
