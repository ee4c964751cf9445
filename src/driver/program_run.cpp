#include "driver/program_run.h"

#include "album/album_run.h"
#include "album/tapes_sheet.h"
#include "driver/best_seed.h"
#include "driver/command_line.h"
#include "driver/exact_run.h"
#include "driver/insert_card.h"
#include "driver/long_options.h"
#include "driver/plan_files.h"
#include "driver/render_run.h"
#include "optimiser/search_window.h"
#include "optimiser/tape_planner.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "report/result_arrangement.h"
#include "report/listings.h"
#include "report/result_report.h"
#include "build_info.h"
#include "tape/recording_sheet.h"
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
  const std::string mostText = most >= 0 ? "; the most that fits is " + clockText(most) : "";
  console.note("best of %s seeds: -R%d records %s%s", groupedNumber(finished).c_str(),
               best.seed, clockText(best.recorded).c_str(), mostText.c_str());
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

// What the tape model's options leave unused, noted: -1, the run goes on.
int checkTapeOptions(const Invocation& run, Console& console) {
  const TapeModel& tape = run.plan.tape;
  if (tape.hasTape() && run.plan.plusOnly) {
    console.note("%s", "-+ means nothing more with a tape: a side already never runs past its end");
  }
  if (!tape.hasTape() && tape.marginSeconds != 0) {
    console.note("%s", "--margin counts only with --tape or --side: without a side there is no end to keep free");
  }
  return -1;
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

// A list of no track makes no card, sheet or side files, which would show an
// empty tape as one to record: each asked for is named as not made. True when
// the list holds no track.
bool noTrackToMake(const Invocation& run, size_t tracks, Console& console) {
  if (tracks > 0) return false;
  const char* why = "the data file holds no track";
  if (!run.card.path.empty()) console.note("no card written: %s", why);
  if (!run.sheetPath.empty()) console.note("no sheet written: %s", why);
  if (!run.render.folder.empty()) console.note("no side files written: %s", why);
  return true;
}

bool writeSheet(const Invocation& run, const ArrangedPlan& arranged, Console& console) {
  std::string reason;
  const WriteStatus status = writeRecordingSheet(run.sheetPath, planFileRules(run), run.plan, arranged.plan,
                                                 arranged.origin, run.dataFile.typed, reason);
  if (status == WriteStatus::Written) return true;
  notePlanFileRefusal(status, run.sheetPath, reason, "sheet", console);
  return false;
}

// The long options, then the DOS-style arguments. -1 when the run goes on,
// else the exit code of a run that ends here.
int readCommandLine(int argc, const char* const* argv, RunState& state, Console& console) {
  LongOptionScan longOptions;
  Invocation& run = state.invocation;
  switch (scanLongOptions(argc, argv, run, longOptions)) {
    case LongParse::Run: break;
    case LongParse::Failed:
      console.note("%s", longOptions.error.c_str());
      console.notes().write("Try 'taplan --help'.\n");
      return exit_code::usageShown;
    case LongParse::Help:
      console.useEncoding(run.outputEncoding);
      showUsage(console);
      showLongOptions(console);
      return exit_code::success;
    case LongParse::Version:
      console.emitLine(Mark::Plain, "taplan %s\n", TAPLAN_VERSION);
      return exit_code::success;
  }
  if (parseCommandLine(argc, argv, longOptions, run, state.random, console) == ParseResult::UsageShown) {
    console.useEncoding(run.outputEncoding);
    return exit_code::usageShown;
  }
  return checkTapeOptions(run, console);
}

// The data file into loadedPlan, its target set. Output follows the data: a
// run that read UTF-8 writes UTF-8 wherever it goes.
bool loadTracks(RunState& state, Console& console, TrackSources& sources) {
  const Invocation& run = state.invocation;
  bool unicode = false;
  const bool read = readDataFile(console, run.dataFile, run.inputEncoding, state.loadedPlan, unicode, &sources);
  console.useEncoding(run.outputEncoding == OutputEncoding::Auto && unicode ? OutputEncoding::Utf8
                                                                              : run.outputEncoding);
  if (!read) return false;
  console.emitLine(Mark::Commentable, texts::dataFileLine, run.dataFile.shown.c_str());
  console.emitLine(Mark::Plain, "\n");
  setTapeTarget(run.plan, state.loadedPlan);
  // A target below 0 (typed so, or wrapped past 32 bits) stands for none.
  if (run.plan.targetSeconds < 0) {
    console.note("the target %s is below 0 and stands for none: a side's target is half the total, %s",
                 clockText(run.plan.targetSeconds).c_str(), clockText(state.loadedPlan.targetSeconds).c_str());
  }
  // --exact says it with its verdict.
  if (run.plan.toleranceSeconds < 0 && !run.exact) {
    console.note("%s", negativeToleranceText(run.plan.toleranceSeconds).c_str());
  }
  return true;
}

// --- Album order and several tapes ---
// --keep-order and --tapes read, plan and print in album/; the card reads the
// one tape's plan as the report showed it, or the set of tapes.
int runAlbumPlan(const Invocation& run, Console& console) {
  const AlbumRequest request{run.plan, run.dataFile, run.inputEncoding, run.outputEncoding,
                             run.keepOrder, run.tapes, run.seedGiven, run.bestSeeds > 0};
  const AlbumRun album = runAlbum(request, console);
  if (album.end == AlbumEnd::DataFileFailed) return exit_code::dataFileFailed;
  if (album.end == AlbumEnd::ProgramError) return exit_code::programError;
  const TrackSources& sources = album.sources;
  const int code = album.end == AlbumEnd::Planned ? exit_code::success : exit_code::optimisationFailed;
  if (noTrackToMake(run, album.oneTape ? static_cast<size_t>(album.oneTape->plan.trackCount) : album.tracks.size(),
                    console)) {
    return code;
  }
  if (code != exit_code::success) {  // as any run: no card or sheet of a failed plan
    if (!run.card.path.empty()) console.note("no card written: the plan failed (exit code %d)", code);
    if (!run.sheetPath.empty()) console.note("no sheet written: the plan failed (exit code %d)", code);
  } else {
    if (!run.card.path.empty()) {
      const bool written = album.oneTape
                               ? writeInsertCard(run, *album.oneTape, console, &sources)
                               : writeTapeSetCard(run, album.tracks, album.targetSeconds, album.tapes, console);
      if (!written) return exit_code::cardFailed;
    }
    if (!run.sheetPath.empty()) {
      if (album.oneTape) {
        if (!writeSheet(run, *album.oneTape, console)) return exit_code::sheetFailed;
      } else {
        // A side of several tapes may hold more than one tape's plan can, so the
        // sheet reads the set itself.
        std::string reason;
        const WriteStatus status = writeTapesSheet(run.sheetPath, planFileRules(run), run.plan, album.tracks,
                                                   album.tapes, {run.keepOrder, run.tapes}, run.dataFile.typed, reason);
        if (status != WriteStatus::Written) {
          notePlanFileRefusal(status, run.sheetPath, reason, "sheet", console);
          return exit_code::sheetFailed;
        }
      }
    }
  }
  if (run.render.folder.empty()) return code;
  const std::vector<SideSource> sides = album.oneTape ? sidesOfPlan(album.oneTape->plan, sources, run.plan.tape)
                                                      : sidesOfTapes(album.tracks, album.tapes, sources, run.plan.tape);
  return renderPlanSides(run, code, sides, sources, console);
}

}  // namespace

