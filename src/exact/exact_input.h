// exact_input.h - what both exact searches (exact_plan.h's and the gap-aware
// one) read from the plan before they start: its tracks' seconds, refused
// where the plan holds more tracks than a plan can or a track a negative
// time; -S's counts within the list; and where each track may go.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "exact/pair_table.h"
#include "tracklist/tape_plan.h"

struct ExactTracks {
  int16_t count = 0;
  std::array<int32_t, maxTracks> seconds{};
  int64_t total = 0;  // of every track
  int16_t forcedA = 0;  // -S's counts, within the list
  int16_t forcedB = 0;
  std::array<Placement, maxTracks> pins{};  // the pins' placement, over -S's counts

  Placement placementOf(int16_t slot) const {
    if (slot >= 0 && slot < maxTracks && pins[toIndex(slot)] != Placement::Free) return pins[toIndex(slot)];
    if (slot < forcedA) return Placement::SideAOnly;
    if (slot < forcedA + forcedB) return Placement::SideBOnly;
    return Placement::Free;
  }
  // The first slot from which every track may go anywhere: the tables of
  // those are symmetric (side A and side B swap).
  int16_t freeFrom() const {
    int16_t from = static_cast<int16_t>(forcedA + forcedB);
    for (int16_t slot = from; slot < count; ++slot) {
      if (pins[toIndex(slot)] != Placement::Free) from = static_cast<int16_t>(slot + 1);
    }
    return from;
  }
};

// The plan's tracks, the -A and -B counts (0 without -S) and the pins as the
// searches take them. False, with the reason, when the searches cannot decide.
bool readExactTracks(const TapePlan& plan, int forcedA, int forcedB, const std::array<Placement, maxTracks>& pins,
                     ExactTracks& tracks, std::string& reason);
