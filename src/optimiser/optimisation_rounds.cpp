#include "optimiser/optimisation_rounds.h"

#include <algorithm>

#include "optimiser/search_window.h"
#include "optimiser/side_a_search.h"
#include "tracklist/wrapping.h"

OptOutcome optimizePlan(SearchContext& context, const TapePlan& loadedPlan, TapePlan& workPlan) {
  OptimiserState& state = context.state;
  // Read before this call's first search: the counts the previous search left.
  int16_t rounds = context.options.forceStart && state.forcedBCount > 0
                       ? int16_t{1}
                       : static_cast<int16_t>(workPlan.trackCount - state.forcedACount);
  // A plan with no tracks still gets its one round, as a plan of one track would.
  if (rounds < 1) rounds = 1;

  state.bestSaved = 0;
  for (int16_t round = 0; round < rounds; ++round) {
    const OptOutcome result = searchSideA(context, workPlan);
    if (result == OptOutcome::Success || result == OptOutcome::Interrupted) return result;
    if (round + 1 < rounds) rotateTrackTable(context, workPlan);
  }
  if (state.bestSaved != 0) {
    workPlan = state.bestPlan;
    return OptOutcome::SideBFailed;
  }
  // Nothing settled at all: one more search from a fresh generator on the
  // whole loaded data, for a plan to show; the outcome stays a failure.
  context.random.seed(1);
  workPlan = loadedPlan;
  // Its own outcome does not matter: the run failed before it.
  static_cast<void>(searchSideA(context, workPlan));
  return OptOutcome::Failed;
}

void rotateTrackTable(const SearchContext& context, TapePlan& plan) {
  const OptimiserState& state = context.state;
  int16_t base = state.forcedACount;
  if (context.options.forceStart) base = static_cast<int16_t>(base + state.forcedBCount);
  const int16_t last = static_cast<int16_t>(plan.trackCount - 1);
  if (plan.trackCount - base <= 1 || base < 0) return;
  // One move of the whole stretch each (the tracks are plain bytes), not a copy per slot.
  const TrackEntry track = plan.tracks[toIndex(last)];
  const int16_t order = plan.entryOrder[toIndex(last)];
  std::copy_backward(plan.tracks.begin() + base, plan.tracks.begin() + last, plan.tracks.begin() + last + 1);
  std::copy_backward(plan.entryOrder.begin() + base, plan.entryOrder.begin() + last, plan.entryOrder.begin() + last + 1);
  plan.tracks[toIndex(base)] = track;
  plan.entryOrder[toIndex(base)] = order;
}

int16_t checkPlan(const RunOptions& options, const TapePlan& plan) {
  const Window window = searchWindow(options, plan.targetSeconds);
  const auto sideTotal = [&plan](const TrackList& side, int16_t count) {
    int32_t total = 0;
    for (int16_t i = 0; i < count; ++i) total = wrapAdd32(total, secondsOf(plan, side[toIndex(i)]));
    return total;
  };
  return static_cast<int16_t>((window.contains(sideTotal(plan.sideA, plan.sideACount)) ? 0 : 1) +
                              (window.contains(sideTotal(plan.sideB, plan.sideBCount)) ? 0 : 1));
}
