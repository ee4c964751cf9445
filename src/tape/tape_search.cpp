#include "tape/tape_search.h"

#include <algorithm>
#include <limits>

#include "exact/exact_adapters.h"
#include "optimiser/optimisation_rounds.h"
#include "optimiser/tape_planner.h"
#include "exact/gap_exact.h"
#include "tracklist/wrapping.h"

TapeTimeSearch::TapeTimeSearch(const RunOptions& options, const TapePlan& loadedPlan)
    : options_(options), loaded_(loadedPlan), onModel_(options.tape.inUse()),
      window_(tapeWindow(options, loadedPlan.targetSeconds)), searchOptions_(&options), searchPlan_(&loadedPlan) {
  if (!onModel_) return;
  const TapeModel& tape = options.tape;
  movedOptions_ = options;
  movedPlan_ = loadedPlan;
  for (int16_t slot = 0; slot < movedPlan_.trackCount; ++slot) {
    int32_t& seconds = movedPlan_.tracks[toIndex(slot)].seconds;
    seconds = wrapAdd32(seconds, tape.gapSeconds);
  }
  // With no track there is nothing to carry a gap, and an empty side takes no tape.
  const int64_t shift = loadedPlan.trackCount > 0 ? -tape.sideOffset() : 0;
  if (tape.hasTape()) {
    // The searches take the tape's window in -+'s form: from its lower end
    // up by its width (the tolerance, or less where the capacity cuts it).
    movedOptions_.plusOnly = true;
    movedOptions_.toleranceSeconds = saturate32(window_.upper - window_.lower);
    movedPlan_.targetSeconds = saturate32(window_.lower + shift);
  } else {
    movedPlan_.targetSeconds = saturate32(int64_t{loadedPlan.targetSeconds} + shift);
  }
  searchOptions_ = &movedOptions_;
  searchPlan_ = &movedPlan_;
}

void TapeTimeSearch::toOwnTimes(TapePlan& plan) const {
  if (!onModel_) return;
  for (int16_t slot = 0; slot < plan.trackCount && slot < maxTracks; ++slot) {
    int32_t& seconds = plan.tracks[toIndex(slot)].seconds;
    seconds = wrapSub32(seconds, options_.tape.gapSeconds);
  }
  plan.targetSeconds = loaded_.targetSeconds;
}

bool TapeTimeSearch::fits(const TapePlan& plan) const {
  const TapeModel& tape = options_.tape;
  const int64_t a = sideTapeTime(tape, plan, plan.sideA, plan.sideACount);
  const int64_t b = sideTapeTime(tape, plan, plan.sideB, plan.sideBCount);
  if (window_.contains(a) && window_.contains(b)) return true;
  return plan.leftoverCount == 0 && a <= window_.upper && b <= window_.upper;
}

OptOutcome TapeTimeSearch::plan(RandomGenerator& random, Keyboard& keyboard, OptimiserState& state,
                            TapePlan& workPlan) const {
  if (!onModel_ || !options_.entryOrderFirst) {
    const OptOutcome outcome = planTape(*searchOptions_, *searchPlan_, random, keyboard, state, workPlan);
    toOwnTimes(workPlan);
    return outcome;
  }
  // -T's prefixes are checked on tape times: an empty side takes no tape,
  // which the moved window cannot tell.
  const TapeModel& tape = options_.tape;
  const OptOutcome outcome =
      planTapeUntil(movedOptions_, movedPlan_, random, keyboard, state, workPlan, [&](const TapePlan& plan) {
        TapePlan own = plan;
        toOwnTimes(own);
        return window_.contains(sideTapeTime(tape, own, own.sideA, own.sideACount)) &&
               window_.contains(sideTapeTime(tape, own, own.sideB, own.sideBCount));
      });
  toOwnTimes(workPlan);
  return outcome;
}

ExactSettings exactSettingsOnTape(const TapeTimeSearch& search) {
  return exactSettingsOf(search.searchOptions(), search.searchPlan().targetSeconds);
}

