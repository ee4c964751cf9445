// Timings of the album planners, in process: --keep-order on 30 tracks,
// --tapes --keep-order on 999, --tapes on 100 and 300 (the tapes found and
// the lower bound are shown as counters), --albums-whole --tapes on 999
// tracks in 200 albums; album order, in order over tapes and albums whole
// with pins. Not a test: run build/bench/taplan_bench.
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

// 999 tracks in 200 albums of 1 to 9 tracks.
std::vector<int> albumsOf999() {
  std::vector<int> albums;
  std::mt19937 random(200);
  for (int a = 0; static_cast<int>(albums.size()) < 999; ++a) {
    const int tracks = a == 199 ? 999 - static_cast<int>(albums.size()) : 1 + static_cast<int>(random() % 9);
    for (int t = 0; t < tracks && static_cast<int>(albums.size()) < 999; ++t) albums.push_back(a);
  }
  return albums;
}

// Pins on every 20th track: to side A and side B in turn, with an opener
// and a closer among them (50 pinned tracks).
std::vector<TrackPin> pinsOf(int tracks) {
  std::vector<TrackPin> pins(static_cast<size_t>(tracks));
  for (int t = 0; t < tracks; t += 20) pins[static_cast<size_t>(t)].side = (t / 20) % 2 == 0 ? 'A' : 'B';
  if (tracks > 40) {
    pins[1].first = true;
    pins[41].last = true;
  }
  return pins;
}

void KeepOrderPins30(benchmark::State& bench) {
  const std::vector<int32_t> seconds = album(30);
  std::vector<TrackPin> pins(30);
  pins[3].side = 'A';
  pins[7].first = true;
  pins[17].side = 'B';
  pins[25].last = true;
  RunOptions options;
  options.toleranceSeconds = 60;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(splitInAlbumOrder(seconds, sideLimitsOf(options, 4000), {}, pins).fits);
  }
}
BENCHMARK(KeepOrderPins30)->Unit(benchmark::kMicrosecond);

void TapesInOrderPins999(benchmark::State& bench) {
  const std::vector<int32_t> seconds = album(999);
  const std::vector<TrackPin> pins = pinsOf(999);
  int tapes = 0;
  for (auto _ : bench) tapes = planTapesInOrder(seconds, c90, {0, pins}).tapeCount();
  bench.counters["tapes"] = tapes;
}
BENCHMARK(TapesInOrderPins999)->Unit(benchmark::kMillisecond);

// 999 tracks in 200 albums, planned as units and spread back; /1 with the
// 50 pins of pinsOf.
void AlbumsWholeTapes999(benchmark::State& bench) {
  const std::vector<int32_t> seconds = album(999);
  const std::vector<int> albums = albumsOf999();
  const std::vector<TrackPin> pins = bench.range(0) != 0 ? pinsOf(999) : std::vector<TrackPin>{};
  SeveralTapes set;
  for (auto _ : bench) {
    const AlbumUnits units = albumUnits(seconds, albums, c90, pins);
    set = tracksOfUnits(planTapesPacked(units.seconds, c90, {0, units.pins}), units, seconds, c90);
  }
  bench.counters["albums"] = albums.back() + 1;
  bench.counters["tapes"] = set.tapeCount();
  bench.counters["bound"] = set.lowerBound;
}
BENCHMARK(AlbumsWholeTapes999)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