int runProgram(int argc, const char* const* argv, RunState& state, Console& console, Keyboard& keyboard) {
  flushKeyboard(keyboard);
  if (const int code = readCommandLine(argc, argv, state, console); code >= 0) return code;
  // The files made from the plan are checked before anything is read.
  if (!state.invocation.card.path.empty() && !cardDestinationAllowed(state.invocation, console)) {
    return exit_code::cardFailed;
  }
  if (!state.invocation.sheetPath.empty() &&
      !planFileAllowed(state.invocation, state.invocation.sheetPath, "sheet", console)) {
    return exit_code::sheetFailed;
  }
  if (!state.invocation.render.folder.empty() && !renderFolderAllowed(state.invocation, console)) {
    return exit_code::renderFailed;
  }
  if (state.invocation.keepOrder || state.invocation.tapes >= 0) return runAlbumPlan(state.invocation, console);
  TrackSources sources;
  if (!loadTracks(state, console, sources)) return exit_code::dataFileFailed;

  const Invocation& run = state.invocation;
  const RunOptions& options = run.plan;
  const bool swept = run.bestSeeds > 0 && !run.exact && chooseBestSeed(state, console, keyboard);
  PlanOrigin origin{PlanOrigin::Kind::Exact, 0};
  OptOutcome outcome = OptOutcome::Success;
  if (run.exact) {
    outcome = planExactly(run, state.loadedPlan, state.workPlan, console);
  } else {
    const TapeSearch search(options, state.loadedPlan);
    outcome = search.plan(state.random, keyboard, state.optimiser, state.workPlan);
    origin = state.optimiser.origin;
    if (swept) origin.kind = PlanOrigin::Kind::Sweep;
  }
  keyboard.release();

  printTrackList(console, state.loadedPlan);
  printTargetLines(console, options, state.workPlan);
  const ArrangedPlan arranged = arrangeResult(options, state.loadedPlan, state.workPlan, outcome, origin);
  const int code = printResultReport(console, options, arranged) ? finish(console, outcome) : exit_code::programError;

  const bool ordinaryRunFailed = !run.exact && run.bestSeeds == 0 &&
                                 (code == exit_code::optimisationFailed || code == exit_code::sideBFailed);
  if (ordinaryRunFailed) adviseAfterFailure(options, state.loadedPlan, console);
  if (!run.exact && options.noOptimize) {
    // With a tape a side's hard end is its capacity; else the window's upper end.
    if (options.tape.hasTape()) noteOverruns(options, arranged, console);
    else noteSplitOverWindow(options, arranged.plan, console);
  }
  if (code == exit_code::success) adviseOnLopsidedPlan(options, state.loadedPlan, arranged.plan, console);
  if (noTrackToMake(run, static_cast<size_t>(state.loadedPlan.trackCount), console)) return code;
  // A card or sheet of a failed plan would look like a plan to record: none is
  // made, and the run keeps the code that says why.
  if (code != exit_code::success) {
    if (!run.card.path.empty()) console.note("no card written: the plan failed (exit code %d)", code);
    if (!run.sheetPath.empty()) console.note("no sheet written: the plan failed (exit code %d)", code);
  } else {
    if (!run.card.path.empty() && !writeInsertCard(run, arranged, console, &sources)) return exit_code::cardFailed;
    if (!run.sheetPath.empty() && !writeSheet(run, arranged, console)) return exit_code::sheetFailed;
  }
  if (run.render.folder.empty()) return code;
  return renderPlanSides(run, code, sidesOfPlan(arranged.plan, sources, options.tape), sources, console);
}
