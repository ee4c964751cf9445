// Timings of the editor's work, in process: a re-plan (`r`) of 30 tracks on a
// C-90 with lead-in and gaps, free and with pins on both sides, and a key that
// only moves a track (undo kept). Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "edit/edit_state.h"
#include "support/plans.h"
#include "tape/tape_window.h"

namespace {

// 30 songs of 1:30 to 4:30 (about 90 minutes), the same on every run, on a
// C-90: sides of 45:00, 4 s of lead-in, 3 s between tracks.
edit::Context c90Context() {
  std::mt19937 random(30);
  std::vector<int32_t> seconds;
  for (int i = 0; i < 30; ++i) seconds.push_back(static_cast<int32_t>(90 + random() % 180));
  edit::Context context;
  context.loaded = test::planOf(seconds);
  context.options.toleranceSeconds = 60;
  context.options.tape.tapeMinutes = 90;
  context.options.tape.sideSeconds = 2700;
  context.options.tape.leadInSeconds = 4;
  context.options.tape.gapSeconds = 3;
  setTapeTarget(context.options, context.loaded);
  return context;
}

void EditReplan30(benchmark::State& bench) {
  edit::Context context = c90Context();
  const edit::State start = edit::startState(context.loaded, TapePlan{}, {});
  std::vector<edit::Pin> pins(30);
  if (bench.range(0) != 0) {
    // Three pinned to side A, two to side B, one skipped.
    for (int t : {1, 7, 12}) pins[static_cast<std::size_t>(t - 1)] = {true, edit::Place::SideA, false, false};
    for (int t : {2, 20}) pins[static_cast<std::size_t>(t - 1)] = {true, edit::Place::SideB, false, false};
    pins[4] = {true, edit::Place::Unrecorded, false, false};
  }
  bool planned = false;
  for (auto _ : bench) {
    edit::State state = start;
    state.lists.pins = pins;
    planned = edit::replan(state, context);
    benchmark::DoNotOptimize(state.lists.sideA.data());
  }
  bench.counters["planned"] = planned ? 1 : 0;
}
BENCHMARK(EditReplan30)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void EditMoveKey(benchmark::State& bench) {
  edit::Context context = c90Context();
  edit::State state = edit::startState(context.loaded, TapePlan{}, {});
  edit::replan(state, context);
  for (auto _ : bench) {
    edit::handleKey(state, context, 'b');
    edit::handleKey(state, context, 'z');
  }
}
BENCHMARK(EditMoveKey)->Unit(benchmark::kMicrosecond);

}  // namespace
