/*
 * Runs an interactive session over one track list. The list is loaded for planning and read again
 * as raw bytes for rewriting, then a context is filled with the run's options and two callbacks,
 * one grouping tracks into album units and one saving the list. A first plan is made before the
 * screen opens; the loop then draws, reads a key and lets the editor act on it. Card, sheet and
 * render outputs are made from the plan on the screen, with the screen suspended meanwhile.
 */
#include "driver/edit_run.h"

#include <memory>
#include <string>

#include "album/album_units.h"
#include "edit/edit_screen.h"
#include "edit/edit_state.h"
#include "edit/list_file.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/curses_screen.h"
#include "platform/exit_codes.h"
#include "platform/input_file.h"
#include "platform/keyboard.h"
#include "driver/plan_outputs.h"
#include "tracklist/recorded_plan.h"
#include "platform/text_encoding.h"
#include "tape/tape_window.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/tape_model.h"

namespace {

// The editor's keys from the screen's (they name the same keys).
int editKey(int key) {
  // Keys not listed pass through as they are, so ordinary characters need no entry. The key for a
  // lost screen never gets this far: the loop ends on it first.
  switch (key) {
    case screen_key::up: return edit::key::up;
    case screen_key::down: return edit::key::down;
    case screen_key::pageUp: return edit::key::pageUp;
    case screen_key::pageDown: return edit::key::pageDown;
    case screen_key::tab: return edit::key::tab;
    case screen_key::resize: return edit::key::resize;
    default: return key;
  }
}

// The plan on the screen as every output after a plan reads it.
RecordedPlan recordedPlanOf(const edit::State& state, const edit::Context& context, const TrackSources& sources) {
  RecordedPlan plan;
  plan.tape = context.options.tape;
  plan.targetSeconds = context.loaded.targetSeconds;
  plan.toleranceSeconds = context.options.toleranceSeconds;
  plan.origin = PlanOrigin{PlanOrigin::Kind::Exact, 0};
  // Keeps the order of the list. The numbers in it are track numbers, so the slot and the entry
  // position are each looked up from them.
  const auto tracks = [&](const std::vector<int>& list) {
    std::vector<RecordedTrack> recorded;
    for (int t : list) {
      recorded.push_back(recordedTrack(context.loaded.tracks[slotOf(t)], entryPositionOf(context.loaded, static_cast<int16_t>(t)),
                                       &sources));
    }
    return recorded;
  };
  plan.tapes.push_back({recordedSide(plan.tape, tracks(state.lists.sideA)),
                        recordedSide(plan.tape, tracks(state.lists.sideB))});
  plan.unrecorded = tracks(state.lists.unrecorded);
  plan.album = sources.album;
  return plan;
}

bool outputsAsked(const Invocation& run) {
  return !run.card.path.empty() || !run.sheetPath.empty() || !run.render.folder.empty();
}

}  // namespace

