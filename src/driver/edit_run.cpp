#include "driver/edit_run.h"

#include <memory>
#include <string>

#include "edit/edit_screen.h"
#include "edit/edit_state.h"
#include "edit/list_file.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/curses_screen.h"
#include "platform/exit_codes.h"
#include "platform/input_file.h"
#include "platform/text_encoding.h"
#include "tape/tape_window.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/tape_model.h"

namespace {

// The editor's keys from the screen's (they name the same keys).
int editKey(int key) {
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
  if (!readDataFile(console, run.dataFile, run.inputEncoding, state.loadedPlan, unicode)) {
    return exit_code::dataFileFailed;
  }
  const std::string path = run.editFile;
  const std::optional<std::string> bytes = readWholeFile(path, reason);
  if (!bytes) {
    console.note("%s: %s", path.c_str(), reason.c_str());
    return exit_code::dataFileFailed;
  }
  edit::ListFile file = edit::readListFile(*bytes, state.loadedPlan.trackCount);

  edit::Context context;
  context.options = run.plan;
  context.loaded = state.loadedPlan;
  setTapeTarget(context.options, context.loaded);
  context.write = [&](const edit::Lists& lists, std::string& why) {
    const std::string text = edit::writtenList(file, lists, why);
    if (text.empty()) return false;
    WriteRules rules;
    rules.replaceExisting = true;
    if (writeFileAtomically(path, text, rules, why) != WriteStatus::Written) return false;
    // What is on disk now is what the next write starts from.
    file = edit::readListFile(text, state.loadedPlan.trackCount);
    return true;
  };
  edit::State editor = edit::startState(context.loaded, TapePlan{}, edit::pinsOf(file));
  edit::replan(editor, context);
  editor.undo.clear();
  editor.written = editor.lists;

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
    const edit::Action action = edit::handleKey(editor, context, editKey(key));
    if (action == edit::Action::Quit) break;
    if (action == edit::Action::WriteOutputs) {
      editor.message = "W: the sheet, card and side audio are made by a run without --edit for now";
    }
  }
  screen.reset();
  if (editor.unwritten()) console.note("%s", "the list was left as it was: the pins set in the editor are not written");
  return exit_code::success;
}