namespace {

// With a gap every track takes tape, so the quick exact search on the moved
// window sees the same plans fit as the tape's rule, if neither window holds
// an empty side (0) and an empty side stays under either top.
bool noEmptySideFits(const TapeTimeSearch& search) {
  const TapeModel& tape = search.ownOptions().tape;
  const SideWindow window = tapeWindow(search.ownOptions(), search.ownPlan().targetSeconds);
  const int64_t offset = tape.sideOffset();
  return window.lower > 0 && window.lower - offset > 0 && window.upper - offset >= 0;
}

// With a gap, the exact search on the moved window finds the plan taking the
// most tape. When that plan records every track planned it records the most
// music there is, and it is the gapped search's own answer if both searches
// see the same plans fit and measure differences alike: no empty side may fit
// (neither window holds 0, and all the tracks on one side run past the top).
bool mostTapeIsMostMusic(const TapeTimeSearch& search, const ExactPlan& exact, const TapePlan& plan) {
  const RunOptions& options = search.ownOptions();
  const TapeModel& tape = options.tape;
  const SideWindow window = tapeWindow(options, search.ownPlan().targetSeconds);
  if (exact.verdict != ExactVerdict::Fits || plan.leftoverCount != 0 || !noEmptySideFits(search)) return false;
  std::vector<int32_t> all;
  for (int16_t slot = 0; slot < plan.trackCount; ++slot) all.push_back(plan.tracks[toIndex(slot)].seconds);
  return sideTapeTime(tape, all) > window.upper;
}

}  // namespace

namespace {

// Whether some plan may record every track (with -T, every track of a
// prefix): without -T, not when the tracks, gaps and all, are more than both
// sides hold.
bool mayRecordEveryTrack(const TapeTimeSearch& search) {
  const RunOptions& options = search.ownOptions();
  if (options.entryOrderFirst) return true;
  const SideWindow window = tapeWindow(options, search.ownPlan().targetSeconds);
  const int64_t top = window.upper - options.tape.sideOffset();  // the most steps a side holding a track may take
  int64_t steps = 0;
  for (int16_t slot = 0; slot < search.searchPlan().trackCount; ++slot) {
    const int32_t step = search.searchPlan().tracks[toIndex(slot)].seconds;
    if (step < 0) return true;  // left to the searches, which refuse it
    steps += step;
  }
  return top < 0 || steps <= 2 * top;
}

ExactPlan planExactlyInWindow(const TapeTimeSearch& search, TapePlan& workPlan) {
  if (search.ownOptions().tape.gapSeconds > 0) {
    // The search without a gap answers only with a plan of every track.
    ExactPlan exact;
    if (mayRecordEveryTrack(search)) exact = findExactPlan(search.searchPlan(), exactSettingsOnTape(search));
    if (exact.verdict == ExactVerdict::Fits) {
      fillTapePlan(search.searchPlan(), exact, workPlan);
      search.toOwnTimes(workPlan);
      if (mostTapeIsMostMusic(search, exact, workPlan)) return exact;
    }
    int64_t most = 0;
    exact = findGapExactPlan(search.ownPlan(), search.ownOptions(), most);
    if (exact.verdict == ExactVerdict::Fits) fillTapePlan(search.ownPlan(), exact, workPlan);
    return exact;
  }
  ExactPlan exact = findExactPlan(search.searchPlan(), exactSettingsOnTape(search));
  if (exact.verdict != ExactVerdict::Fits) return exact;
  fillTapePlan(search.searchPlan(), exact, workPlan);
  search.toOwnTimes(workPlan);
  // A side of only silent tracks still takes its lead-in, which the moved
  // window cannot tell from an empty side.
  if (search.onModel() && !search.fits(workPlan)) {
    exact.verdict = ExactVerdict::CannotDecide;
    exact.reason = "the exact search cannot decide: its plan leaves a side empty, which the tape's window does not take";
  }
  return exact;
}

bool recordsAll(const TapePlan& plan, int16_t trackCount) {
  return plan.leftoverCount == 0 && plan.sideACount + plan.sideBCount == trackCount;
}

}  // namespace

