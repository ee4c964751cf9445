#include "driver/program_run.h"

#include "driver/best_seed.h"
#include "driver/command_line.h"
#include "driver/exact_run.h"
#include "driver/insert_card.h"
#include "driver/long_options.h"
#include "optimiser/tape_planner.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "report/listings.h"
#include "report/result_report.h"
#include "texts.h"
#include "tracklist/data_file_reader.h"

namespace {

// --best: the seed whose plan records the most, in place of the one the
// command line gave; the plan printed is then exactly that seed's.
// When no plan can fit, no seed can do better than fail: the sweep is skipped
// and the seed the command line gave plans as usual.
void chooseBestSeed(RunState& state, Console& console, Keyboard& keyboard) {
  int32_t most = -1;
  if (!anyPlanCanFit(state.options, state.loadedPlan, console, most)) {
    console.note("%s", "the seed sweep is skipped");
    return;
  }
  bool interrupted = false;
  int finished = 0;
  const SeedResult best = sweepForBestSeed(state.options, state.loadedPlan, keyboard, console, interrupted, finished);
  if (best.seed < 0) return;
  state.random.seed(static_cast<uint16_t>(best.seed));
  const std::string mostText = most >= 0 ? "; the most that fits is " + clockText(most) : "";
  console.note("best of %s seeds: -R%d records %s%s", groupedNumber(finished).c_str(),
               best.seed, clockText(best.recorded).c_str(), mostText.c_str());
}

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

// The long options, then the DOS-style arguments. -1 when the run goes on,
// else the exit code of a run that ends here.
int readCommandLine(int argc, const char* const* argv, RunState& state, Console& console) {
  LongOptionScan longOptions;
  switch (scanLongOptions(argc, argv, state.options, longOptions)) {
    case LongParse::Run: break;
    case LongParse::Failed:
      console.note("%s", longOptions.error.c_str());
      console.notes().write("Try 'taplan --help'.\n");
      return exit_code::usageShown;
    case LongParse::Help:
      console.useEncoding(state.options.outputEncoding);
      showUsage(console);
      showLongOptions(console);
      return exit_code::success;
    case LongParse::Version:
      console.emitLine(Mark::Plain, "taplan %s\n", TAPLAN_VERSION);
      return exit_code::success;
  }
  if (parseCommandLine(argc, argv, longOptions, state.options, state.random, console) == ParseResult::UsageShown) {
    console.useEncoding(state.options.outputEncoding);
    return exit_code::usageShown;
  }
  return -1;
}

// The data file into loadedPlan, its target set. Output follows the data: a
// run that read UTF-8 writes UTF-8 wherever it goes.
bool loadTracks(RunState& state, Console& console) {
  const RunOptions& options = state.options;
  bool unicode = false;
  const bool read = readDataFile(
      console, {options.dataFilePath, options.dataFileName, options.inputEncoding, options.dataFileTyped},
      state.loadedPlan, unicode);
  console.useEncoding(options.outputEncoding == OutputEncoding::Auto && unicode ? OutputEncoding::Utf8
                                                                                  : options.outputEncoding);
  if (!read) return false;
  console.emitLine(Mark::Commentable, texts::dataFileLine, options.dataFileName.c_str());
  console.emitLine(Mark::Plain, "\n");
  setPlanTarget(options, state.loadedPlan);
  return true;
}

}  // namespace

int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard) {
  flushKeyboard(keyboard);
  if (const int code = readCommandLine(argc, argv, state, console); code >= 0) return code;
  if (!loadTracks(state, console)) return exit_code::dataFileFailed;

  const RunOptions& options = state.options;
  if (options.bestSeeds > 0 && !options.exact) chooseBestSeed(state, console, keyboard);
  // Nothing has drawn yet: the generator's state is the seed the plan comes from.
  const std::string origin = options.exact ? "exact" : "seed " + std::to_string(state.random.state());
  const OptOutcome outcome =
      options.exact ? planExactly(options, state.loadedPlan, state.workPlan, console)
                    : planTape(options, state.loadedPlan, state.random, keyboard, state.optimiser, state.workPlan);
  keyboard.release();

  printTrackList(console, state.loadedPlan);
  printTargetLines(console, options, state.workPlan);
  if (!printResultReport(console, options, state.loadedPlan, state.workPlan, outcome)) return exit_code::programError;
  const int code = finish(console, outcome);

  const bool ordinaryRunFailed = !options.exact && options.bestSeeds == 0 &&
                                 (code == exit_code::optimisationFailed || code == exit_code::sideBFailed);
  if (ordinaryRunFailed) adviseAfterFailure(options, state.loadedPlan, console);
  if (!options.cardPath.empty() && !writeInsertCard(options, state.workPlan, origin, console)) {
    return exit_code::cardFailed;
  }
  return code;
}
