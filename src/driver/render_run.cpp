/*
 * Turns a recorded plan into render requests, runs them through the module loader and reports the
 * outcome in notes and an exit code. sidesOfPlan builds the sources, which renderPlanSides and
 * measurePlanLevels copy into a request. Both run their task through underRenderControl, which
 * ties progress, Esc and stop signals to one cancel flag. Text that comes back from the render is
 * UTF-8 and passes through localeText before it reaches the console.
 */
#include "driver/render_run.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "driver/render_loader.h"
#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/progress_line.h"
#include "platform/signals.h"
#include "platform/text_encoding.h"
#include "render/render_messages.h"

namespace {

TrackSource sourceOf(const RecordedTrack& track) {
  TrackSource source;
  source.number = track.number;  // as the listings number the data file's tracks
  source.listedSeconds = track.entry.seconds;
  source.title = track.title;
  source.path = track.source.file;
  source.startFrame = track.source.startFrame;
  source.endFrame = track.source.endFrame;
  // An unreadable cue line does not stop the build here: the problem travels with the track in the
  // request.
  if (track.source.cueUnreadable) source.problem = N_("its ;@cue line cannot be read");
  return source;
}

SideSource sideOf(const std::string& name, const TapeModel& tape, const RecordedSide& recorded) {
  SideSource side;
  side.name = name;
  side.leadInSeconds = tape.leadInSeconds;
  side.gapSeconds = tape.gapSeconds;
  for (size_t i = 0; i < recorded.tracks.size(); ++i) {
    side.tracks.push_back(sourceOf(recorded.tracks[i]));
    // A side with its own gaps (--spread-gaps) carries each one.
    if (!recorded.gaps.empty()) side.tracks.back().gapBeforeSeconds = recorded.gapBefore(i, tape);
    // --fade-end: the side stops at its last track's cut, faded out before it.
    if (recorded.tracks[i].fadeOutSeconds > 0) {
      // With an end of 2700 and a fade of 5, the side stops at 2700 and the fade takes the 5
      // seconds before it. Each fading track overwrites these two fields, so the last one in order
      // decides.
      side.endSeconds = static_cast<double>(recorded.tracks[i].end);
      side.fadeSeconds = recorded.tracks[i].fadeOutSeconds;
    }
  }
  return side;
}


}  // namespace

// Where a relative source file is looked for, said whole.
static void noteSourceFolder(const TrackSources& sources, Console& console) {
  // An empty folder stands for the working folder, so each case below has a second wording that
  // prints no path.
  const std::string folder = localeText(sources.folder());
  // Points into `folder`, which must stay alive and unchanged until the last note.
  const char* where = folder.c_str();
  const bool working = folder.empty();
  switch (sources.home.kind) {
    case FileHome::Kind::Beside:
      if (working) {
        console.note("%s", "relative source files are looked for in the working folder, where the data file is");
      } else {
        console.note("relative source files are looked for in %s, where the data file is", where);
      }
      return;
    case FileHome::Kind::BesideLinkTarget:
      if (working) {
        console.note("%s", "relative source files are looked for in the working folder, where the file the data file's "
                           "link leads to is");
      } else {
        console.note("relative source files are looked for in %s, where the file the data file's link leads to is",
                     where);
      }
      return;
    // Leaves the switch for the pipe or device wording below, the one case that does not return
    // from inside it.
    case FileHome::Kind::WorkingFolder: break;
  }
  if (working) {
    console.note("%s", "relative source files are looked for in the working folder, as the data file is a pipe or a "
                       "device, in no folder");
  } else {
    console.note("relative source files are looked for in %s, as the data file is a pipe or a device, in no folder",
                 where);
  }
}

// Text that is not valid UTF-8 is passed through untouched, since it cannot be converted as UTF-8;
// valid text is converted to code page 932 only when the locale is not UTF-8.
std::string localeText(const std::string& utf8) {
  return userLocaleIsUtf8() || !isValidUtf8(utf8) ? utf8 : utf8ToCp932(utf8);
}

