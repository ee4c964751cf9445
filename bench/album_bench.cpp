// Timings of the album planners, in process: --keep-order on 30 tracks,
// --tapes --keep-order on 999, --tapes on 100 and 300 (the tapes found and
// the lower bound are shown as counters), --albums-whole --tapes on 999
// tracks in 200 albums. Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "album/album_units.h"
#include "tape/order_split.h"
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

// 999 tracks in 200 albums of 1 to 9 tracks, planned as units and spread back.
void AlbumsWholeTapes999(benchmark::State& bench) {
  const std::vector<int32_t> seconds = album(999);
  std::vector<int> albums;
  std::mt19937 random(200);
  for (int a = 0; static_cast<int>(albums.size()) < 999; ++a) {
    const int tracks = a == 199 ? 999 - static_cast<int>(albums.size()) : 1 + static_cast<int>(random() % 9);
    for (int t = 0; t < tracks && static_cast<int>(albums.size()) < 999; ++t) albums.push_back(a);
  }
  SeveralTapes set;
  for (auto _ : bench) {
    const AlbumUnits units = albumUnits(seconds, albums, c90);
    set = tracksOfUnits(planTapesPacked(units.seconds, c90, {}), units, seconds, c90);
  }
  bench.counters["albums"] = albums.back() + 1;
  bench.counters["tapes"] = set.tapeCount();
  bench.counters["bound"] = set.lowerBound;
}
BENCHMARK(AlbumsWholeTapes999)->Unit(benchmark::kMillisecond);

}  // namespace
