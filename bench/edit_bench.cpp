// Timings of the editor's work, in process: a re-plan (`r`) of 30 tracks on a
// C-90 with lead-in and gaps, free and with pins on both sides, a key that
// only moves a track (undo kept), and a key's redraw on a pseudo-terminal. Not a test: run build/bench/taplan_bench.
#include <benchmark/benchmark.h>

#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "edit/edit_screen.h"
#include "edit/edit_state.h"
#include "platform/curses_screen.h"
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

// --- A key's redraw ---
// The whole screen drawn after a key, on a pseudo-terminal put in place of
// standard input and output for the run (a thread drains what it is sent), 80 x 24.
namespace {

class PseudoTerminalScreen {
 public:
  PseudoTerminalScreen() {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    savedIn_ = dup(STDIN_FILENO);
    savedOut_ = dup(STDOUT_FILENO);
    std::fflush(stdout);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    drain_ = std::thread([fd = master_] {
      char buffer[4096];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
    });
    setenv("TERM", "xterm-256color", 1);
    std::string reason;
    screen = CursesScreen::open(reason);
  }
  ~PseudoTerminalScreen() {
    screen.reset();
    std::fflush(stdout);
    if (savedIn_ >= 0) dup2(savedIn_, STDIN_FILENO);
    if (savedOut_ >= 0) dup2(savedOut_, STDOUT_FILENO);
    close(slave_);
    close(master_);  // ends the drain's read
    if (drain_.joinable()) drain_.join();
  }
  std::unique_ptr<CursesScreen> screen;

 private:
  int master_ = -1, slave_ = -1, savedIn_ = -1, savedOut_ = -1;
  std::thread drain_;
};

void EditRedraw(benchmark::State& bench) {
  edit::Context context = c90Context();
  edit::State state = edit::startState(context.loaded, TapePlan{}, {});
  edit::replan(state, context);
  const edit::Heading heading{"LIST.TXT", "C-90", "the exact search"};
  {
    PseudoTerminalScreen terminal;
    if (!terminal.screen) {
      bench.SkipWithError("no pseudo-terminal");
      return;
    }
    for (auto _ : bench) {
      const auto start = std::chrono::steady_clock::now();
      edit::handleKey(state, context, edit::key::down);
      edit::drawScreen(*terminal.screen, state, context, heading);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      bench.SetIterationTime(took.count());
    }
  }
}
BENCHMARK(EditRedraw)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
