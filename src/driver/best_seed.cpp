#include "driver/best_seed.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/environment.h"
#include "platform/console.h"
#include "tracklist/time_text.h"

namespace {

void drawProgress(Console& console, int finished, int seeds) {
  constexpr int width = 30;
  const int filled = seeds > 0 ? static_cast<int>(static_cast<long>(finished) * width / seeds) : width;
  std::string bar = "\rtaplan: seeds " + groupedNumber(finished) + " of " + groupedNumber(seeds) + " [";
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(width - filled), ' ');
  bar += "] Esc stops";
  console.notes().write(bar);
}

}  // namespace

SeedResult sweepForBestSeed(const RunOptions& options, int seeds, const TapePlan& loadedPlan, Keyboard& keyboard,
                            Console& console, bool& interrupted, int& finished) {
  using Clock = std::chrono::steady_clock;
  SeedSweep sweep(options, loadedPlan, seeds);
  const unsigned cores = std::thread::hardware_concurrency();
  sweep.start(cores > 0 ? static_cast<int>(cores) : 1);

  // The keyboard is the terminal's from the start: a sweep is long by nature.
  keyboard.listenNow();
  const bool showProgress = standardErrorIsTerminal();
  const Clock::time_point started = Clock::now();
  bool drawn = false;
  interrupted = false;
  while (!sweep.done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (escapePressed(keyboard)) {
      interrupted = true;
      sweep.stop();
      break;
    }
    if (showProgress && Clock::now() - started > std::chrono::milliseconds(300)) {
      drawProgress(console, sweep.finished(), sweep.seeds());
      drawn = true;
    }
  }
  const SeedResult best = sweep.wait();
  keyboard.listenAsUsual();  // the plan of the best seed polls as any search does
  finished = sweep.finished();
  if (drawn) console.notes().write("\r\033[K");
  if (interrupted) {
    console.note("Esc stopped the sweep after %s seeds; the best of them is kept", groupedNumber(sweep.finished()).c_str());
  }
  return best;
}
