#include "driver/plan_outputs.h"

#include <algorithm>
#include <optional>

#include "driver/insert_card.h"
#include "driver/master_run.h"
#include "driver/plan_files.h"
#include "driver/play_run.h"
#include "driver/render_run.h"
#include "platform/console.h"
#include "platform/exit_codes.h"
#include "platform/message_catalogue.h"
#include "report/recording_sheet.h"

namespace {

bool cardAsked(const Invocation& run) { return !run.card.path.empty(); }
bool sheetAsked(const Invocation& run) { return !run.sheetPath.empty(); }
bool labelsAsked(const Invocation& run) { return !run.card.labelsPath.empty(); }
bool sidesAsked(const Invocation& run) { return !run.render.folder.empty(); }
bool playAsked(const Invocation& run) { return run.play.asked; }
bool levelsAsked(const Invocation& run) { return run.levels; }
// Nothing to check before the data file is read: the sources and the sound
// device are tried after the listing.
bool checkedAfterThePlan(const Invocation&, Console&) { return true; }
bool masterAsked(const Invocation& run) { return !run.master.folder.empty(); }

bool cardAllowed(const Invocation& run, Console& console) {
  return planFileAllowed(run, run.card.path, "card", console);
}
bool labelsAllowed(const Invocation& run, Console& console) {
  return planFileAllowed(run, run.card.labelsPath, "labels", console);
}
bool sheetAllowed(const Invocation& run, Console& console) {
  return planFileAllowed(run, run.sheetPath, "sheet", console);
}

// Each side's levels (--levels), measured once: by the render when the side
// files are written (its own pass), else by a pass of their own; what the
// notes and the sheet then say.
struct FoundLevels {
  bool tried = false;  // by the render: no second pass when it stopped
  std::optional<std::vector<SideLevels>> sides;
};

// What an output is made from.
struct MadeFrom {
  const RecordedPlan& plan;
  const TrackSources& sources;
  const std::vector<SideSource>& sides;
  Keyboard& keyboard;
  FoundLevels& levels;
};

// The levels as the sheet names them: on the side's clock in seconds, the
// track by its position on its side.
std::vector<SheetLevels> sheetLevelsOf(const std::vector<SideLevels>& found) {
  std::vector<SheetLevels> levels;
  for (const SideLevels& side : found) {
    const int rate = std::max(side.rate, 1);
    const auto place = [&](const SidePlace& at) {
      return SheetPlace{at.frame / rate, at.track + 1, at.inTrack / rate};
    };
    levels.push_back({side.name, side.loudestLufs, place(side.loudest), side.peakDb, place(side.peak)});
  }
  return levels;
}

bool makeCard(const Invocation& run, const MadeFrom& from, Console& console) {
  return writeInsertCard(run, from.plan, from.sources, console);
}

bool makeLabels(const Invocation& run, const MadeFrom& from, Console& console) {
  return writeShellLabels(run, from.plan, console);
}

bool makeSheet(const Invocation& run, const MadeFrom& from, Console& console) {
  const RecordedPlan& plan = from.plan;
  std::string reason;
  const std::vector<SheetLevels> levels =
      from.levels.sides ? sheetLevelsOf(*from.levels.sides) : std::vector<SheetLevels>{};
  const WriteStatus status =
      writeRecordingSheet(run.sheetPath, planFileRules(run), plan, run.dataFile.typed, reason, levels);
  if (status == WriteStatus::Written) return true;
  notePlanFileRefusal(status, run.sheetPath, reason, "sheet", console);
  return false;
}

bool makeSides(const Invocation& run, const MadeFrom& from, Console& console) {
  std::vector<SideLevels> levels;
  const bool measure = levelsAsked(run);
  const bool made = renderPlanSides(run, exit_code::success, from.sides, from.sources, console, from.keyboard,
                                    measure ? &levels : nullptr) == exit_code::success;
  from.levels.tried = measure;
  if (made && measure) from.levels.sides = levels;
  return made;
}

bool makeLevels(const Invocation& run, const MadeFrom& from, Console& console) {
  const std::vector<SideSource> sides = sidesOfPlan(from.plan);
  if (!from.levels.sides && from.levels.tried) {
    console.note("%s", "the levels were not measured: the side files were not written");
    return false;
  }
  if (!from.levels.sides) {
    std::vector<SideLevels> levels;
    if (measurePlanLevels(run, sides, from.sources, console, from.keyboard, levels) != exit_code::success) {
      return false;
    }
    from.levels.sides = levels;
  }
  notePlanLevels(sides, *from.levels.sides, console);
  return true;
}

bool makePlay(const Invocation& run, const MadeFrom& from, Console& console) {
  return playPlanSides(run, from.plan, from.sources, console, from.keyboard) == exit_code::success;
}

bool makeMaster(const Invocation& run, const MadeFrom& from, Console& console) {
  return writePlanMaster(run, from.plan, from.sources, console, from.keyboard);
}

struct PlanOutput {
  // The notes that say it was not made: for a list of no track, and after a
  // failed plan (with its exit code).
  const char* noTrack;
  const char* planFailed;
  bool (*asked)(const Invocation&);
  bool (*allowed)(const Invocation&, Console&);
  bool (*make)(const Invocation&, const MadeFrom&, Console&);
  int failed;  // the exit code when it cannot be made
};

// In the order they are checked and made.
constexpr PlanOutput outputs[] = {
    {N_("no card written: the data file holds no track"), N_("no card written: the plan failed (exit code %d)"),
     cardAsked, cardAllowed, makeCard, exit_code::cardFailed},
    {N_("no labels written: the data file holds no track"), N_("no labels written: the plan failed (exit code %d)"),
     labelsAsked, labelsAllowed, makeLabels, exit_code::cardFailed},
    {N_("no side files written: the data file holds no track"), N_("no side files written: the plan failed (exit code %d)"),
     sidesAsked, renderFolderAllowed, makeSides, exit_code::renderFailed},
    {N_("no master written: the data file holds no track"), N_("no master written: the plan failed (exit code %d)"),
     masterAsked, masterFolderAllowed, makeMaster, exit_code::renderFailed},
    {N_("no levels measured: the data file holds no track"), N_("no levels measured: the plan failed (exit code %d)"),
     levelsAsked, checkedAfterThePlan, makeLevels, exit_code::renderFailed},
    // After the levels, which it says where to set the deck's level from.
    {N_("no sheet written: the data file holds no track"), N_("no sheet written: the plan failed (exit code %d)"),
     sheetAsked, sheetAllowed, makeSheet, exit_code::sheetFailed},
    // Last: the deck plays what every other output already shows.
    {N_("nothing played: the data file holds no track"), N_("nothing played: the plan failed (exit code %d)"),
     playAsked, checkedAfterThePlan, makePlay, exit_code::playFailed},
};

}  // namespace