int runEditor(RunState& state, Console& console) {
  Invocation& run = state.invocation;
  // The list is named as it is typed: a Linux path, never upper-cased.
  run.dataFile = {run.editFile, run.editFile, utf8ToCp932(run.editFile)};
  std::string reason;
  // Refused before anything is read: the editor has nowhere to be shown.
  if (!standardStreamsAreTerminal()) {
    console.note("%s", "--edit needs a terminal: standard input and output must both be one");
    return exit_code::usageShown;
  }
  bool unicode = false;
  TrackSources sources;
  std::vector<int> albums;
  if (!readDataFile(console, run.dataFile, run.inputEncoding, state.loadedPlan, unicode, &sources, &albums)) {
    return exit_code::dataFileFailed;
  }
  const std::string path = run.editFile;
  // The tracks read above serve planning; the file's own bytes are what a later write starts from.
  const std::optional<std::string> bytes = readWholeFile(path, reason);
  if (!bytes) {
    console.note("%s: %s", path.c_str(), reason.c_str());
    return exit_code::dataFileFailed;
  }
  edit::ListFile file = edit::readListFile(*bytes, state.loadedPlan.trackCount);

  edit::Context context;
  context.options = run.plan;
  context.loaded = state.loadedPlan;
  context.keepOrder = run.keepOrder;
  setTapeTarget(context.options, context.loaded);
  context.albumsWhole = run.albumsWhole;
  context.albums = albums;
  // One entry for each track: a shorter list is filled up with 0, a longer one cut.
  context.albums.resize(static_cast<std::size_t>(context.loaded.trackCount), 0);
  // The units --albums-whole plans with: an album longer than a side (past its
  // hard end, with a tape its capacity) cut in its own order.
  const SideWindow window = tapeWindow(context.options, context.loaded.targetSeconds);
  const SideLimits limits{window.lower, context.options.tape.hasTape() ? context.options.tape.capacity() : window.upper,
                          context.options.tape};
  // This callback holds its limits by value, but the write callback below refers to locals of this
  // call, so context must not outlive it.
  context.albumUnits = [limits](std::span<const int32_t> seconds, std::span<const int> groups,
                                std::span<const TrackPin> pins) {
    AlbumUnits units = albumUnits(seconds, groups, limits, pins);
    return edit::Context::Units{std::move(units.seconds), std::move(units.tracks), std::move(units.pins)};
  };
  context.write = [&](const edit::Lists& lists, std::string& why) {
    // Empty text counts as failure, and the file on disk is then left as it is.
    const std::string text = edit::writtenList(file, lists, why);
    if (text.empty()) return false;
    WriteRules rules;
    rules.replaceExisting = true;
    if (writeFileAtomically(path, text, rules, why) != WriteStatus::Written) return false;
    // What is on disk now is what the next write starts from.
    file = edit::readListFile(text, state.loadedPlan.trackCount);
    return true;
  };
  // The order matters: replan works from the pins read from the file, and only then is the undo
  // history emptied and the result taken as written. The session so starts with nothing to undo
  // and no difference from the written lists.
  edit::State editor = edit::startState(context.loaded, TapePlan{}, edit::pinsOf(file));
  edit::replan(editor, context);
  editor.undo.clear();
  editor.written = editor.lists;

  // Opened only after reading and planning, so that earlier failures leave their notes on the
  // ordinary terminal.
  std::unique_ptr<CursesScreen> screen = CursesScreen::open(reason);
  if (!screen) {
    console.note("%s", reason.c_str());
    return exit_code::usageShown;
  }
  const edit::Heading heading{run.editFile, tapeName(run.plan.tape), "the exact search"};
  for (;;) {
    edit::drawScreen(*screen, editor, context, heading);
    const int key = screen->readKey();
    if (key == screen_key::gone) break;
    // A resize is repainted first and still goes on to the editor, which has its own key for it.
    if (key == screen_key::resize) screen->repaint();
    const edit::Action action = edit::handleKey(editor, context, editKey(key));
    if (action == edit::Action::Quit) break;
    if (action == edit::Action::WriteOutputs) {
      if (!outputsAsked(run)) {
        editor.message = "W: no --card, --sheet or --render was given";
        continue;
      }
      // Their notes go to the normal screen, below the command that started the editor.
      screen->suspend();
      NoKeyboard keys;
      // Takes the plan as edited, whether or not the list was saved. A failure only sets the
      // message: the session goes on, and quitting still returns success.
      const int code = makePlanOutputs(run, exit_code::success, true, recordedPlanOf(editor, context, sources),
                                       sources, console, keys);
      screen->resume();
      editor.message = code == exit_code::success ? "W: written" : "W: not everything was written (exit code " +
                                                                      std::to_string(code) + "; quit to read why)";
    }
  }
  // The screen is closed before the note, which belongs on the ordinary terminal.
  screen.reset();
  if (editor.unwritten()) console.note("%s", "the list was left as it was: the pins set in the editor are not written");
  return exit_code::success;
}
