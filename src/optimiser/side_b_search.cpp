#include "optimiser/side_b_search.h"

#include "optimiser/search_window.h"
#include "optimiser/track_picker.h"
#include "tracklist/wrapping.h"

namespace {

// Seconds of candidate position `position` (1-based) of the side B list.
int32_t candidateSeconds(const TapePlan& plan, int16_t position) {
  return secondsOf(plan, plan.sideB[candidateIndex(position)]);
}

OptOutcome settleSideB(TapePlan& plan, int16_t candidates, const TrackList& picked, OptOutcome outcome) {
  TrackList chosen{};
  for (int16_t i = 0; i < plan.sideBCount; ++i) chosen[toIndex(i)] = plan.sideB[candidateIndex(picked[toIndex(i)])];
  for (int16_t i = 0; i < plan.sideBCount; ++i) plan.sideB[toIndex(i)] = chosen[toIndex(i)];
  for (int16_t i = plan.sideBCount; i < candidates; ++i) plan.sideB[toIndex(i)] = 0;

  // The unrecorded list: every slot on neither side, the empty ones included.
  PickFlags used;
  used.markSlots(plan.sideA, plan.sideACount);
  used.markSlots(plan.sideB, plan.sideBCount);
  used.listFree(maxTracks, plan.leftover, 1);
  return outcome;
}

}  // namespace

OptOutcome searchSideB(SearchContext& context, TapePlan& plan, int32_t target) {
  const int16_t candidates = plan.sideBCount;
  if (candidates <= 0) return OptOutcome::Success;
  const Window window = searchWindow(context.options, target);

  // The candidates' seconds by position, looked up once rather than per try.
  std::array<int32_t, maxTracks + 1> seconds{};
  for (int16_t position = 1; position <= candidates; ++position) seconds[toIndex(position)] = candidateSeconds(plan, position);

  PickFlags flags;
  TrackList picked{};
  int32_t total = 0;
  for (int16_t size = 1; size <= candidates; ++size) {
    for (int tries = 0; tries < 10; ++tries) {
      flags.clear();
      if (!pickRandomSlots(context, candidates, size, flags, context.state.forcedBCount)) {
        return OptOutcome::SideBFailed;
      }
      flags.list(candidates, picked, 1);  // the drawn positions, ascending
      // The totals of the first 1 .. size-1 drawn candidates; never all of them.
      total = seconds[toIndex(picked[0])];
      for (int16_t k = 1; k < size; ++k) {
        if (window.contains(total)) {
          plan.sideBCount = k;
          plan.leftoverCount = static_cast<int16_t>(candidates - k);
          return settleSideB(plan, candidates, picked, OptOutcome::Success);
        }
        total = wrapAdd32(total, seconds[toIndex(picked[toIndex(k)])]);
      }
      // The poll comes after the window test here, so a fitting try wins over a pending Esc.
      if (escapePressed(context.keyboard)) {
        plan.sideBCount = size;
        plan.leftoverCount = static_cast<int16_t>(candidates - size);
        return settleSideB(plan, candidates, picked, OptOutcome::Interrupted);
      }
    }
  }
  // The last draw held every candidate; their total needs only stay below the top.
  if (total <= window.upper) {
    plan.sideBCount = candidates;
    return settleSideB(plan, candidates, picked, OptOutcome::Success);
  }
  return OptOutcome::SideBFailed;
}

void rotateSideBCandidates(const SearchContext& context, TapePlan& plan) {
  const int16_t first = context.state.forcedBCount;
  const int16_t last = static_cast<int16_t>(plan.sideBCount - 1);
  if (plan.sideBCount - first <= 1 || first < 0) return;
  const int16_t moved = plan.sideB[toIndex(last)];
  for (int16_t i = last; i > first; --i) plan.sideB[toIndex(i)] = plan.sideB[toIndex(i - 1)];
  plan.sideB[toIndex(first)] = moved;
}
