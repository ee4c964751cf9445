#include "optimiser/side_a_search.h"

#include <algorithm>

#include "optimiser/side_b_search.h"
#include "optimiser/search_window.h"
#include "optimiser/track_picker.h"
#include "tracklist/wrapping.h"

namespace {

enum class SideA { Settled, Interrupted, Failed };

void directSplit(int16_t sideAStart, TapePlan& plan) {
  const int16_t count = sideAStart > 0 ? sideAStart : plan.trackCount;
  for (int i = 0; i < count; ++i) plan.sideA[toIndex(i)] = trackNumberOf(i);
  plan.sideACount = count;
  plan.sideBCount = static_cast<int16_t>(plan.trackCount - count);
  plan.leftoverCount = 0;
}

// Side A by draws of sizes forcedACount .. trackCount, ten tries each.
SideA findSideA(SearchContext& context, TapePlan& plan, PickFlags& flags) {
  const RunOptions& options = context.options;
  const Window window = searchWindow(options, plan.targetSeconds);
  const int16_t tracks = plan.trackCount;
  const int16_t forced = context.state.forcedACount;

  int32_t total = 0;
  for (int16_t size = forced; size <= tracks; ++size) {
    for (int tries = 0; tries < 10; ++tries) {
      flags.clear();
      plan.sideACount = size;
      if (!pickRandomSlots(context, tracks, size, flags, forced)) return SideA::Failed;
      flags.list(tracks, plan.sideA, 1);  // the drawn slots, ascending
      if (options.noSideASearch) {  // the first draw is taken untested
        plan.sideBCount = static_cast<int16_t>(tracks - size);
        return SideA::Settled;
      }
      // The poll comes before the window test, so even a fitting try ends interrupted.
      if (escapePressed(context.keyboard)) {
        plan.sideBCount = static_cast<int16_t>(tracks - size);
        plan.leftoverCount = 0;
        return SideA::Interrupted;
      }
      // The totals of the first 1 .. size-1 drawn tracks; the total of all is never tested.
      total = size > 0 ? secondsOf(plan, plan.sideA[0]) : 0;
      for (int16_t k = 1; k < size; ++k) {
        if (window.contains(total)) {
          plan.sideACount = k;
          plan.sideBCount = static_cast<int16_t>(tracks - k);
          std::fill(plan.sideA.begin() + k, plan.sideA.begin() + tracks, int16_t{0});
          return SideA::Settled;
        }
        total = wrapAdd32(total, secondsOf(plan, plan.sideA[toIndex(k)]));
      }
    }
  }
  // Every size tried: the last draw holds all tracks. Taking them all needs
  // only the upper bound.
  if (total <= window.upper) {
    plan.sideBCount = static_cast<int16_t>(tracks - plan.sideACount);
    return SideA::Settled;
  }
  return SideA::Failed;
}

// The side B candidates: every slot number not on side A, ascending.
void buildCandidates(TapePlan& plan, PickFlags& flags) {
  flags.clear();
  flags.markSlots(plan.sideA, plan.sideACount);
  flags.listFree(maxTracks, plan.sideB, 1);
}

OptOutcome tryCandidates(SearchContext& context, TapePlan& plan) {
  const int16_t attempts = context.options.forceStart
                               ? static_cast<int16_t>(plan.sideBCount - context.state.forcedBCount)
                               : plan.sideBCount;
  for (int16_t attempt = 0; attempt < attempts; ++attempt) {
    const OptOutcome result = searchSideB(context, plan, plan.targetSeconds);
    if (result != OptOutcome::SideBFailed) return result;
    rotateSideBCandidates(context, plan);
  }
  return attempts > 0 ? OptOutcome::SideBFailed : OptOutcome::Success;
}

}  // namespace

OptOutcome searchSideA(SearchContext& context, TapePlan& plan) {
  const RunOptions& options = context.options;
  OptimiserState& state = context.state;
  if (state.sideAStart > plan.trackCount) state.sideAStart = plan.trackCount;  // for the rest of the run

  PickFlags flags;
  OptOutcome outcome = OptOutcome::Success;
  if (options.noOptimize) {
    directSplit(state.sideAStart, plan);
    buildCandidates(plan, flags);
  } else {
    state.forcedACount = std::max<int16_t>(state.sideAStart, 0);
    state.forcedBCount = std::max<int16_t>(
        std::min<int16_t>(static_cast<int16_t>(plan.trackCount - state.forcedACount), options.sideBStart), 0);
    const SideA sideA = findSideA(context, plan, flags);
    if (sideA == SideA::Failed) return OptOutcome::Failed;
    buildCandidates(plan, flags);
    outcome = sideA == SideA::Interrupted ? OptOutcome::Interrupted : tryCandidates(context, plan);
  }
  // Kept after the side B attempts, so a failed round keeps its rotated candidates.
  if (outcome != OptOutcome::Interrupted && state.bestSaved == 0) {
    state.bestPlan = plan;
    state.bestSaved = 1;
  }
  return outcome;
}