// Ctrl-C and SIGTERM stop it cleanly (any other fatal signal ends the run,
// and the program's writer removes the temporaries on the way out); the
// progress line is drawn a few times a second, the same beat polling the
// run's keyboard for Esc.
void underRenderControl(const RenderRequest& sides, Console& console, Keyboard& keys,
                        const std::function<void(RenderControl&)>& task) {
  // Named, so that it lives until the function returns and spans the whole task.
  const StopRequests stops;
  // Esc stores into this same flag, so the task has a single thing to watch whatever asked for the
  // stop.
  std::atomic<bool>& stop = StopRequests::flag();
  // Paired with release() at the end: the keyboard is polled only between the two.
  keys.resume();
  ProgressLine bar(console.notes(), standardErrorIsTerminal());
  // Lets the first report through whatever the clock reads. `last` starts at the clock's epoch,
  // which may lie less than 100 ms back, so comparing times alone could drop it.
  bool polled = false;
  std::chrono::steady_clock::time_point last{};
  RenderControl control;
  control.progress = [&](const RenderProgress& progress) {
    const auto now = std::chrono::steady_clock::now();
    // Reports at 0, 40 and 100 ms draw at the first and third. Skipped reports do not move `last`,
    // so frequent calls cannot put off the next drawing for ever.
    if (polled && now - last < std::chrono::milliseconds(100)) return;
    polled = true;
    last = now;
    if (escapePressed(keys)) stop.store(true);
    bar.draw(progressLine(sides, progress));
  };
  // The control refers to locals of this function (the flag, the bar, the keyboard state), so a
  // task must not keep it after returning.
  control.cancel = &stop;
  task(control);
  // Cleared before returning, so that the callers' notes do not run into a half-drawn bar.
  bar.clear();
  keys.release();
}

