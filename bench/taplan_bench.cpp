// Timings of the main runs, in process: a typical plan, the heaviest plans
// (counted searches), the same with every try drawn, on a terminal and not,
// reading a full data file, the exact search and its anchor, and full seed
// sweeps. Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/program_run.h"
#include "optimiser/tape_planner.h"
#include "exact/exact_plan.h"
#include "platform/console.h"
#include "platform/terminal_keyboard.h"
#include "sweep/seed_sweep.h"
#include "platform/environment.h"
#include "support/string_sink.h"
#include "support/test_support.h"
#include "tracklist/data_file_reader.h"
#include "sweep/seed_sweep.h"
#include "exact/gap_exact.h"
#include "tape/tape_search.h"

namespace {

// One scratch folder for the whole program, the working directory while it runs.
const test::TempDir& benchDir() {
  static const test::TempDir dir;
  static const test::WorkingDirectory inside(dir.path());
  return dir;
}

void writeFile(const std::string& name, const std::string& text) { benchDir().write(name, text); }

std::string trackFile(const std::vector<int>& seconds) {
  std::string text;
  int n = 0;
  for (int s : seconds) text += "\"Track " + std::to_string(++n) + "\",\"Artist\"," + std::to_string(s) + ",1996-02-25\r\n";
  return text;
}

int runOnce(const std::vector<std::string>& args, Keyboard& keyboard) {
  std::vector<const char*> argv = {"taplan"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  static RunState state;
  state = RunState{};
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  return runProgram(static_cast<int>(argv.size()), argv.data(), state, console, keyboard);
}

int runOnce(const std::vector<std::string>& args) {
  NoKeyboard keyboard;
  return runOnce(args, keyboard);
}

// What a run prints on standard output.
std::string outputOf(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"taplan"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  RunState state;
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  NoKeyboard keyboard;
  runProgram(static_cast<int>(argv.size()), argv.data(), state, console, keyboard);
  return sink.text;
}

// 15 tracks of 3 to 6 minutes, a C-46 target that fits.
void TypicalRun(benchmark::State& bench) {
  writeFile("TYPICAL.TXT", trackFile({292, 238, 314, 261, 216, 245, 301, 192, 284, 337, 368, 229, 266, 298, 221}));
  for (auto _ : bench) benchmark::DoNotOptimize(runOnce({"30", "23:00", "typical.txt"}));
}
BENCHMARK(TypicalRun)->Unit(benchmark::kMicrosecond);

// A plan written with -D and planned again as it stands (--as-written: the
// sides read, checked and printed, nothing searched; the argument 1), beside
// a plain run of the same file and options (0), which searches: the typical
// run's 15 tracks, `30 23:00`.
void AsWrittenRun15(benchmark::State& bench) {
  writeFile("TYPICAL.TXT", trackFile({292, 238, 314, 261, 216, 245, 301, 192, 284, 337, 368, 229, 266, 298, 221}));
  writeFile("WRITTEN.TXT", outputOf({"30", "23:00", "typical.txt", "-D"}));
  std::vector<std::string> args = {"30", "23:00", "written.txt"};
  if (bench.range(0) != 0) args.emplace_back("--as-written");
  for (auto _ : bench) {
    if (runOnce(args) != 0) bench.SkipWithError("the run failed");
  }
}
BENCHMARK(AsWrittenRun15)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The planning of the typical run alone, without reading or printing.
void TypicalPlanning(benchmark::State& bench) {
  const std::vector<int> seconds = {292, 238, 314, 261, 216, 245, 301, 192, 284, 337, 368, 229, 266, 298, 221};
  RunOptions options;
  options.toleranceSeconds = 30;
  options.targetSeconds = 23 * 60;
  TapePlan loaded{};
  for (size_t k = 0; k < seconds.size(); ++k) {
    loaded.tracks[k].seconds = seconds[k];
    loaded.entryOrder[k] = static_cast<int16_t>(k);
  }
  loaded.trackCount = static_cast<int16_t>(seconds.size());
  setPlanTarget(options, loaded);
  NoKeyboard keyboard;
  for (auto _ : bench) {
    RandomGenerator random;
    OptimiserState state;
    TapePlan work{};
    benchmark::DoNotOptimize(planTape(options, loaded, random, keyboard, state, work));
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(TypicalPlanning)->Unit(benchmark::kMicrosecond);

// 30 tracks, -T: one track of 1005 s that side A can meet, 29 of 600 s that
// side B never can, so every prefix runs its rounds and side B attempts.
void HeaviestRun(benchmark::State& bench) {
  std::vector<int> seconds(30, 600);
  seconds[0] = 1005;
  writeFile("HEAVY.TXT", trackFile(seconds));
  for (auto _ : bench) benchmark::DoNotOptimize(runOnce({"0", "1005", "heavy.txt", "-T"}));
}
BENCHMARK(HeaviestRun)->Unit(benchmark::kMillisecond);

// 30 tracks of 10:00, "0 1005 -T -P": side A is taken empty and side B never fits.
void HeaviestRunFirstDraw(benchmark::State& bench) {
  writeFile("TENS.TXT", trackFile(std::vector<int>(30, 600)));
  for (auto _ : bench) benchmark::DoNotOptimize(runOnce({"0", "1005", "tens.txt", "-T", "-P"}));
}
BENCHMARK(HeaviestRunFirstDraw)->Unit(benchmark::kMillisecond);

// 28 tracks of 10:00, then 6:45 and 6:35, "0 1005 -T -P": the prefixes
// without the short tracks cannot fit, the last ones can.
void MixedRunFirstDraw(benchmark::State& bench) {
  std::vector<int> seconds(28, 600);
  seconds.insert(seconds.end(), {405, 395});
  writeFile("MIXED.TXT", trackFile(seconds));
  for (auto _ : bench) benchmark::DoNotOptimize(runOnce({"0", "1005", "mixed.txt", "-T", "-P"}));
}
BENCHMARK(MixedRunFirstDraw)->Unit(benchmark::kMillisecond);

// The heaviest with its last track at -1 s: a negative time, so no search is
// counted and every try is drawn.
std::vector<int> drawnSeconds() {
  std::vector<int> seconds(30, 600);
  seconds.back() = -1;
  return seconds;
}

// The same time first: every prefix holds it, so every search of the run is
// drawn, as many draws as the heaviest run makes.
void AllDrawnRunFirstDraw(benchmark::State& bench) {
  std::vector<int> seconds(30, 600);
  seconds.front() = -1;
  writeFile("ALLDRAWN.TXT", trackFile(seconds));
  for (auto _ : bench) benchmark::DoNotOptimize(runOnce({"0", "1005", "alldrawn.txt", "-T", "-P"}));
}
BENCHMARK(AllDrawnRunFirstDraw)->Unit(benchmark::kMillisecond);

void DrawnRunFirstDraw(benchmark::State& bench) {
  writeFile("DRAWN.TXT", trackFile(drawnSeconds()));
  for (auto _ : bench) benchmark::DoNotOptimize(runOnce({"0", "1005", "drawn.txt", "-T", "-P"}));
}
BENCHMARK(DrawnRunFirstDraw)->Unit(benchmark::kMillisecond);

// A run with a terminal as the keyboard (a pseudo-terminal): its mode changes
// after 2^20 polls and every 4096th poll then asks it for a key.
void onATerminal(benchmark::State& bench, const std::vector<std::string>& args) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    bench.SkipWithError("no pseudo-terminal");
    return;
  }
  for (auto _ : bench) {
    TerminalKeyboard keyboard(slave, false);
    benchmark::DoNotOptimize(runOnce(args, keyboard));
  }
  close(master);
  close(slave);
}

void HeaviestRunFirstDrawOnATerminal(benchmark::State& bench) {
  writeFile("TENS.TXT", trackFile(std::vector<int>(30, 600)));
  onATerminal(bench, {"0", "1005", "tens.txt", "-T", "-P"});
}
BENCHMARK(HeaviestRunFirstDrawOnATerminal)->Unit(benchmark::kMillisecond);

void DrawnRunFirstDrawOnATerminal(benchmark::State& bench) {
  writeFile("DRAWN.TXT", trackFile(drawnSeconds()));
  onATerminal(bench, {"0", "1005", "drawn.txt", "-T", "-P"});
}
BENCHMARK(DrawnRunFirstDrawOnATerminal)->Unit(benchmark::kMillisecond);

void ReadDataFile30(benchmark::State& bench) {
  std::vector<int> seconds(30, 245);
  writeFile("READ.TXT", trackFile(seconds));
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  for (auto _ : bench) {
    TapePlan plan{};
    benchmark::DoNotOptimize(readDataFile(console, "READ.TXT", plan));
  }
}
BENCHMARK(ReadDataFile30)->Unit(benchmark::kMicrosecond);

// The exact search on 30 album tracks of 2:41 to 7:12 (2:18:17 in all), sides
// of a C-46, C-60, C-90 and C-120 with 30 s of tolerance. The argument is the
// side in minutes; with -T as the second argument, the prefix pass runs too.
TapePlan albumTracks() {
  const std::vector<int32_t> seconds = {245, 198, 312, 276, 401, 187, 233, 354, 290, 161, 268, 305, 222, 379, 214,
                                        331, 256, 189, 432, 247, 300, 176, 285, 343, 208, 264, 397, 229, 318, 277};
  TapePlan plan{};
  for (size_t k = 0; k < seconds.size(); ++k) plan.tracks[k].seconds = seconds[k];
  plan.trackCount = static_cast<int16_t>(seconds.size());
  return plan;
}

void ExactPlan30(benchmark::State& bench) {
  const TapePlan plan = albumTracks();
  const ExactSettings settings{.targetSeconds = static_cast<int32_t>(bench.range(0) * 60),
                               .toleranceSeconds = 30,
                               .fromTop = bench.range(1) != 0};
  for (auto _ : bench) {
    const ExactPlan exact = findExactPlan(plan, settings);
    if (exact.verdict != ExactVerdict::Fits) bench.SkipWithError("no plan");
    benchmark::DoNotOptimize(exact.sides);
  }
}
BENCHMARK(ExactPlan30)->ArgsProduct({{23, 30, 45, 60}, {0, 1}})->Unit(benchmark::kMillisecond);

// The anchor of the exact search: one plain forward pass over the side totals
// of the same tracks and sides (the cheap check, which keeps no tables).
void ExactForwardPass30(benchmark::State& bench) {
  const TapePlan plan = albumTracks();
  const ExactSettings settings{.targetSeconds = static_cast<int32_t>(bench.range(0) * 60), .toleranceSeconds = 30};
  for (auto _ : bench) benchmark::DoNotOptimize(anyPlanFits(plan, settings).verdict);
}
BENCHMARK(ExactForwardPass30)->Arg(23)->Arg(30)->Arg(45)->Arg(60)->Unit(benchmark::kMillisecond);

// Full --best sweeps on every core the process may use, wall time: an album
// that fits a C-46 target, and the heaviest run (`0 1005 -T -P`).
void sweep(benchmark::State& bench, const TapePlan& loaded, const RunOptions& options) {
  for (auto _ : bench) {
    SeedSweep seeds(options, loaded, allSeeds);
    seeds.start(usableCores());
    benchmark::DoNotOptimize(seeds.wait());
  }
}

void SweepAlbum(benchmark::State& bench) {
  TapePlan loaded = albumTracks();
  for (int16_t k = 0; k < loaded.trackCount; ++k) loaded.entryOrder[toIndex(k)] = k;
  RunOptions options;
  options.toleranceSeconds = 30;
  options.targetSeconds = 23 * 60;
  setPlanTarget(options, loaded);
  sweep(bench, loaded, options);
}
BENCHMARK(SweepAlbum)->Unit(benchmark::kMillisecond)->UseRealTime();

void SweepHeaviest(benchmark::State& bench) {
  TapePlan loaded{};
  for (int16_t k = 0; k < 30; ++k) {
    loaded.tracks[toIndex(k)].seconds = 600;
    loaded.entryOrder[toIndex(k)] = k;
  }
  loaded.trackCount = 30;
  RunOptions options;
  options.toleranceSeconds = 0;
  options.targetSeconds = 1005;
  options.entryOrderFirst = true;
  options.noSideASearch = true;
  setPlanTarget(options, loaded);
  sweep(bench, loaded, options);
}
BENCHMARK(SweepHeaviest)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cheap check the seed sweep asks first: no tables kept.
void AnyPlanFits30(benchmark::State& bench) {
  const std::vector<int32_t> seconds(30, 271);
  TapePlan plan{};
  for (size_t k = 0; k < seconds.size(); ++k) plan.tracks[k].seconds = seconds[k];
  plan.trackCount = 30;
  const ExactSettings settings{.targetSeconds = static_cast<int32_t>(bench.range(0) * 60), .toleranceSeconds = 30};
  for (auto _ : bench) benchmark::DoNotOptimize(anyPlanFits(plan, settings).verdict);
}
BENCHMARK(AnyPlanFits30)->Arg(23)->Arg(60)->Unit(benchmark::kMillisecond);


// --- The tape model ---------------------------------------------------------
// Each pair plans one window two ways: as the ordinary window (target 22:30
// +/- 0:30 on a C-46 side) and as the tape's (--tape=C-46, tolerance 1:00:
// 22:00 .. 23:00), so the plans are the same and the difference is what the
// model costs. The argument 1 adds a gap of 3 s and a lead-in of 5 s, which
// plans another problem (shown for its own time).

RunOptions tapeBenchOptions(bool tape, bool gap, int32_t sideMinutes) {
  RunOptions options;
  options.toleranceSeconds = 30;
  options.targetSeconds = sideMinutes * 60 - 30;
  if (tape) {
    options.toleranceSeconds = 60;
    options.targetSeconds = 0;
    options.tape.tapeMinutes = static_cast<int16_t>(sideMinutes * 2);
    options.tape.sideSeconds = sideMinutes * 60;
    if (gap) {
      options.tape.gapSeconds = 3;
      options.tape.leadInSeconds = 5;
    }
  }
  return options;
}

TapePlan tapeBenchPlan(const std::vector<int32_t>& seconds, const RunOptions& options) {
  TapePlan loaded{};
  for (size_t k = 0; k < seconds.size(); ++k) {
    loaded.tracks[k].seconds = seconds[k];
    loaded.entryOrder[k] = static_cast<int16_t>(k);
  }
  loaded.trackCount = static_cast<int16_t>(seconds.size());
  setTapeTarget(options, loaded);
  return loaded;
}

// The typical run's planning: 0 without a tape, 1 with, 2 with a gap and lead-in.
void TypicalPlanningOnTape(benchmark::State& bench) {
  const RunOptions options = tapeBenchOptions(bench.range(0) > 0, bench.range(0) > 1, 23);
  const TapePlan loaded =
      tapeBenchPlan({292, 238, 314, 261, 216, 245, 301, 192, 284, 337, 368, 229, 266, 298, 221}, options);
  NoKeyboard keyboard;
  // Made once, as a run makes it once: a copy of the plan, about 0.1 µs.
  const TapeTimeSearch search(options, loaded);
  for (auto _ : bench) {
    RandomGenerator random;
    OptimiserState state;
    TapePlan work{};
    benchmark::DoNotOptimize(search.plan(random, keyboard, state, work));
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(TypicalPlanningOnTape)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

const std::vector<int32_t> albumSeconds = {245, 198, 312, 276, 401, 187, 233, 354, 290, 161, 268, 305, 222, 379, 214,
                                          331, 256, 189, 432, 247, 300, 176, 285, 343, 208, 264, 397, 229, 318, 277};

// --exact on ExactPlan30's tracks, sides of a C-46 .. C-120: the first
// argument the side in minutes, the second 0 without a tape, 1 with, 2 with a
// gap and lead-in.
void ExactOnTape30(benchmark::State& bench) {
  const RunOptions options =
      tapeBenchOptions(bench.range(1) > 0, bench.range(1) > 1, static_cast<int32_t>(bench.range(0)));
  const TapePlan loaded = tapeBenchPlan(albumSeconds, options);
  for (auto _ : bench) {
    const TapeTimeSearch search(options, loaded);
    TapePlan work{};
    const ExactPlan exact = planExactlyOnTape(search, work);
    if (exact.verdict != ExactVerdict::Fits) bench.SkipWithError("no plan");
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(ExactOnTape30)->ArgsProduct({{23, 30, 45, 60}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// --exact with a gap when not every track fits: the 30 album tracks on
// --tape=C-46 .. C-120 (tolerance 1:00, no lead-in). The first argument is
// the side in minutes, the second the gap: 0 is the same run through the
// search without a gap, 4 the one with a gap (the one without is not asked
// first: the tracks are more than both sides hold).
RunOptions gapBenchOptions(int32_t sideMinutes, int32_t gap) {
  RunOptions options = tapeBenchOptions(true, false, sideMinutes);
  options.tape.gapSeconds = gap;
  return options;
}

void ExactWithGap30(benchmark::State& bench) {
  const RunOptions options =
      gapBenchOptions(static_cast<int32_t>(bench.range(0)), static_cast<int32_t>(bench.range(1)));
  const TapePlan loaded = tapeBenchPlan(albumSeconds, options);
  for (auto _ : bench) {
    const TapeTimeSearch search(options, loaded);
    TapePlan work{};
    const ExactPlan exact = planExactlyOnTape(search, work);
    if (exact.verdict != ExactVerdict::Fits || work.leftoverCount == 0) bench.SkipWithError("no plan that leaves tracks");
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(ExactWithGap30)->ArgsProduct({{23, 30, 45, 60}, {0, 4}})->Unit(benchmark::kMillisecond);

// The search with a gap alone, on the same tracks and sides with a 4 s gap.
void GapExactSearch30(benchmark::State& bench) {
  const RunOptions options = gapBenchOptions(static_cast<int32_t>(bench.range(0)), 4);
  const TapePlan loaded = tapeBenchPlan(albumSeconds, options);
  for (auto _ : bench) {
    int64_t most = 0;
    const ExactPlan exact = findGapExactPlan(loaded, options, most);
    if (exact.verdict != ExactVerdict::Fits) bench.SkipWithError("no plan");
    benchmark::DoNotOptimize(exact.sides);
  }
}
BENCHMARK(GapExactSearch30)->Arg(23)->Arg(30)->Arg(45)->Arg(60)->Unit(benchmark::kMillisecond);

// --tape=auto on the first 20 album tracks with a 4 s gap, a whole run in
// process (1): the shortest tape on sale that records every track is a
// C-100, found by the exact search on each length from the shortest up;
// beside `--exact --tape=C-100` on the same tracks (0), the run on the tape
// it picks.
void TapeAuto20(benchmark::State& bench) {
  std::string text;
  for (size_t k = 0; k < 20; ++k) {
    text += "\"Track " + std::to_string(k + 1) + "\",\"Artist\"," + std::to_string(albumSeconds[k]) + ",1996-02-25\r\n";
  }
  writeFile("AUTO.TXT", text);
  const std::vector<std::string> args = bench.range(0) != 0
                                            ? std::vector<std::string>{"--tape=auto", "--gap=4", "auto.txt"}
                                            : std::vector<std::string>{"--exact", "--tape=C-100", "--gap=4", "auto.txt"};
  for (auto _ : bench) {
    if (runOnce(args) != 0) bench.SkipWithError("the run failed");
  }
}
BENCHMARK(TapeAuto20)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --best's sweep of all seeds over the first 20 album tracks on a C-46, on
// every core: 0 without a tape, 1 with, 2 with a gap and lead-in.
void SweepOnTape(benchmark::State& bench) {
  const RunOptions options = tapeBenchOptions(bench.range(0) > 0, bench.range(0) > 1, 23);
  const TapePlan loaded =
      tapeBenchPlan(std::vector<int32_t>(albumSeconds.begin(), albumSeconds.begin() + 20), options);
  for (auto _ : bench) {
    SeedSweep sweep(options, loaded, 65536);
    sweep.start(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    benchmark::DoNotOptimize(sweep.wait());
  }
}
BENCHMARK(SweepOnTape)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
