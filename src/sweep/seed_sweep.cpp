/*
 * Runs the whole search once for each seed from 0 up, on several threads, and picks the best
 * result. Workers draw seeds from one atomic counter and write only to their own slot of bests_;
 * wait joins them before it merges the slots. betterSeed breaks its last tie by seed, so which
 * worker ran a seed does not affect the choice.
 */
#include "sweep/seed_sweep.h"

#include <memory>

#include "optimiser/random_generator.h"
#include "optimiser/search_context.h"
#include "platform/keyboard.h"
#include "tracklist/wrapping.h"

// A result with seed -1 loses to any finished one. A successful plan beats an unsuccessful one
// even if that records more seconds.
bool betterSeed(const SeedResult& a, const SeedResult& b) {
  if (b.seed < 0) return a.seed >= 0;
  if (a.seed < 0) return false;
  const bool aFits = a.outcome == OptOutcome::Success, bFits = b.outcome == OptOutcome::Success;
  if (aFits != bFits) return aFits;
  if (a.recorded != b.recorded) return a.recorded > b.recorded;
  if (a.difference != b.difference) return a.difference < b.difference;
  return a.seed < b.seed;
}

// recorded is music seconds even on the tape model; only the difference changes to tape time.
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
    : options_(options), search_(options, loadedPlan), seeds_(seeds > 0 ? seeds : 0) {}

SeedSweep::~SeedSweep() {
  // Stopping first means the joins wait only for seeds already running, not for the rest of the
  // range.
  stop();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void SeedSweep::start(int threads) {
  if (threads < 1) threads = 1;
  // Sized before the first thread starts, because workers hold references into it that a later
  // resize would break.
  bests_.assign(static_cast<size_t>(threads), SeedResult{});
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this, i] { work(bests_[static_cast<size_t>(i)]); });
}

void SeedSweep::work(SeedResult& best) {
  // A few kilobytes each: kept off the thread's stack.
  struct Own {
    RandomGenerator random;
    OptimiserState state;
    TapePlan workPlan{};
    NoKeyboard keyboard;
  };
  const auto own = std::make_unique<Own>();
  for (;;) {
    if (stopped_.load(std::memory_order_relaxed)) return;
    const int seed = next_.fetch_add(1, std::memory_order_relaxed);
    if (seed >= seeds_) return;
    // The generator is seeded with 16 bits, so seeds 0 to 65535 are distinct and 65536 would
    // repeat seed 0.
    own->random.seed(static_cast<uint16_t>(seed));
    const OptOutcome outcome = search_.plan(own->random, own->keyboard, own->state, own->workPlan);
    const SeedResult result = valueOfPlan(seed, outcome, own->workPlan, options_.tape);
    if (betterSeed(result, best)) best = result;
    // Relaxed order is enough for a progress count; the results themselves are read only after
    // join, which makes them visible.
    finished_.fetch_add(1, std::memory_order_relaxed);
  }
}

SeedResult SeedSweep::wait() {
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  // Starts at seed -1, which is what the caller gets if no seed finished.
  SeedResult best;
  for (const SeedResult& candidate : bests_) {
    if (betterSeed(candidate, best)) best = candidate;
  }
  return best;
}
