#include "driver/best_seed.h"

#include <chrono>
#include <string>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/progress_line.h"
#include "tracklist/time_text.h"

namespace {

// The sweep's line: how many seeds of how many, as a bar.
std::string sweepLine(int finished, int seeds, bool escStops) {
  constexpr int width = 30;
  const int filled = seeds > 0 ? static_cast<int>(static_cast<long>(finished) * width / seeds) : width;
  std::string bar = "taplan: seeds " + groupedNumber(finished) + " of " + groupedNumber(seeds) + " [";
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(width - filled), ' ');
  return bar + (escStops ? "] Esc stops" : "]");
}

}  // namespace

SeedResult sweepForBestSeed(const RunOptions& options, int seeds, const TapePlan& loadedPlan, Keyboard& keyboard,
                            Console& console, bool& interrupted, int& finished) {
  using Clock = std::chrono::steady_clock;
  SeedSweep sweep(options, loadedPlan, seeds);
  sweep.start(usableCores());

  // The keyboard is the terminal's from the start: a sweep is long by nature.
  keyboard.listenNow();
  const bool showProgress = standardErrorIsTerminal();
  const bool escStops = keyboard.readsKeys();
  // Cleared on every way out of the sweep, and by a fatal signal.
  ProgressLine bar(console.notes(), showProgress);
  const Clock::time_point started = Clock::now();
  interrupted = false;
  // Woken when the workers end, else every 20 ms to look for Esc and redraw
  // the bar. Any other key stays for the search of the best seed.
  while (!sweep.waitFor(std::chrono::milliseconds(20))) {
    if (escapeAmongKeys(keyboard)) {
      interrupted = true;
      sweep.stop();
      break;
    }
    if (showProgress && Clock::now() - started > std::chrono::milliseconds(300)) {
      bar.draw(sweepLine(sweep.finished(), sweep.seeds(), escStops));
    }
  }
  const SeedResult best = sweep.wait();
  keyboard.listenAsUsual();  // the plan of the best seed polls as any search does
  finished = sweep.finished();
  bar.clear();
  if (interrupted) {
    console.note("Esc stopped the sweep after %s seeds; the best of them is kept", groupedNumber(sweep.finished()).c_str());
  }
  return best;
}
