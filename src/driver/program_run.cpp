#include "driver/program_run.h"

#include <cstring>

#include "driver/command_line.h"
#include "optimiser/optimisation_rounds.h"
#include "report/console.h"
#include "report/listings.h"
#include "report/result_report.h"
#include "texts.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/wrapping.h"

void setPlanTarget(const RunOptions& options, TapePlan& plan) {
  if (options.targetSeconds > 0) {
    plan.targetSeconds = options.targetSeconds;
    return;
  }
  int32_t total = 0;
  for (int16_t i = 0; i < plan.trackCount; ++i) total = wrapAdd32(total, plan.tracks[at(i)].seconds);
  plan.targetSeconds = total / 2;  // truncated toward zero: an odd total loses its half second
}

OptOutcome runPasses(SearchContext& context, const TapePlan& loadedPlan, TapePlan& workPlan) {
  // With no tracks there is no prefix to cut: one pass over the whole empty plan.
  const bool byPrefix = context.options.entryOrderFirst && loadedPlan.trackCount > 0;
  const int16_t passes = byPrefix ? loadedPlan.trackCount : int16_t{1};
  OptOutcome outcome = OptOutcome::Success;
  for (int16_t pass = 0; pass < passes; ++pass) {
    workPlan = loadedPlan;
    if (byPrefix) {
      workPlan.trackCount = static_cast<int16_t>(pass + 1);
      for (size_t slot = at(workPlan.trackCount); slot < workPlan.tracks.size(); ++slot) workPlan.tracks[slot] = {};
    }
    outcome = optimizePlan(context, loadedPlan, workPlan);
    if (outcome == OptOutcome::Success) {
      if (checkPlan(context.options, workPlan) == 0) break;
    } else if (outcome == OptOutcome::Interrupted) {
      break;
    }
  }
  return outcome;
}

int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard) {
  flushKeyboard(keyboard);
  if (parseCommandLine(argc, argv, state.options, state.random, console) == ParseResult::usageShown) {
    return exit_code::usageShown;
  }
  if (readDataFile(console, state.options.dataFileName, state.loadedPlan) != 0) return exit_code::dataFileFailed;
  console.emitLine(Mark::commentable, texts::dataFileLine, state.options.dataFileName.c_str());
  console.emitLine(Mark::plain, "\n");
  setPlanTarget(state.options, state.loadedPlan);

  SearchContext context{state.options, state.random, keyboard, state.optimiser};
  const OptOutcome outcome = runPasses(context, state.loadedPlan, state.workPlan);

  printTrackList(console, state.options, state.loadedPlan);
  printTargetLines(console, state.options, state.workPlan);
  if (!printResultReport(console, state.options, state.loadedPlan, state.workPlan, outcome)) {
    return exit_code::programError;
  }
  switch (outcome) {
    case OptOutcome::Success: return exit_code::success;
    case OptOutcome::Failed:
      console.emitLine(Mark::commentable, "%s", texts::optimisationFailed);
      return exit_code::optimisationFailed;
    case OptOutcome::SideBFailed:
      console.emitLine(Mark::commentable, "%s", texts::sideBFailed);
      return exit_code::sideBFailed;
    case OptOutcome::Interrupted:
      console.emitLine(Mark::commentable, "%s", texts::interrupted);
      return exit_code::interrupted;
  }
  return exit_code::unknownOutcome;
}
