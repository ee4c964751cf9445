#include "tape/tape_choice.h"

#include <vector>

#include "exact/exact_plan.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"

RunOptions onTape(RunOptions options, int16_t minutes) {
  options.tape.tapeMinutes = minutes;
  options.tape.sideSeconds = nominalSideSeconds(minutes);
  return options;
}

bool recordsEveryTrack(const RunOptions& options, const TapePlan& loadedPlan) {
  std::vector<int32_t> seconds;
  for (int i = 0; i < loadedPlan.trackCount; ++i) seconds.push_back(loadedPlan.tracks[toIndex(i)].seconds);
  // More tape time than both sides hold, or a track longer than a side: no
  // plan records everything, and the exact search need not say so.
  if (!everythingFits(options.tape, seconds)) return false;
  for (const int32_t s : seconds) {
    const int32_t one[] = {s};
    if (sideTapeTime(options.tape, one) > options.tape.capacity()) return false;
  }
  RunOptions searched = options;
  searched.noOptimize = false;  // the exact search plans, whatever -N asks of the run
  TapePlan plan = loadedPlan;
  setTapeTarget(searched, plan);
  const TapeTimeSearch search(searched, plan);
  TapePlan work{};
  const ExactPlan exact = planExactlyOnTape(search, work);
  return exact.verdict == ExactVerdict::Fits && work.leftoverCount == 0 &&
         work.sideACount + work.sideBCount == loadedPlan.trackCount;
}

int16_t shortestTapeForAll(const RunOptions& options, const TapePlan& loadedPlan) {
  for (const int16_t minutes : tapesOnSale()) {
    if (recordsEveryTrack(onTape(options, minutes), loadedPlan)) return minutes;
  }
  return 0;
}
