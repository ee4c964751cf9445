#include "sweep/seed_sweep.h"

#include <algorithm>
#include <memory>

#include "optimiser/random_generator.h"
#include "optimiser/search_context.h"
#include "optimiser/search_window.h"
#include "optimiser/tape_planner.h"
#include "platform/keyboard.h"
#include "tracklist/wrapping.h"

bool betterSeed(const SeedResult& a, const SeedResult& b) {
  if (b.seed < 0) return a.seed >= 0;
  if (a.seed < 0) return false;
  const bool aFits = a.outcome == OptOutcome::Success, bFits = b.outcome == OptOutcome::Success;
  if (aFits != bFits) return aFits;
  if (a.recorded != b.recorded) return a.recorded > b.recorded;
  if (a.difference != b.difference) return a.difference < b.difference;
  return a.seed < b.seed;
}

SeedResult valueOfPlan(int seed, OptOutcome outcome, const TapePlan& workPlan, const TapeModel& tape) {
  const auto total = [&workPlan](const TrackList& side, int16_t count) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) {
      const int16_t t = side[toIndex(i)];
      if (t >= 1 && t <= maxTracks) sum = wrapAdd32(sum, secondsOf(workPlan, t));
    }
    return sum;
  };
  const int32_t a = total(workPlan.sideA, workPlan.sideACount);
  const int32_t b = total(workPlan.sideB, workPlan.sideBCount);
  if (!tape.inUse()) return {seed, outcome, wrapAdd32(a, b), wrapAbsDiff32(a, b)};
  const int64_t tapeA = sideTapeTime(tape, workPlan, workPlan.sideA, workPlan.sideACount);
  const int64_t tapeB = sideTapeTime(tape, workPlan, workPlan.sideB, workPlan.sideBCount);
  return {seed, outcome, wrapAdd32(a, b), static_cast<int32_t>(tapeA > tapeB ? tapeA - tapeB : tapeB - tapeA)};
}

SeedSweep::SeedSweep(const RunOptions& options, const TapePlan& loadedPlan, int seeds)
    : options_(options),
      search_(options, loadedPlan),
      seeds_(seeds > 0 ? seeds : 0),
      // The proofs are of what the searches see: on the tape model, the tracks
      // with their gaps against the moved window.
      proofs_(search_.searchPlan(), searchWindow(search_.searchOptions(), search_.searchPlan().targetSeconds)) {}

void SeedSweep::start(int threads) {
  threads = std::max(1, std::min(threads, seeds_));
  bests_.assign(static_cast<size_t>(threads), SeedResult{});
  {
    const std::lock_guard lock(mutex_);
    running_ += threads;
  }
  for (int i = 0; i < threads; ++i) {
    workers_.emplace_back([this, i](const std::stop_token& stop) { work(stop, bests_[static_cast<size_t>(i)]); });
  }
}

void SeedSweep::stop() {
  for (std::jthread& worker : workers_) worker.request_stop();
}

void SeedSweep::work(const std::stop_token& stop, SeedResult& best) {
  // A few kilobytes each: kept off the thread's stack.
  struct Own {
    RandomGenerator random;
    OptimiserState state;
    TapePlan workPlan{};
    NoKeyboard keyboard;
  };
  const auto own = std::make_unique<Own>();
  own->state.proofs = &proofs_;
  // Seeds are taken a few at a time: a typical seed plans in microseconds,
  // and every thread taking each one from the same counter made them queue.
  while (!stop.stop_requested()) {
    const int first = next_.fetch_add(seedsPerTake, std::memory_order_relaxed);
    if (first >= seeds_) break;
    const int end = std::min(first + seedsPerTake, seeds_);
    int seed = first;
    for (; seed < end && !stop.stop_requested(); ++seed) {
      own->random.seed(static_cast<uint16_t>(seed));
      const OptOutcome outcome = search_.plan(own->random, own->keyboard, own->state, own->workPlan);
      const SeedResult result = valueOfPlan(seed, outcome, own->workPlan, options_.tape);
      if (betterSeed(result, best)) best = result;
    }
    finished_.fetch_add(seed - first, std::memory_order_relaxed);
  }
  const std::lock_guard lock(mutex_);
  if (--running_ == 0) ended_.notify_all();
}

bool SeedSweep::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

SeedResult SeedSweep::wait() {
  {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0; });
  }
  workers_.clear();  // joins them: each has ended its work
  SeedResult best;
  for (const SeedResult& candidate : bests_) {
    if (betterSeed(candidate, best)) best = candidate;
  }
  return best;
}
