// Timings of the end of a side: --filler's exact choice from a pool of 200
// tracks for two sides with a little spare (a C-90 plan) and for two near-empty
// C-120 sides (the widest sums it can face). Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tracklist/side_end.h"

namespace {

// Pool tracks of 1 to 6 minutes and a 3 s gap each: their steps.
std::vector<int64_t> pool(int tracks) {
  std::mt19937 random(200);
  std::vector<int64_t> steps;
  for (int i = 0; i < tracks; ++i) steps.push_back(60 + static_cast<int64_t>(random() % 300) + 3);
  return steps;
}

void Filler200(benchmark::State& bench) {
  const std::vector<int64_t> steps = pool(200);
  const std::vector<int64_t> budgets = {bench.range(0), bench.range(0) + 151};
  size_t chosen = 0;
  for (auto _ : bench) {
    const std::vector<std::vector<size_t>> sides = chooseFillers(budgets, steps);
    chosen = sides[0].size() + sides[1].size();
    benchmark::DoNotOptimize(chosen);
  }
  bench.counters["fillers"] = static_cast<double>(chosen);
}
BENCHMARK(Filler200)->Arg(197)->Arg(3449)->Unit(benchmark::kMillisecond);

}  // namespace