namespace {

// The render under the run's control, writing through the program's writer.
RenderResult renderWithControl(const RenderRequest& request, Console& console, Keyboard& keys) {
  // Outlives the module call that writes through it, and is destroyed before renderPlanSides tries
  // to remove a folder made for the render.
  FileBatch files;
  RenderResult result;
  underRenderControl(request, console, keys, [&](RenderControl& control) {
    control.files = &files;
    result = renderSidesThroughModule(request, control);
  });
  return result;
}

// The folder the sides go to: made when missing (not its parents). False,
// said why, when it cannot be had.
bool renderFolder(const std::string& folder, bool& made, Console& console) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) return true;
    console.note("no side files written: '%s' is not a folder", folder.c_str());
    return false;
  }
  // create_directory gives false without an error when the folder has appeared since the check
  // above. `made` then stays false, and the caller will not remove a folder it did not make.
  made = fs::create_directory(folder, error);
  if (error) {
    console.note("no side files written: cannot make the folder '%s': %s", folder.c_str(), error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

// A missing folder passes, because renderFolder makes it later; nothing is created here.
// renderFolder checks again, as the path may have changed by the time the plan is done.
bool renderFolderAllowed(const Invocation& run, Console& console) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(run.render.folder, error);
  if (!std::filesystem::exists(status) || std::filesystem::is_directory(status)) return true;
  console.note("no side files written: '%s' is not a folder", run.render.folder.c_str());
  return false;
}

// The order, A before B and tape by tape, matters beyond the names: notePlanLevels pairs sides
// with levels by index.
std::vector<SideSource> sidesOfPlan(const RecordedPlan& plan) {
  std::vector<SideSource> sides;
  for (size_t t = 0; t < plan.tapes.size(); ++t) {
    const std::string prefix = plan.severalTapes() ? std::to_string(t + 1) : "";
    sides.push_back(sideOf(prefix + "A", plan.tape, plan.tapes[t].sideA));
    sides.push_back(sideOf(prefix + "B", plan.tape, plan.tapes[t].sideB));
  }
  return sides;
}

// The steps depend on their order: refuse a failed plan, get the folder, render, unlist the
// folder, remove it if nothing was written, then report. The plan's code is returned only for a
// failed plan or for sides that were written; every other way out gives renderFailed.
int renderPlanSides(const Invocation& run, int planCode, const std::vector<SideSource>& sides,
                    const TrackSources& sources, Console& console, Keyboard& keyboard,
                    std::vector<SideLevels>* levels) {
  // Side files of a failed plan would look like a tape to record.
  if (planCode != 0) {
    console.note("no side files written: the plan failed (exit code %d)", planCode);
    return planCode;
  }
  bool made = false;
  // A fatal signal during the render removes the folder made for it, after
  // the side files' temporaries: nothing else goes into it.
  TemporaryName madeFolder;
  {
    // Making the folder and listing it count as one step. A fatal signal between the two would end
    // the run with a new folder that is not yet listed for removal.
    const FatalSignalsHeld held;
    if (!renderFolder(run.render.folder, made, console)) return exit_code::renderFailed;
    madeFolder.path = run.render.folder;
    // A folder that stood before the run is not listed, so it is never removed on this run's
    // account.
    if (made) listTemporary(madeFolder);
  }
  RenderRequest request;
  request.sides = sides;
  request.folder = run.render.folder;
  request.sourceFolder = sources.folder();
  request.format = run.render.format;
  request.normalize = run.render.normalize;
  request.toneFile = run.play.tone;
  request.tone = run.play.toneForm;
  request.levels = levels != nullptr;
  // Either input may have no name, and an empty one is not added.
  if (!sources.dataFile.empty()) request.keepPaths.push_back(sources.dataFile);
  if (!run.fillerPath.empty()) request.keepPaths.push_back(run.fillerPath);

  const RenderResult result = renderWithControl(request, console, keyboard);
  // Done for every outcome and before any return below, since madeFolder is a local. From here on,
  // removing the folder is up to the code that follows.
  if (made) unlistTemporary(madeFolder);
  if (result.status != RenderResult::Status::Written && made) {
    std::error_code ignored;
    // remove() takes away an empty directory only and does not descend into a full one. An error
    // is dropped because the render's own outcome is what gets reported.
    std::filesystem::remove(run.render.folder, ignored);  // only ever empty here
  }
  switch (result.status) {
    case RenderResult::Status::Written:
      for (const SideReport& side : result.sides) {
        console.note("%s", localeText(sideLine(side)).c_str());
        for (const TrackReport& track : side.tracks) {
          if (track.lengthDiffers) console.note("%s", localeText(lengthLine(side, track)).c_str());
          if (request.normalize) console.note("%s", localeText(gainLine(side, track)).c_str());
        }
      }
      // Assigned only when every side was written, so after any other outcome the caller's vector
      // is as it was.
      if (levels != nullptr) *levels = result.levels;
      return planCode;
    case RenderResult::Status::Refused: {
      bool relative = false;
      for (const TrackProblem& problem : result.problems) {
        console.note("%s", localeText(problemLine(request, problem)).c_str());
        // One relative path is enough to explain the search folder, once, after all the problems:
        // "music/a.flac" sets this, "/music/a.flac" and an empty path do not.
        relative = relative || (!problem.path.empty() && problem.path.front() != '/');
      }
      if (relative) noteSourceFolder(sources, console);
      if (result.problems.empty()) {
        console.note("no side files written: %s", localeText(result.error).c_str());
      } else {
        // The count is passed twice: first to choose singular or plural, then to fill the %zu.
        console.notePlural(result.problems.size(), "no side files written: %zu track cannot be rendered",
                           "no side files written: %zu tracks cannot be rendered", result.problems.size());
      }
      return exit_code::renderFailed;
    }
    case RenderResult::Status::Cancelled:
      console.note("%s", "the render was stopped: no side files written");
      return exit_code::renderFailed;
    // Shares the closing note after the switch, which gives the error text.
    case RenderResult::Status::Failed:
      break;
  }
  console.note("no side files written: %s", localeText(result.error).c_str());
  return exit_code::renderFailed;
}

// Uses the same control and source folder as a render, but names no output folder or format.
// `levels` is replaced only on success.
int measurePlanLevels(const Invocation& run, const std::vector<SideSource>& sides, const TrackSources& sources,
                      Console& console, Keyboard& keyboard, std::vector<SideLevels>& levels) {
  RenderRequest request;
  request.sides = sides;
  request.sourceFolder = sources.folder();
  request.normalize = run.render.normalize;
  LevelsResult result;
  underRenderControl(request, console, keyboard,
                     [&](RenderControl& control) { result = measureLevelsThroughModule(request, control); });
  if (result.status == RenderResult::Status::Written) {
    levels = result.sides;
    return exit_code::success;
  }
  // Problems are listed before the summary for a cancelled run too, so tracks already found
  // unreadable are still named.
  for (const TrackProblem& problem : result.problems) {
    console.note("%s", localeText(problemLine(request, problem)).c_str());
  }
  if (result.status == RenderResult::Status::Cancelled) {
    console.note("%s", "the levels were not measured: stopped");
  } else if (result.problems.empty()) {
    console.note("the levels were not measured: %s", localeText(result.error).c_str());
  } else {
    console.notePlural(result.problems.size(), "the levels were not measured: %zu track cannot be read",
                       "the levels were not measured: %zu tracks cannot be read", result.problems.size());
  }
  return exit_code::renderFailed;
}

void notePlanLevels(const std::vector<SideSource>& sides, const std::vector<SideLevels>& levels, Console& console) {
  // Stops at the shorter list: four sides with no levels print nothing.
  for (size_t s = 0; s < levels.size() && s < sides.size(); ++s) {
    console.note("%s", localeText(levelsLine(sides[s], levels[s])).c_str());
  }
}
