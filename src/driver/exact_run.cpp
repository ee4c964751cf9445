#include "driver/exact_run.h"

#include <string>

#include "driver/best_seed.h"
#include "optimiser/search_window.h"
#include "exact/exact_plan.h"
#include "platform/console.h"
#include "platform/utf8_output.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"

namespace {

void noteNoPlanFits(const RunOptions& options, const TapePlan& loadedPlan, int32_t smallest, const std::string& why,
                    Console& console) {
  if (options.tape.inUse()) {
    // The tolerance the search reports is one of its moved window: not the user's.
    const std::string window = tapeWindowText(tapeWindow(options, loadedPlan.targetSeconds));
    const int32_t tolerance = smallestTapeTolerance(options, loadedPlan);
    if (tolerance >= 0) {
      console.note("no plan fits %s; the smallest tolerance that fits is %s", window.c_str(),
                   clockText(tolerance).c_str());
    } else {
      console.note("no plan fits %s", window.c_str());
    }
    return;
  }
  const std::string window = windowText(options, loadedPlan.targetSeconds);
  if (smallest >= 0) {
    console.note("no plan fits %s; the smallest tolerance that fits is %s", window.c_str(),
                 toleranceText(options.plusOnly, smallest).c_str());
  } else {
    console.note("no plan fits %s; %s", window.c_str(), why.c_str());
  }
}

void noteIgnoredOptions(const Invocation& run, Console& console) {
  const RunOptions& options = run.plan;
  std::string ignored;
  const auto add = [&ignored](const char* option) { ignored += (ignored.empty() ? "" : ", ") + std::string(option); };
  if (run.seedGiven) add("-R");
  if (options.noSideASearch) add("-P");
  if (options.noOptimize) add("-N");
  if (!options.forceStart && (options.sideAStart != 0 || options.sideBStart != 0)) add("-A and -B without -S");
  if (run.bestSeeds > 0) add("--best");
  if (!ignored.empty()) console.note("--exact ignores %s: they only steer the random search", ignored.c_str());
}

}  // namespace

OptOutcome planExactly(const Invocation& run, const TapePlan& loadedPlan, TapePlan& workPlan, Console& console) {
  const RunOptions& options = run.plan;
  noteIgnoredOptions(run, console);
  const TapeSearch search(options, loadedPlan);
  const ExactPlan exact = planExactlyOnTape(search, workPlan);
  if (exact.verdict == ExactVerdict::Fits) return OptOutcome::Success;
  if (exact.verdict == ExactVerdict::NoneFits) {
    noteNoPlanFits(options, loadedPlan, exact.smallestTolerance, exact.reason, console);
  } else {
    console.note("%s", exact.reason.c_str());
  }
  // What a failed search shows, and never a wrong plan: nothing on either side.
  workPlan = loadedPlan;
  workPlan.sideACount = 0;
  workPlan.sideBCount = 0;
  workPlan.leftoverCount = loadedPlan.trackCount;
  for (int slot = 0; slot < maxTracks; ++slot) workPlan.leftover[toIndex(slot)] = trackNumberOf(slot);
  return OptOutcome::Failed;
}

bool anyPlanCanFit(const RunOptions& options, const TapePlan& loadedPlan, Console& console, int32_t& mostSeconds) {
  const TapeSearch search(options, loadedPlan);
  int64_t most = -1;
  const FitCheck check = anyPlanFitsOnTape(search, most);
  mostSeconds = check.verdict == ExactVerdict::Fits ? static_cast<int32_t>(most) : -1;
  if (check.verdict != ExactVerdict::NoneFits) return true;
  if (search.onModel()) {
    noteNoPlanFits(options, loadedPlan, -1, "", console);
    return false;
  }
  const ExactSettings settings = exactSettingsOf(options, loadedPlan.targetSeconds);
  const ToleranceAnswer smallest = smallestFittingTolerance(loadedPlan, settings);
  noteNoPlanFits(options, loadedPlan, smallest.seconds, smallest.reason, console);
  return false;
}

void adviseAfterFailure(const RunOptions& options, const TapePlan& loadedPlan, Console& console) {
  if (!standardErrorIsTerminal()) return;
  // When none fits, the check itself names the smallest tolerance that would.
  int32_t most = -1;
  if (anyPlanCanFit(options, loadedPlan, console, most) && most >= 0) {
    console.note("%s", "a plan that fits exists: try --exact, or --best for a seed");
  }
}
