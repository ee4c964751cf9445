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

  Placement placementOf(int16_t slot) const {
    if (slot < forcedA) return Placement::SideAOnly;
    if (slot < forcedA + forcedB) return Placement::SideBOnly;
    return Placement::Free;
  }
};

// The plan's tracks and the -A and -B counts (0 without -S) as the searches
// take them. False, with the reason, when the searches cannot decide.
bool readExactTracks(const TapePlan& plan, int forcedA, int forcedB, ExactTracks& tracks, std::string& reason);