ExactPlan planExactlyOnTape(const TapeTimeSearch& search, TapePlan& workPlan) {
  ExactPlan exact = planExactlyInWindow(search, workPlan);
  const RunOptions& options = search.ownOptions();
  const TapePlan& own = search.ownPlan();
  const bool evenSides = options.tape.hasTape() && own.targetSeconds > 0 && own.targetSeconds < options.tape.capacity();
  if (!evenSides || (exact.verdict == ExactVerdict::Fits && recordsAll(workPlan, own.trackCount))) return exact;
  // A tape that holds every track records them all: when no split of them
  // reaches the window around half, the most even one whose sides both stay
  // within the capacity (the full sides' search, where a plan recording
  // everything may leave a side short) is the plan.
  TapePlan full = own;
  full.targetSeconds = saturate32(options.tape.capacity());
  const TapeTimeSearch fullSearch(options, full);
  TapePlan fullWork{};
  const ExactPlan fullExact = planExactlyInWindow(fullSearch, fullWork);
  if (fullExact.verdict != ExactVerdict::Fits || !recordsAll(fullWork, own.trackCount)) return exact;
  fullWork.targetSeconds = own.targetSeconds;
  workPlan = fullWork;
  return fullExact;
}

FitCheck anyPlanFitsOnTape(const TapeTimeSearch& search, int64_t& mostMusic) {
  mostMusic = -1;
  const RunOptions& options = search.ownOptions();
  const int32_t target = search.ownPlan().targetSeconds;
  // Even sides may fall back on the full sides' search (planExactlyOnTape): its answer is the one.
  const bool evenSides = options.tape.hasTape() && target > 0 && target < options.tape.capacity();
  if (search.ownOptions().tape.gapSeconds > 0 && noEmptySideFits(search) && !evenSides) {
    // Both searches then see the same plans fit: the quick one answers
    // whether any does; the music is known when it records every track.
    FitCheck check = anyPlanFits(search.searchPlan(), exactSettingsOnTape(search));
    if (check.verdict != ExactVerdict::Fits) return check;
    int64_t steps = 0, music = 0;
    for (int16_t slot = 0; slot < search.ownPlan().trackCount; ++slot) {
      steps += search.searchPlan().tracks[toIndex(slot)].seconds;
      music += search.ownPlan().tracks[toIndex(slot)].seconds;
    }
    if (!search.ownOptions().entryOrderFirst && check.mostSeconds == steps) mostMusic = music;
    check.mostSeconds = static_cast<int32_t>(std::max<int64_t>(mostMusic, 0));
    return check;
  }
  if (search.ownOptions().tape.gapSeconds > 0 || evenSides) {
    TapePlan plan{};
    const ExactPlan exact = planExactlyOnTape(search, plan);
    FitCheck check;
    check.verdict = exact.verdict;
    check.reason = exact.reason;
    if (exact.verdict == ExactVerdict::Fits) {
      mostMusic = 0;
      for (int16_t i = 0; i < plan.sideACount; ++i) mostMusic += secondsOf(plan, plan.sideA[toIndex(i)]);
      for (int16_t i = 0; i < plan.sideBCount; ++i) mostMusic += secondsOf(plan, plan.sideB[toIndex(i)]);
      check.mostSeconds = static_cast<int32_t>(mostMusic);
    }
    return check;
  }
  const FitCheck check = anyPlanFits(search.searchPlan(), exactSettingsOnTape(search));
  if (check.verdict == ExactVerdict::Fits) mostMusic = check.mostSeconds;
  return check;
}

int32_t smallestTapeTolerance(const RunOptions& options, const TapePlan& loadedPlan) {
  if (!options.tape.hasTape() || options.tape.capacity() <= 0) return -1;
  RunOptions trial = options;
  int64_t low = 0, high = options.tape.capacity();
  while (low < high) {
    const int64_t middle = low + (high - low) / 2;
    trial.toleranceSeconds = static_cast<int32_t>(middle);
    const TapeTimeSearch search(trial, loadedPlan);
    int64_t most = 0;
    const ExactVerdict verdict = anyPlanFitsOnTape(search, most).verdict;
    if (verdict == ExactVerdict::CannotDecide) return -1;
    if (verdict == ExactVerdict::Fits) high = middle; else low = middle + 1;
  }
  return static_cast<int32_t>(low);
}
