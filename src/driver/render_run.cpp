#include "driver/render_run.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>

#include "driver/render_loader.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/terminal_keyboard.h"
#include "platform/text_encoding.h"
#include "render/render_messages.h"

namespace {

// A field as the side's messages and playlist show it: UTF-8, without its padding.
std::string fieldText(const char* cp932) {
  std::string text = cp932ToUtf8(cp932);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TrackSource sourceOf(const TrackEntry& entry, int entryPosition, const TrackSources& sources) {
  TrackSource source;
  source.number = entryPosition + 1;  // as the listings number the data file's tracks
  source.listedSeconds = entry.seconds;
  source.title = fieldText(entry.title.data());
  if (const ListedSource* listed = sources.of(entryPosition)) {
    source.path = listed->file;
    source.startFrame = listed->startFrame;
    source.endFrame = listed->endFrame;
    if (!listed->title.empty()) source.title = listed->title;
  }
  return source;
}

SideSource emptySide(const std::string& name, const TapeModel& tape) {
  SideSource side;
  side.name = name;
  side.leadInSeconds = tape.leadInSeconds;
  side.gapSeconds = tape.gapSeconds;
  return side;
}

// Messages are UTF-8 here; a note is in the locale's encoding.
std::string localeText(const std::string& utf8) {
  return userLocaleIsUtf8() || !isValidUtf8(utf8) ? utf8 : utf8ToCp932(utf8);
}

// A line for the terminal itself: titles come from outside, so a control
// character of theirs (C0, DEL, C1) is shown as '?', never obeyed.
std::string terminalText(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      out += '?';
      if (c1) ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// --- Stopping: Esc, Ctrl-C and SIGTERM set the renderer's cancel flag ---

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void requestStop(int) { stopRequested.store(true); }

// For the render's length, Ctrl-C and SIGTERM stop it cleanly instead of
// ending the process with its temporary files; a signal the run was started
// to ignore stays ignored.
class StopSignals {
 public:
  StopSignals() : interrupt_(take(SIGINT)), terminate_(take(SIGTERM)) {}
  ~StopSignals() {
    if (interrupt_ != SIG_ERR) std::signal(SIGINT, interrupt_);
    if (terminate_ != SIG_ERR) std::signal(SIGTERM, terminate_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  using Handler = void (*)(int);
  static Handler take(int signal) {
    const Handler previous = std::signal(signal, requestStop);
    if (previous == SIG_IGN) std::signal(signal, SIG_IGN);
    return previous;
  }
  Handler interrupt_, terminate_;
};

// The progress bar on a terminal, drawn in place a few times a second; the
// same beat polls for Esc.
class ProgressBar {
 public:
  ProgressBar(Console& console, const RenderRequest& request, bool shown, Keyboard& keys)
      : console_(console), request_(request), shown_(shown), keys_(keys) {}

  void show(const RenderProgress& progress) {
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    if (escapePressed(keys_)) stopRequested.store(true);
    if (!shown_) return;
    // Wrapping is off while the line is written, so a line wider than the
    // terminal is cut at its edge and the next one still starts over it.
    console_.notes().write("\x1b[?7l\r" + localeText(terminalText(progressLine(request_, progress))) + "\x1b[K\x1b[?7h");
    drawn_ = true;
  }

  void clear() {
    if (drawn_) console_.notes().write("\r\x1b[K");
    drawn_ = false;
  }

 private:
  Console& console_;
  const RenderRequest& request_;
  bool shown_;
  Keyboard& keys_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

RenderResult renderWithControl(const RenderRequest& request, Console& console) {
  const StopSignals signals;
  stopRequested.store(false);
  const std::unique_ptr<Keyboard> keys = TerminalKeyboard::forStandardInput();
  keys->listenNow();
  ProgressBar bar(console, request, standardErrorIsTerminal(), *keys);
  RenderControl control;
  control.progress = [&](const RenderProgress& progress) { bar.show(progress); };
  control.cancel = &stopRequested;
  RenderResult result = renderSidesThroughModule(request, control);
  bar.clear();
  keys->release();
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
  made = fs::create_directory(folder, error);
  if (error) {
    console.note("no side files written: cannot make the folder '%s': %s", folder.c_str(), error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

bool renderFolderAllowed(const Invocation& run, Console& console) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(run.render.folder, error);
  if (!std::filesystem::exists(status) || std::filesystem::is_directory(status)) return true;
  console.note("no side files written: '%s' is not a folder", run.render.folder.c_str());
  return false;
}

std::vector<SideSource> sidesOfPlan(const TapePlan& plan, const TrackSources& sources, const TapeModel& tape,
                                    const std::string& prefix) {
  std::vector<SideSource> sides;
  const struct {
    const char* name;
    const TrackList& list;
    int16_t count;
  } lists[] = {{"A", plan.sideA, plan.sideACount}, {"B", plan.sideB, plan.sideBCount}};
  for (const auto& list : lists) {
    SideSource side = emptySide(prefix + list.name, tape);
    for (int i = 0; i < list.count && i < maxTracks; ++i) {
      const int16_t t = list.list[toIndex(i)];
      if (t < 1 || t > plan.trackCount) continue;
      side.tracks.push_back(sourceOf(plan.tracks[slotOf(t)], entryPositionOf(plan, t), sources));
    }
    sides.push_back(side);
  }
  return sides;
}

std::vector<SideSource> sidesOfTapes(const std::vector<TrackEntry>& tracks, const TapeSet& set,
                                     const TrackSources& sources, const TapeModel& tape) {
  std::vector<SideSource> sides;
  for (size_t s = 0; s < set.sides.size(); ++s) {
    SideSource side = emptySide(std::to_string(s / 2 + 1) + (s % 2 == 0 ? "A" : "B"), tape);
    for (const int t : set.sides[s].tracks) {
      if (t < 0 || static_cast<size_t>(t) >= tracks.size()) continue;
      side.tracks.push_back(sourceOf(tracks[static_cast<size_t>(t)], t, sources));
    }
    sides.push_back(side);
  }
  return sides;
}

int renderPlanSides(const Invocation& run, int planCode, const std::vector<SideSource>& sides,
                    const TrackSources& sources, Console& console) {
  // Side files of a failed plan would look like a tape to record.
  if (planCode != 0) {
    console.note("no side files written: the plan failed (exit code %d)", planCode);
    return planCode;
  }
  bool made = false;
  if (!renderFolder(run.render.folder, made, console)) return exit_code::renderFailed;
  RenderRequest request;
  request.sides = sides;
  request.folder = run.render.folder;
  request.sourceFolder = sources.folder();
  request.format = run.render.format;
  request.normalize = run.render.normalize;
  if (!sources.dataFile.empty()) request.keepPaths.push_back(sources.dataFile);

  const RenderResult result = renderWithControl(request, console);
  if (result.status != RenderResult::Status::Written && made) {
    std::error_code ignored;
    std::filesystem::remove(run.render.folder, ignored);  // only ever empty here
  }
  switch (result.status) {
    case RenderResult::Status::Written:
      for (const SideReport& side : result.sides) {
        for (const TrackReport& track : side.tracks) {
          if (track.lengthDiffers) console.note("%s", localeText(lengthLine(side, track)).c_str());
          if (request.normalize) console.note("%s", localeText(gainLine(side, track)).c_str());
        }
      }
      return planCode;
    case RenderResult::Status::Refused: {
      bool relative = false;
      for (const TrackProblem& problem : result.problems) {
        console.note("%s", localeText(problemLine(request, problem)).c_str());
        relative = relative || (!problem.path.empty() && problem.path.front() != '/');
      }
      if (relative) console.note("relative source files are looked for in %s", localeText(sources.folderText()).c_str());
      if (result.problems.empty()) {
        console.note("no side files written: %s", localeText(result.error).c_str());
      } else {
        console.note("no side files written: %zu track%s cannot be rendered", result.problems.size(),
                     result.problems.size() == 1 ? "" : "s");
      }
      return exit_code::renderFailed;
    }
    case RenderResult::Status::Cancelled:
      console.note("%s", "the render was stopped: no side files written");
      return exit_code::renderFailed;
    case RenderResult::Status::Failed:
      break;
  }
  console.note("no side files written: %s", localeText(result.error).c_str());
  return exit_code::renderFailed;
}
