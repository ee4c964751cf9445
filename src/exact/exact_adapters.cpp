/*
 * Carries a run's options into the exact search's settings and sorts the search's answer, one side
 * per slot, into a plan's three track lists.
 */
#include "exact/exact_adapters.h"

#include <algorithm>

ExactSettings exactSettingsOf(const RunOptions& options, int32_t targetSeconds) {
  ExactSettings settings;
  settings.targetSeconds = targetSeconds;
  settings.toleranceSeconds = options.toleranceSeconds;
  settings.plusOnly = options.plusOnly;
  settings.fromTop = options.entryOrderFirst;
  settings.pins = options.pins;
  settings.aLonger = options.aLonger;
  // Without forceStart the start counts are ignored and the forced counts keep their defaults.
  if (options.forceStart) {
    settings.forcedA = options.sideAStart;
    settings.forcedB = options.sideBStart;
  }
  return settings;
}

void fillTapePlan(const TapePlan& loadedPlan, const ExactPlan& exact, TapePlan& workPlan) {
  workPlan = loadedPlan;
  // Clamped to the loaded count, so a larger answer cannot claim slots that hold no track.
  const int16_t planned = std::clamp<int16_t>(exact.trackCount, 0, loadedPlan.trackCount);
  workPlan.trackCount = planned;
  for (int16_t slot = planned; slot < maxTracks; ++slot) workPlan.tracks[toIndex(slot)] = {};
  workPlan.sideA = {};
  workPlan.sideB = {};
  workPlan.leftover = {};
  int16_t a = 0;
  int16_t b = 0;
  int16_t left = 0;
  int16_t leftWithin = 0;
  for (int16_t slot = 0; slot < maxTracks; ++slot) {
    const int16_t track = static_cast<int16_t>(slot + 1);
    const ExactSide side = slot < planned ? exact.sides[toIndex(slot)] : ExactSide::Unrecorded;
    if (side == ExactSide::SideA) {
      workPlan.sideA[toIndex(a++)] = track;
    } else if (side == ExactSide::SideB) {
      workPlan.sideB[toIndex(b++)] = track;
    } else {
      workPlan.leftover[toIndex(left++)] = track;
      // Sides A, B, unrecorded, A with planned 4 give leftover 3, 5, 6 and on but leftoverCount 1,
      // so the three counts add up to planned.
      if (slot < planned) ++leftWithin;
    }
  }
  workPlan.sideACount = a;
  workPlan.sideBCount = b;
  workPlan.leftoverCount = leftWithin;
}
