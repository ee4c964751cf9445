/*
 * Checks a plan's count and times while copying them for the searches, and stops at the first bad
 * one; forced counts and pins are set last, so a refusal leaves tracks partly filled.
 */
#include "exact/exact_input.h"

#include "tracklist/tape_model.h"

bool readExactTracks(const TapePlan& plan, int forcedA, int forcedB, const std::array<Placement, maxTracks>& pins,
                     ExactTracks& tracks, std::string& reason) {
  if (plan.trackCount < 0 || plan.trackCount > maxTracks) {
    reason = "the exact search cannot decide: the plan holds " + std::to_string(plan.trackCount) + " tracks";
    return false;
  }
  tracks.count = plan.trackCount;
  tracks.total = 0;
  for (int16_t i = 0; i < tracks.count; ++i) {
    const int32_t s = plan.tracks[toIndex(i)].seconds;
    if (s < 0) {
      reason = "the exact search cannot decide: track " + std::to_string(i + 1) + " has a negative playing time";
      return false;
    }
    tracks.seconds[toIndex(i)] = s;
    // Summed in 64 bits so it cannot wrap; readInput refuses totals past 32 bits.
    tracks.total += s;
  }
  const ForcedCounts forced = forcedCounts(forcedA, forcedB, tracks.count);
  tracks.forcedA = static_cast<int16_t>(forced.a);
  tracks.forcedB = static_cast<int16_t>(forced.b);
  tracks.pins = pins;
  return true;
}
