// seed_sweep.h - the ordinary seeded search run for every seed of a range, on
// several threads, to find the seed whose plan records the most. Each seed's
// run is whole and quiet: its own generator, optimiser state and plan, and no
// keyboard. Prints nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "optimiser/opt_outcome.h"
#include "optimiser/remainder_proofs.h"
#include "tape/tape_search.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

// What one seed's plan is worth.
struct SeedResult {
  int seed = -1;  // -1: no seed has finished
  OptOutcome outcome = OptOutcome::Failed;
  int32_t recorded = 0;    // seconds on side A and side B together
  int32_t difference = 0;  // |side A - side B|, in tape time on the tape model
};

// The order of the sweep: plans that end with exit code 0 first, then the most
// seconds recorded, then the smaller difference between the sides, then the
// lowest seed. True when `a` is better than `b`.
bool betterSeed(const SeedResult& a, const SeedResult& b);

// What the plan a search left is worth (the sides as the search left them):
// the music recorded, and the difference of the sides' tape times.
SeedResult valueOfPlan(int seed, OptOutcome outcome, const TapePlan& workPlan, const TapeModel& tape = {});

class SeedSweep {
 public:
  // `loadedPlan` must have its target set and outlive the sweep.
  SeedSweep(const RunOptions& options, const TapePlan& loadedPlan, int seeds);
  SeedSweep(const SeedSweep&) = delete;
  SeedSweep& operator=(const SeedSweep&) = delete;

  // Starts the workers: `threads`, but at least one and no more than there
  // are seeds.
  void start(int threads);
  int seeds() const { return seeds_; }
  int finished() const { return finished_.load(std::memory_order_relaxed); }
  bool done() const { return finished() >= seeds_; }
  // No further seed is started; those running end as they are.
  void stop();
  // Waits until every worker has ended or `timeout` has passed; true when
  // they have ended.
  bool waitFor(std::chrono::milliseconds timeout);
  // Waits for the workers; the best of the seeds that finished.
  SeedResult wait();

 private:
  void work(const std::stop_token& stop, SeedResult& best);

  static constexpr int seedsPerTake = 16;

  const RunOptions& options_;
  TapeTimeSearch search_;  // the searches on the tape model (without it, planTape)
  int seeds_;
  RemainderProofs proofs_;  // shared by every seed: the same tracks, the same window
  // Apart, so the workers taking seeds do not slow those counting them.
  alignas(64) std::atomic<int> next_{0};
  alignas(64) std::atomic<int> finished_{0};
  std::mutex mutex_;
  std::condition_variable ended_;
  int running_ = 0;  // workers not yet ended, under mutex_
  std::vector<SeedResult> bests_;  // one per worker, merged at the end
  // Last, so the workers end (asked to stop and joined) before the rest goes.
  std::vector<std::jthread> workers_;
};
