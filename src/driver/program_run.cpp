#include "driver/program_run.h"

#include "album/album_run.h"
#include "driver/auto_tape.h"
#include "driver/best_seed.h"
#include "driver/command_line.h"
#include "driver/edit_run.h"
#include "driver/exact_run.h"
#include "driver/long_options.h"
#include "driver/pinned_plan.h"
#include "driver/written_plan.h"
#include "driver/plan_outputs.h"
#include "driver/side_end_run.h"
#include "optimiser/search_window.h"
#include "optimiser/tape_planner.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "report/result_arrangement.h"
#include "report/listings.h"
#include "report/result_report.h"
#include "build_info.h"
#include "tape/side_figures.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"
#include "texts.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/time_text.h"
#include "platform/file_names.h"

namespace {

// --best: the seed whose plan records the most, in place of the one the
// command line gave; the plan printed is then exactly that seed's.
// When no plan can fit, no seed can do better than fail: the sweep is skipped
// and the seed the command line gave plans as usual.
// True when the sweep chose the seed.
bool chooseBestSeed(RunState& state, Console& console, Keyboard& keyboard) {
  const Invocation& run = state.invocation;
  int32_t most = -1;
  if (!anyPlanCanFit(run.plan, state.loadedPlan, console, most)) {
    console.note("%s", "the seed sweep is skipped");
    return false;
  }
  bool interrupted = false;
  int finished = 0;
  const SeedResult best =
      sweepForBestSeed(run.plan, run.bestSeeds, state.loadedPlan, keyboard, console, interrupted, finished);
  if (best.seed < 0) return false;
  state.random.seed(static_cast<uint16_t>(best.seed));
  if (best.outcome == OptOutcome::Success && most >= 0) {
    console.note("best of %s seeds: -R%d records %s; the most that fits is %s", groupedNumber(finished).c_str(),
                 best.seed, clockText(best.recorded).c_str(), clockText(most).c_str());
  } else if (best.outcome == OptOutcome::Success) {
    console.note("best of %s seeds: -R%d records %s", groupedNumber(finished).c_str(), best.seed,
                 clockText(best.recorded).c_str());
  } else if (most >= 0) {
    // The sweep ranks every plan that fits first: this seed's fails too.
    console.note("best of %s seeds: none gives a plan that fits (-R%d comes nearest); --exact records %s",
                 groupedNumber(finished).c_str(), best.seed, clockText(most).c_str());
  } else {
    console.note("best of %s seeds: none gives a plan that fits (-R%d comes nearest); try --exact, which weighs "
                 "every plan",
                 groupedNumber(finished).c_str(), best.seed);
  }
  return true;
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

// -N splits by count: a side it puts past the tape's end is only noted.
void noteOverruns(const RunOptions& options, const ArrangedPlan& arranged, Console& console) {
  if (!options.tape.hasTape() || arranged.programError != 0) return;
  const TapePlan& plan = arranged.plan;
  const auto note = [&](const char* name, const TrackList& side, int16_t count) {
    const SideFigures figures = sideFigures(options.tape, plan, side, count);
    if (figures.overrun > 0) {
      console.note("side %s takes %s of tape, %s more than the side's capacity of %s", name,
                   clockText(figures.tapeTime).c_str(), clockText(figures.overrun).c_str(),
                   clockText(options.tape.capacity()).c_str());
    }
  };
  note("A", plan.sideA, plan.sideACount);
  note("B", plan.sideB, plan.sideBCount);
}

// --lang, else TAPLAN_LANG: English or Japanese for everything; neither keeps
// standard output's Japanese and lets the notes follow the messages locale.
// Chosen before anything is printed.
void chooseLanguage(Language& language, Console& console) {
  if (language == Language::Auto && !languageFromEnvironment(language)) {
    console.note("%s", "TAPLAN_LANG is neither en nor ja: it is ignored");
  }
  texts::useLanguage(language == Language::English);
  chooseNoteLanguage(language);
}

// The long options, then the DOS-style arguments. -1 when the run goes on,
// else the exit code of a run that ends here.
int readCommandLine(int argc, const char* const* argv, RunState& state, Console& console) {
  LongOptionScan longOptions;
  Invocation& run = state.invocation;
  const LongParse parse = scanLongOptions(argc, argv, run, longOptions);
  chooseLanguage(run.language, console);
  switch (parse) {
    case LongParse::Run: break;
    case LongParse::Failed:
      noteLongOptionFailure(longOptions, console);
      return exit_code::usageShown;
    case LongParse::Help:
      showHelp(console, run.outputEncoding);
      return exit_code::success;
    case LongParse::Version:
      console.emitLine(Mark::Plain, "taplan %s\n", TAPLAN_VERSION);
      return exit_code::success;
  }
  // The rules between options run at the end of the reading.
  if (parseCommandLine(argc, argv, longOptions, run, state.random, console) == ParseResult::UsageShown) {
    console.useEncoding(run.outputEncoding);
    return exit_code::usageShown;
  }
  return -1;
}

// The data file into loadedPlan, its target set. Output follows the data: a
// run that read UTF-8 writes UTF-8 wherever it goes.
bool loadTracks(RunState& state, Console& console, TrackSources& sources, std::vector<int>& albums) {
  const Invocation& run = state.invocation;
  bool unicode = false;
  const bool read =
      readDataFile(console, run.dataFile, run.inputEncoding, state.loadedPlan, unicode, &sources, &albums);
  console.useEncoding(run.outputEncoding == OutputEncoding::Auto && unicode ? OutputEncoding::Utf8
                                                                              : run.outputEncoding);
  if (!read) return false;
  console.emitLine(Mark::Commentable, texts::dataFileLine, run.dataFile.shown.c_str());
  console.emitLine(Mark::Plain, "\n");
  const std::vector<TrackPin> pins = pinsForTheTape(run, sources, state.loadedPlan.trackCount);
  chooseOneTape(state.invocation, state.loadedPlan, console, pins.empty() ? nullptr : &pins,
                run.albumsWhole && !run.asWritten && (run.exact || !pins.empty()) ? &albums : nullptr);
  setTapeTarget(run.plan, state.loadedPlan);
  // A target below 0 (typed so, or wrapped past 32 bits) stands for none.
  if (run.plan.targetSeconds < 0) {
    console.note("the target %s is below 0 and stands for none: a side's target is half the total, %s",
                 clockText(run.plan.targetSeconds).c_str(), clockText(state.loadedPlan.targetSeconds).c_str());
  }
  // --exact says it with its verdict.
  if (run.plan.toleranceSeconds < 0 && !run.exact) {
    console.note("a negative tolerance (%s) leaves no window: no plan fits",
                 clockText(run.plan.toleranceSeconds).c_str());
  }
  noteTracksLongerThanASide(console, run.plan.tape, state.loadedPlan);
  return true;
}

// Pins, or with --as-written the sides the data file has: false after
// saying why they cannot be planned (the run ends with 99). A run with pins
// gives them the run; the data form keeps the command line's pins too.
bool takePinsOrWrittenSides(RunState& state, TrackSources& sources, PinnedRun& pinned, Console& console) {
  Invocation& run = state.invocation;
  if (run.asWritten) {
    // The pins came with the plan written: carried, not planned again.
    noteAsWrittenOptions(run, console);
    return planAsWritten(run.plan, state.loadedPlan, sources, state.workPlan, pinned, console);
  }
  if (!gatherPins(run, state.loadedPlan, sources, console, pinned)) return false;
  if (pinned.any) {
    givePinsTheRun(run, console);
    sources.pins = pinned.pins;
  }
  return true;
}

// --- Album order and several tapes ---
// --keep-order and --tapes read, plan and print in album/, which makes the
// recorded plan; the outputs follow from it as in any run.
int runAlbumPlan(const Invocation& run, Console& console, Keyboard& keyboard) {
  AlbumRequest request{run.plan, run.dataFile, run.inputEncoding, run.outputEncoding, run.keepOrder, run.tapes};
  request.autoTape = run.autoTape && !run.sideGiven;
  request.albumsWhole = run.albumsWhole;
  request.pins = run.pins;
  request.keepSources = run.keepSources;
  if (run.autoTape && run.sideGiven) {
    request.plan.tape.tapeMinutes = 0;
    console.note("%s", "--side gives the side's length: --tape=auto has no tape to choose");
  }
  AlbumRun album = runAlbum(request, console);
  if (album.end == AlbumEnd::DataFileFailed) return exit_code::dataFileFailed;
  if (album.end == AlbumEnd::ProgramError) return exit_code::programError;
  if (album.end == AlbumEnd::PinsContradict) return exit_code::usageShown;
  const int code = album.end == AlbumEnd::Planned ? exit_code::success : exit_code::optimisationFailed;
  // Several tapes record what fits even when a track is left out.
  const bool make = code == exit_code::success || (album.recorded.severalTapes() && album.recordedSidesFit);
  if (make && !finishSideEnds(run, album.sources.pins, album.recorded, console)) return exit_code::dataFileFailed;
  if (make) {
    noteShorterTape(album.recorded, console);
    noteSidesPastTheTargetsTape(album.recorded, console);
  }
  return makePlanOutputs(run, code, make, album.recorded, album.sources, console, keyboard);
}

}  // namespace

int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard) {
  flushKeyboard(keyboard);
  if (const int code = readCommandLine(argc, argv, state, console); code >= 0) return code;
  // The files made from the plan are checked before anything is read.
  if (const int code = checkPlanOutputs(state.invocation, console); code >= 0) return code;
  if (state.invocation.edit) return runEditor(state, console);
  if (state.invocation.keepOrder || state.invocation.tapes >= 0) return runAlbumPlan(state.invocation, console, keyboard);
  TrackSources sources;
  std::vector<int> albums;  // each track's album, for --albums-whole
  if (!loadTracks(state, console, sources, albums)) return exit_code::dataFileFailed;
  PinnedRun pinned;
  if (!takePinsOrWrittenSides(state, sources, pinned, console)) return exit_code::usageShown;

  const Invocation& run = state.invocation;
  const RunOptions& options = run.plan;
  const bool swept = run.bestSeeds > 0 && !run.exact && !run.asWritten && chooseBestSeed(state, console, keyboard);
  PlanOrigin origin{PlanOrigin::Kind::Exact, 0};
  OptOutcome outcome = OptOutcome::Success;
  if (run.asWritten) {
    origin.kind = PlanOrigin::Kind::AsWritten;
  } else if (pinned.any) {
    outcome = planAroundPins(run, pinned, state.loadedPlan, state.workPlan, console,
                             run.albumsWhole ? &albums : nullptr);
  } else if (run.exact && run.albumsWhole) {
    outcome = planAlbumsExactly(run, state.loadedPlan, albums, state.workPlan, console);
  } else if (run.exact) {
    outcome = planExactly(run, state.loadedPlan, state.workPlan, console);
  } else {
    const TapeTimeSearch search(options, state.loadedPlan);
    outcome = search.plan(state.random, keyboard, state.optimiser, state.workPlan);
    origin = state.optimiser.origin;
    if (swept) origin.kind = PlanOrigin::Kind::Sweep;
  }
  keyboard.release();

  printTrackList(console, state.loadedPlan);
  printTargetLines(console, options, state.workPlan);
  // The tape's fill is of the tracks the plan may record: none that is skipped.
  noteTapeFill(console, options, withoutSkipped(options, state.loadedPlan, run.asWritten ? sources.pins : pinned.pins));
  ArrangedPlan arranged = arrangeResult(options, state.loadedPlan, state.workPlan, outcome, origin);
  if (pinned.any || run.asWritten) arrangePinnedSides(pinned.chosen, arranged);
  const TrackSources written = sources.forDataForm(run.keepSources);
  int code = exit_code::programError;
  if (printResultReport(console, options, arranged, &written)) {
    // A side written past its end is said on standard error; the plan is the one written.
    code = !run.asWritten                                    ? finish(console, outcome)
           : writtenSidesFit(options, arranged, console) ? exit_code::success
                                                             : exit_code::optimisationFailed;
  }

  const bool ordinaryRunFailed = !run.exact && !run.asWritten && run.bestSeeds == 0 &&
                                 (code == exit_code::optimisationFailed || code == exit_code::sideBFailed);
  if (ordinaryRunFailed) adviseAfterFailure(options, state.loadedPlan, console);
  if (!run.exact && !run.asWritten && options.noOptimize) {
    // With a tape a side's hard end is its capacity; else the window's upper end.
    if (options.tape.hasTape()) noteOverruns(options, arranged, console);
    else noteSplitOverWindow(options, arranged.plan, console);
  }
  if (code == exit_code::success && !run.asWritten) adviseOnLopsidedPlan(options, state.loadedPlan, arranged.plan, console);
  RecordedPlan recorded = recordArrangedPlan(options, arranged.plan, arranged.origin, &sources);
  if (code == exit_code::success && !finishSideEnds(run, sources.pins, recorded, console)) return exit_code::dataFileFailed;
  if (code == exit_code::success) {
    noteShorterTape(recorded, console);
    noteSidesPastTheTargetsTape(recorded, console);
  }
  return makePlanOutputs(run, code, code == exit_code::success, recorded, sources, console, keyboard);
}
