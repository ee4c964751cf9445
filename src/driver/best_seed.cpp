#include "driver/best_seed.h"

#include <chrono>
#include <string>

#include "platform/console.h"
#include "platform/utf8_output.h"

std::string clockText(int32_t seconds) {
  const int64_t value = seconds;
  const int64_t magnitude = value < 0 ? -value : value;
  const int64_t hours = magnitude / 3600, minutes = magnitude / 60 % 60, secs = magnitude % 60;
  std::string text = value < 0 ? "-" : "";
  const auto twoDigits = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (hours > 0) return text + std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
  return text + std::to_string(minutes) + ":" + twoDigits(secs);
}

std::string groupedNumber(long number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return (number < 0 ? "-" : "") + digits;
}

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

SeedResult sweepForBestSeed(const RunOptions& options, const TapePlan& loadedPlan, Keyboard& keyboard,
                            Console& console, bool& interrupted, int& finished) {
  using Clock = std::chrono::steady_clock;
  SeedSweep sweep(options, loadedPlan, options.bestSeeds);
  sweep.start(usableCores());

  // The keyboard is the terminal's from the start: a sweep is long by nature.
  keyboard.listenNow();
  const bool showProgress = standardErrorIsTerminal();
  const Clock::time_point started = Clock::now();
  bool drawn = false;
  interrupted = false;
  // Woken when the workers end, else every 20 ms to look for Esc and redraw the bar.
  while (!sweep.waitFor(std::chrono::milliseconds(20))) {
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
