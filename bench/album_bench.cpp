// Timings of the album planners, in process: --keep-order on 30 tracks,
// --tapes --keep-order on 999, --tapes on 100 and 300 (the tapes found and
// the lower bound are shown as counters). Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "album/order_split.h"
#include "album/ordered_tapes.h"
#include "album/packed_tapes.h"

namespace {

// Songs of 2 to 10 minutes, the same on every run.
std::vector<int32_t> album(int tracks) {
  std::mt19937 random(static_cast<unsigned>(tracks));
  std::vector<int32_t> seconds;
  for (int i = 0; i < tracks; ++i) seconds.push_back(static_cast<int32_t>(120 + random() % 480));
  return seconds;
}

// A C-90 with lead-in and gaps: sides of 45:00, 4 s before the first track, 3 between.
const SideLimits c90{2640, 2700, {90, 2700, 4, 3, 0}};

void KeepOrder30(benchmark::State& bench) {
  const std::vector<int32_t> seconds = album(30);
  RunOptions options;
  options.toleranceSeconds = 60;
  for (auto _ : bench) benchmark::DoNotOptimize(splitInAlbumOrder(seconds, sideLimitsOf(options, 4000)).fits);
}
BENCHMARK(KeepOrder30)->Unit(benchmark::kMicrosecond);

void TapesInOrder999(benchmark::State& bench) {
  const std::vector<int32_t> seconds = album(999);
  int tapes = 0;
  for (auto _ : bench) tapes = planTapesInOrder(seconds, c90, {}).tapeCount();
  bench.counters["tapes"] = tapes;
}
BENCHMARK(TapesInOrder999)->Unit(benchmark::kMillisecond);

void TapesPacked(benchmark::State& bench) {
  const std::vector<int32_t> seconds = album(static_cast<int>(bench.range(0)));
  SeveralTapes set;
  for (auto _ : bench) set = planTapesPacked(seconds, c90, {});
  bench.counters["tapes"] = set.tapeCount();
  bench.counters["bound"] = set.lowerBound;
  bench.counters["inOrder"] = planTapesInOrder(seconds, c90, {}).tapeCount();
  bench.counters["spread"] = static_cast<double>(longestSide(set) - shortestSide(set));
}
BENCHMARK(TapesPacked)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
