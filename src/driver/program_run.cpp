#include "driver/program_run.h"

#include "driver/command_line.h"
#include "optimiser/tape_planner.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "report/listings.h"
#include "report/result_report.h"
#include "texts.h"
#include "tracklist/data_file_reader.h"

namespace {

int finish(Console& console, OptOutcome outcome) {
  switch (outcome) {
    case OptOutcome::Success: return exit_code::success;
    case OptOutcome::Failed:
      console.emitLine(Mark::Commentable, "%s", texts::optimisationFailed);
      return exit_code::optimisationFailed;
    case OptOutcome::SideBFailed:
      console.emitLine(Mark::Commentable, "%s", texts::sideBFailed);
      return exit_code::sideBFailed;
    case OptOutcome::Interrupted:
      console.emitLine(Mark::Commentable, "%s", texts::interrupted);
      return exit_code::interrupted;
  }
  return exit_code::unknownOutcome;
}

}  // namespace

int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard) {
  flushKeyboard(keyboard);
  if (parseCommandLine(argc, argv, state.options, state.random, console) == ParseResult::UsageShown) {
    return exit_code::usageShown;
  }
  if (!readDataFile(console, state.options.dataFileName, state.loadedPlan)) return exit_code::dataFileFailed;
  console.emitLine(Mark::Commentable, texts::dataFileLine, state.options.dataFileName.c_str());
  console.emitLine(Mark::Plain, "\n");
  setPlanTarget(state.options, state.loadedPlan);

  const OptOutcome outcome =
      planTape(state.options, state.loadedPlan, state.random, keyboard, state.optimiser, state.workPlan);

  printTrackList(console, state.loadedPlan);
  printTargetLines(console, state.options, state.workPlan);
  if (!printResultReport(console, state.options, state.loadedPlan, state.workPlan, outcome)) {
    return exit_code::programError;
  }
  return finish(console, outcome);
}
