// Timings of the main runs, in process: a typical plan, the heaviest plan, and
// reading a full data file. Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/program_run.h"
#include "platform/console.h"
#include "platform/terminal_keyboard.h"
#include "support/string_sink.h"
#include "support/test_support.h"
#include "tracklist/data_file_reader.h"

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

// 15 tracks of 3 to 6 minutes, a C-46 target that fits.
void TypicalRun(benchmark::State& bench) {
  writeFile("TYPICAL.TXT", trackFile({292, 238, 314, 261, 216, 245, 301, 192, 284, 337, 368, 229, 266, 298, 221}));
  for (auto _ : bench) benchmark::DoNotOptimize(runOnce({"30", "23:00", "typical.txt"}));
}
BENCHMARK(TypicalRun)->Unit(benchmark::kMicrosecond);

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

// The same with a terminal as the keyboard (a pseudo-terminal): its mode
// changes after 2^20 polls and every 4096th poll then asks it for a key.
void HeaviestRunFirstDrawOnATerminal(benchmark::State& bench) {
  writeFile("TENS.TXT", trackFile(std::vector<int>(30, 600)));
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    bench.SkipWithError("no pseudo-terminal");
    return;
  }
  for (auto _ : bench) {
    TerminalKeyboard keyboard(slave, false);
    benchmark::DoNotOptimize(runOnce({"0", "1005", "tens.txt", "-T", "-P"}, keyboard));
  }
  close(master);
  close(slave);
}
BENCHMARK(HeaviestRunFirstDrawOnATerminal)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
