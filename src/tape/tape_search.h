// tape_search.h - the searches on the tape model: unchanged, with the same draws,
// on a copy of the plan whose tracks each carry a gap, against the window moved
// by gap - lead-in; the plan found gets its own times back. Without the model, the run's own.
#pragma once

#include "exact/exact_adapters.h"
#include "exact/exact_plan.h"
#include "optimiser/opt_outcome.h"
#include "optimiser/random_generator.h"
#include "optimiser/search_context.h"
#include "platform/keyboard.h"
#include "tape/tape_window.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

// A side of k tracks takes lead-in + music + gap x (k - 1) of tape: its tracks'
// times with a gap added to each, and lead-in - gap besides, so one window moved
// by gap - lead-in measures every side that holds a track.
class TapeTimeSearch {
 public:
  // `loadedPlan` (its target set by setTapeTarget) and `options` must outlive this.
  TapeTimeSearch(const RunOptions& options, const TapePlan& loadedPlan);

  // planTape on the model: the outcome, and in `workPlan` the plan with its
  // own times and target. With -T a prefix fits when both sides' tape times
  // lie in the tape window, an empty side counting 0.
  [[nodiscard]] OptOutcome plan(RandomGenerator& random, Keyboard& keyboard, OptimiserState& state,
                                TapePlan& workPlan) const;

  // What the searches see: the plan with a gap on each track and its moved
  // target, and the settings whose window is the moved one. Without the model,
  // the run's own.
  const TapePlan& searchPlan() const { return *searchPlan_; }
  const RunOptions& searchOptions() const { return *searchOptions_; }
  bool onModel() const { return onModel_; }
  const TapePlan& ownPlan() const { return loaded_; }
  const RunOptions& ownOptions() const { return options_; }

  // A plan made on searchPlan() given back its own times and target.
  void toOwnTimes(TapePlan& plan) const;

  // Whether a plan of its own times fits as the exact search counts fitting:
  // both sides in the window, or nothing unrecorded (within `planned` tracks)
  // and neither side past the top.
  bool fits(const TapePlan& plan) const;

 private:
  const RunOptions& options_;
  const TapePlan& loaded_;
  bool onModel_ = false;
  SideWindow window_{};
  RunOptions movedOptions_{};
  TapePlan movedPlan_{};
  const RunOptions* searchOptions_ = nullptr;
  const TapePlan* searchPlan_ = nullptr;
};

// The exact search's settings for the plan TapeTimeSearch::searchPlan() holds.
ExactSettings exactSettingsOnTape(const TapeTimeSearch& search);

// The exact search on the model. With Fits, `workPlan` holds the plan in its
// own times as fillTapePlan shapes it. Without a gap it is the exact search on
// the plan the searches see (tape time and music differ by a side's lead-in
// alone); with one, gap_exact.h's, which counts the tracks.
ExactPlan planExactlyOnTape(const TapeTimeSearch& search, TapePlan& workPlan);

// The cheap check on the model: whether a plan fits, and the most music one
// records (-1 when that is not known).
FitCheck anyPlanFitsOnTape(const TapeTimeSearch& search, int64_t& mostMusic);

// With a tape and no plan that fits: the smallest tolerance at which one does
// (a longer tolerance only lowers the window's bottom, and at the capacity an
// empty pair of sides fits), or -1 without a tape or when the search cannot
// decide.
int32_t smallestTapeTolerance(const RunOptions& options, const TapePlan& loadedPlan);
