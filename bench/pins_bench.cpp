// Timings of --exact with pins: the 30 album tracks on a C-90 (tolerance 1:00,
// a 4 s gap, not every track fits), planned as a run plans them, through the
// driver: 0 without pins (the exact search the run uses), 4 with four pins
// (track 3 on side A, track 17 on side B, track 8 the opener and track 25 the
// closer of sides left to the search, which tries both ways they can stand).
// Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "driver/exact_run.h"
#include "driver/invocation.h"
#include "driver/pinned_plan.h"
#include "platform/console.h"
#include "support/string_sink.h"
#include "tape/tape_window.h"

namespace {

const std::vector<int32_t> albumSeconds = {245, 198, 312, 276, 401, 187, 233, 354, 290, 161, 268, 305, 222, 379, 214,
                                          331, 256, 189, 432, 247, 300, 176, 285, 343, 208, 264, 397, 229, 318, 277};

Invocation c90WithGap() {
  Invocation run;
  run.plan.toleranceSeconds = 60;
  run.plan.targetSeconds = 0;
  run.plan.tape.tapeMinutes = 90;
  run.plan.tape.sideSeconds = 45 * 60;
  run.plan.tape.gapSeconds = 4;
  run.exact = true;
  return run;
}

TapePlan albumPlan(const RunOptions& options) {
  TapePlan loaded{};
  for (size_t k = 0; k < albumSeconds.size(); ++k) {
    loaded.tracks[k].seconds = albumSeconds[k];
    loaded.entryOrder[k] = static_cast<int16_t>(k);
  }
  loaded.trackCount = static_cast<int16_t>(albumSeconds.size());
  setTapeTarget(options, loaded);
  return loaded;
}

std::vector<TrackPin> fourPins() {
  std::vector<TrackPin> pins(albumSeconds.size());
  pins[2].side = 'A';
  pins[16].side = 'B';
  pins[7].first = true;
  pins[24].last = true;
  return pins;
}

void ExactPins30(benchmark::State& bench) {
  const Invocation run = c90WithGap();
  const TapePlan loaded = albumPlan(run.plan);
  const bool pins = bench.range(0) > 0;
  StringSink sink, notes;
  Console console(sink, notes);
  for (auto _ : bench) {
    TapePlan work{};
    OptOutcome outcome = OptOutcome::Success;
    if (pins) {
      PinnedRun pinned{true, fourPins(), {}};
      outcome = planAroundPins(run, pinned, loaded, work, console);
    } else {
      outcome = planExactly(run, loaded, work, console);
    }
    if (outcome != OptOutcome::Success || work.leftoverCount == 0) bench.SkipWithError("no plan that leaves tracks");
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(ExactPins30)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