bool anyPlanOutputAsked(const Invocation& run) {
  for (const PlanOutput& output : outputs) {
    if (output.asked(run)) return true;
  }
  return false;
}

int checkPlanOutputs(const Invocation& run, Console& console) {
  for (const PlanOutput& output : outputs) {
    if (output.asked(run) && !output.allowed(run, console)) return output.failed;
  }
  return -1;
}

int makePlanOutputs(const Invocation& run, int planCode, bool make, const RecordedPlan& plan,
                    const TrackSources& sources, Console& console, Keyboard& keyboard) {
  // A list of no track makes nothing: an empty tape would look like one to record.
  if (tracksAsRead(plan).empty()) {
    for (const PlanOutput& output : outputs) {
      if (output.asked(run)) console.note("%s", output.noTrack);
    }
    return planCode;
  }
  const std::vector<SideSource> sides = make && sidesAsked(run) ? sidesOfPlan(plan) : std::vector<SideSource>{};
  // No output may be an input of the run or another output: checked once the
  // plan names every file, before any is written.
  // The fillers' audio is read too; their files are whole paths.
  TrackSources read = sources;
  for (const RecordedTape& tape : plan.tapes) {
    for (const RecordedSide* side : {&tape.sideA, &tape.sideB}) {
      for (const RecordedTrack& track : side->tracks) {
        if (track.filler) read.tracks.push_back(track.source);
      }
    }
  }
  if (make && !outputsAllowed(run, read, sides, console)) return exit_code::cardFailed;
  FoundLevels levels;
  const MadeFrom from{plan, sources, sides, keyboard, levels};
  int code = -1;
  for (const PlanOutput& output : outputs) {
    if (!output.asked(run)) continue;
    if (!make) {
      // A card, sheet or side file of a failed plan would look like a plan to record.
      console.note(output.planFailed, planCode);
    } else if (!output.make(run, from, console) && code < 0) {
      code = output.failed;  // the others are still made
    }
  }
  return code >= 0 ? code : planCode;
}
