#include "optimiser/side_a_search.h"

#include <algorithm>
#include <span>

#include "optimiser/counted_tries.h"
#include "optimiser/esc_poll.h"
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

SideA sideAInterrupted(TapePlan& plan, int16_t tracks, int16_t size) {
  plan.sideACount = size;
  plan.sideBCount = static_cast<int16_t>(tracks - size);
  plan.leftoverCount = 0;
  return SideA::Interrupted;
}

// Every size tried: the last draw holds all tracks. Taking them all needs
// only the upper bound.
SideA sideALastDraw(TapePlan& plan, int16_t tracks, int32_t total, const Window& window) {
  if (total > window.upper) return SideA::Failed;
  plan.sideBCount = static_cast<int16_t>(tracks - plan.sideACount);
  return SideA::Settled;
}

// Side A by draws of sizes forcedACount .. trackCount, ten tries each. The
// drawn slots go to plan.sideA, ascending, whenever a try ends the search.
SideA findSideA(SearchContext& context, TapePlan& plan) {
  const RunOptions& options = context.options;
  const Window window = searchWindow(options, plan.targetSeconds);
  const int16_t tracks = plan.trackCount;
  const int16_t forced = context.state.forcedACount;
  const SlotPicker picker(options.forceStart, tracks, forced);
  EscPoll poll(context.keyboard);
  RandomGenerator& random = context.random;

  // With -P the first draw is taken before any total is looked at.
  std::array<int32_t, maxTracks> seconds;
  if (!options.noSideASearch) {
    for (int16_t slot = 0; slot < tracks; ++slot) seconds[toIndex(slot)] = plan.tracks[toIndex(slot)].seconds;
  }

  // The first draw is taken untested with -P: there is nothing to count.
  if (!options.noSideASearch && context.state.countHopeless && forced <= tracks &&
      noTryCanFit(std::span(seconds.data(), toIndex(tracks)), options.forceStart ? forced : int16_t{0}, window,
                  context.state.proofs, std::span(plan.entryOrder.data(), toIndex(tracks)))) {
    const CountedTries counted = countTries(random, poll, picker, forced);
    if (counted.interrupted) {
      uint32_t state = random.state();
      uint32_t marks = 0;
      static_cast<void>(picker.pick(state, counted.size, marks));  // cannot fail: counted tries never do
      random.setState(state);
      PickFlags(marks).list(tracks, plan.sideA, 1);
      return sideAInterrupted(plan, tracks, counted.size);
    }
    PickFlags(picker.all()).list(tracks, plan.sideA, 1);
    plan.sideACount = tracks;
    int32_t total = 0;
    for (int16_t slot = 0; slot < tracks; ++slot) total = wrapAdd32(total, seconds[toIndex(slot)]);
    return sideALastDraw(plan, tracks, total, window);
  }

  const Reach reach =
      options.noSideASearch ? Reach{INT64_MAX, 0} : reachOf(std::span(seconds.data(), toIndex(tracks)), window);
  uint32_t state = random.state();
  uint32_t marks = 0;
  bool tried = false;  // marks hold the slots of the latest try
  for (int16_t size = forced; size <= tracks; ++size) {
    for (int tries = 0; tries < triesPerSize; ++tries) {
      plan.sideACount = size;
      uint32_t drawn = 0;
      if (!picker.pick(state, size, drawn)) {
        random.setState(state);
        if (tried) PickFlags(marks).list(tracks, plan.sideA, 1);
        return SideA::Failed;
      }
      marks = drawn;
      tried = true;
      if (options.noSideASearch) {  // the first draw is taken untested
        random.setState(state);
        PickFlags(marks).list(tracks, plan.sideA, 1);
        plan.sideBCount = static_cast<int16_t>(tracks - size);
        return SideA::Settled;
      }
      // The poll comes before the window test, so even a fitting try ends interrupted.
      random.setState(state);  // a poll sees the generator as the try left it
      if (poll.pressed()) {
        PickFlags(marks).list(tracks, plan.sideA, 1);
        return sideAInterrupted(plan, tracks, size);
      }
      // The totals of the first 1 .. size-1 drawn tracks; the total of all is never tested.
      uint32_t rest = marks & picker.all();
      int32_t total = size > 0 ? seconds[toIndex(__builtin_ctz(rest))] : 0;
      for (int16_t k = 1; k < size; ++k) {
        if (window.contains(total)) {
          random.setState(state);
          PickFlags(marks).list(tracks, plan.sideA, 1);
          plan.sideACount = k;
          plan.sideBCount = static_cast<int16_t>(tracks - k);
          std::fill(plan.sideA.begin() + k, plan.sideA.begin() + tracks, int16_t{0});
          return SideA::Settled;
        }
        if (total > reach.lastHope) break;
        rest &= rest - 1;
        total = wrapAdd32(total, seconds[toIndex(__builtin_ctz(rest))]);
      }
    }
  }
  random.setState(state);
  // A try's slots cover all those listed by the tries before it (the sizes
  // grow), so listing only the last one leaves plan.sideA as listing each would.
  if (tried) PickFlags(marks).list(tracks, plan.sideA, 1);
  return sideALastDraw(plan, tracks, reach.all, window);
}

// The side B candidates: every slot number not on side A, ascending.
void buildCandidates(TapePlan& plan) {
  PickFlags flags;
  flags.markSlots(plan.sideA, plan.sideACount);
  flags.listFree(maxTracks, plan.sideB, 1);
}

OptOutcome tryCandidates(SearchContext& context, TapePlan& plan) {
  const int16_t attempts = context.options.forceStart
                               ? static_cast<int16_t>(plan.sideBCount - context.state.forcedBCount)
                               : plan.sideBCount;
  return searchSideBAttempts(context, plan, attempts);
}

}  // namespace

OptOutcome searchSideA(SearchContext& context, TapePlan& plan) {
  const RunOptions& options = context.options;
  OptimiserState& state = context.state;
  if (state.sideAStart > plan.trackCount) state.sideAStart = plan.trackCount;  // for the rest of the run

  OptOutcome outcome = OptOutcome::Success;
  if (options.noOptimize) {
    directSplit(state.sideAStart, plan);
    buildCandidates(plan);
  } else {
    state.forcedACount = std::max<int16_t>(state.sideAStart, 0);
    state.forcedBCount = std::max<int16_t>(
        std::min<int16_t>(static_cast<int16_t>(plan.trackCount - state.forcedACount), options.sideBStart), 0);
    const SideA sideA = findSideA(context, plan);
    if (sideA == SideA::Failed) return OptOutcome::Failed;
    buildCandidates(plan);
    outcome = sideA == SideA::Interrupted ? OptOutcome::Interrupted : tryCandidates(context, plan);
  }
  // Kept after the side B attempts, so a failed round keeps its rotated candidates.
  if (outcome != OptOutcome::Interrupted && state.bestSaved == 0) {
    state.bestPlan = plan;
    state.bestSaved = 1;
  }
  return outcome;
}
