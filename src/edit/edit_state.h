// edit_state.h - what the editor (--edit) shows and the keys change: side A,
// side B and the unrecorded tracks, the pins, the cursor, undo and redo, and
// whether the list on disk says what the screen does. A plain value: the keys
// change it with no terminal in sight; drawing it is the screen's, and writing
// the file, the outputs and quitting are the caller's, told by the key's action.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_pins.h"

namespace edit {

enum class Place : int8_t { SideA, SideB, Unrecorded };

// Where a pinned track must stay. Pinned to Unrecorded is a skipped track;
// an opener starts its side, a closer ends it; one not pinned (";@first"
// with no ";@side") starts or ends the side a re-plan puts it on.
struct Pin {
  bool pinned = false;
  Place place = Place::Unrecorded;
  bool opener = false;
  bool closer = false;
  bool operator==(const Pin&) const = default;
};

struct Track {
  int number = 0;             // its line among the data file's tracks, from 1
  std::string title, artist;  // code page 932, their padding cut
  int32_t seconds = 0;
};

// The three lists (track numbers) and the pins (by number - 1): what undo
// goes back over and what is written.
struct Lists {
  std::vector<int> sideA, sideB, unrecorded;
  std::vector<Pin> pins;
  bool operator==(const Lists&) const = default;
};

// Keys that are not a character; a character key is its own code.
namespace key {
inline constexpr int up = -2, down = -3, pageUp = -4, pageDown = -5, tab = -6, escape = 27, ctrlC = 3;
inline constexpr int resize = -7;  // the terminal changed its size: nothing for the state
}  // namespace key

// What the caller does after a key.
enum class Action : int8_t { None, Quit, WriteOutputs };

struct State {
  std::vector<Track> tracks;  // by number - 1
  Lists lists;
  Lists written;              // as the file on disk says
  int list = 0;               // the list the cursor is in: 0 side A, 1 side B, 2 unrecorded
  int cursor = 0;             // its row in that list
  int pageRows = 10;          // PgUp and PgDn move this many (the screen sets it)
  std::vector<Lists> undo, redo;
  bool helpShown = false;
  bool askingToQuit = false;  // q with something not written: the next key answers
  std::string message;        // the status line's last word (UTF-8)

  // Only the pins are written: an order within a side or a plan is the screen's.
  bool unwritten() const { return lists.pins != written.pins; }
  const std::vector<int>& listAt(int which) const;
};

// What a re-plan and a write need from the run: the settings, the loaded plan
// (every track, its target set) and how the list is written.
struct Context {
  RunOptions options;
  TapePlan loaded;
  bool keepOrder = false;  // --keep-order: a re-plan keeps the list's order
  // --albums-whole: a re-plan keeps each album (albums[number - 1] its group)
  // on one side; `albumUnits` cuts a run of tracks (their seconds, groups and
  // pins, or no pins) into the units a plan places, each with its weight,
  // its tracks by their place in the run and, given pins, its tracks' pins
  // joined (the run's own planner gives it).
  bool albumsWhole = false;
  std::vector<int> albums;
  struct Units {
    std::vector<int32_t> seconds;
    std::vector<std::vector<int>> tracks;
    std::vector<TrackPin> pins;
  };
  std::function<Units(std::span<const int32_t>, std::span<const int>, std::span<const TrackPin>)> albumUnits;
  // Writes the list with these pins; false with the reason (UTF-8).
  std::function<bool(const Lists&, std::string&)> write;
};

// The editor's state for a loaded plan as planned (`planned`: its sides and
// unrecorded list) and the pins the file already holds (one per track, or none).
State startState(const TapePlan& loaded, const TapePlan& planned, const std::vector<Pin>& pins);

// One key: the state changed, and what the caller has to do.
Action handleKey(State& state, Context& context, int key);

// `r`: every track not pinned planned again by the exact search, the pinned
// ones where they are pinned (with --keep-order: side A a run of the list from
// its top, side B the run after it, skipped tracks left out, each pin on its
// side, and with --albums-whole too the split between albums as the run
// splits them; with --albums-whole: an album with a track pinned to a side goes to
// that side whole, one pinned to both sides is planned track by track, and
// every other album is one unit the search places, cut as the run cuts it);
// the message says how long it took or why no plan came. False when the lists
// stay as they were.
bool replan(State& state, const Context& context);

// The figures of a side's bar on the run's tape model.
struct BarFigures {
  int64_t used = 0;      // tape time: lead-in, music and gaps
  int64_t capacity = 0;  // the side's capacity, or the side's target without a tape
  int64_t free = 0;      // what is left, or 0
  int64_t over = 0;      // how far past the capacity, or 0
};
BarFigures barFigures(const State& state, const Context& context, const std::vector<int>& side);

// The keys, one line each (UTF-8), for `?` and the manual.
const std::vector<std::string>& keyHelp();

}  // namespace edit
