/*
 * Holds the editor's three lists and their pins, and changes them key by key. startState builds
 * them from a plan, handleKey applies a key, replan places the unpinned tracks anew, and
 * barFigures measures a side for the screen. Tracks are known by their number from 1, which finds
 * their pin and data at number - 1. Undo works by whole copies of the lists, so a copy must be
 * stacked before a change is made, and `written` holds the copy last saved.
 */
#include "edit/edit_state.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "exact/exact_plan.h"
#include "tape/order_split.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"
#include "tracklist/side_window.h"
#include "tracklist/tape_model.h"
#include "tracklist/time_text.h"

namespace edit {

namespace {

// Reads up to the terminating NUL, which the field must have. Blanks at the end go, those in front
// stay, and a field of blanks becomes empty.
std::string trimmed(const char* field) {
  std::string text(field);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// 0 is side A, 1 side B and anything else the unrecorded tracks, the numbering State::list uses.
// The two functions below convert between it and Place.
std::vector<int>& listRef(Lists& lists, int which) {
  return which == 0 ? lists.sideA : which == 1 ? lists.sideB : lists.unrecorded;
}

int listOfPlace(Place place) { return place == Place::SideA ? 0 : place == Place::SideB ? 1 : 2; }

Place placeOfList(int which) { return which == 0 ? Place::SideA : which == 1 ? Place::SideB : Place::Unrecorded; }

// `number` must be a real track: the 0 that cursorTrack gives for an empty list would index far
// outside the pins, so callers test for it first.
Pin& pinOf(Lists& lists, int number) { return lists.pins[static_cast<std::size_t>(number - 1)]; }

// The track under the cursor, or 0 in an empty list.
int cursorTrack(const State& state) {
  const std::vector<int>& list = state.listAt(state.list);
  if (state.cursor < 0 || state.cursor >= static_cast<int>(list.size())) return 0;
  return list[static_cast<std::size_t>(state.cursor)];
}

// An empty list leaves the cursor at 0, for which cursorTrack reports no track.
void clampCursor(State& state) {
  const int size = static_cast<int>(state.listAt(state.list).size());
  state.cursor = std::clamp(state.cursor, 0, std::max(size - 1, 0));
}

// The cursor on track `number`, wherever it now stands.
void follow(State& state, int number) {
  for (int which = 0; which < 3; ++which) {
    const std::vector<int>& list = state.listAt(which);
    const auto at = std::find(list.begin(), list.end(), number);
    if (at != list.end()) {
      state.list = which;
      state.cursor = static_cast<int>(at - list.begin());
      return;
    }
  }
  // Reached when the track is in none of the lists; the cursor then merely stays within the
  // current one.
  clampCursor(state);
}

// Before a change: the lists as they were go on the undo stack, and what was
// undone can no longer be redone.
void remember(State& state) {
  state.undo.push_back(state.lists);
  // The undone lists grew out of a state that the coming change leaves behind.
  state.redo.clear();
}

// Unrecorded tracks stand in list order; a side's opener first, its closer last.
void keepOrderRules(Lists& lists) {
  std::sort(lists.unrecorded.begin(), lists.unrecorded.end());
  for (std::vector<int>* side : {&lists.sideA, &lists.sideB}) {
    // Stable, so the tracks between the ends keep their order: 4 (closer), 7, 2 (opener) becomes
    // 2, 4, 7 here and 2, 7, 4 after the next pass.
    std::stable_partition(side->begin(), side->end(), [&](int t) { return pinOf(lists, t).opener; });
    std::stable_partition(side->begin(), side->end(), [&](int t) { return !pinOf(lists, t).closer; });
  }
}

// Moves track `number` to the end of the list of `place`, pinned there.
void moveTo(Lists& lists, int number, Place place) {
  // Erased from all three lists first, so the number cannot stand twice. The new pin has no role,
  // so a former opener or closer loses it by moving; the order rules then put the track ahead of
  // the side's closer.
  for (int which = 0; which < 3; ++which) std::erase(listRef(lists, which), number);
  listRef(lists, listOfPlace(place)).push_back(number);
  pinOf(lists, number) = Pin{true, place, false, false};
  keepOrderRules(lists);
}

// Makes `number` its side's opener (or closer): the one before it keeps its pin
// to the side, not the role.
void makeEnd(Lists& lists, int which, int number, bool opener) {
  // Clears the role on the whole side first, so that it never has two openers or two closers.
  for (int t : listRef(lists, which)) {
    Pin& pin = pinOf(lists, t);
    if (opener) pin.opener = false;
    else pin.closer = false;
  }
  Pin& pin = pinOf(lists, number);
  // The other role is dropped too: making the opener its side's closer leaves it closer alone.
  pin = Pin{true, placeOfList(which), opener, !opener};
  keepOrderRules(lists);
}

// [ and ]: one place up or down within the side, not across its opener or closer.
bool shift(Lists& lists, int which, int row, int by) {
  std::vector<int>& list = listRef(lists, which);
  const int other = row + by;
  // The unrecorded list is kept sorted by number, so a move there would not last. A refusal leaves
  // the lists as they were, which lets the caller skip the undo step.
  if (which == 2 || other < 0 || other >= static_cast<int>(list.size())) return false;
  const auto at = [&](int r) { return list[static_cast<std::size_t>(r)]; };
  const Pin& moving = pinOf(lists, at(row));
  const Pin& standing = pinOf(lists, at(other));
  if (moving.opener || moving.closer || standing.opener || standing.closer) return false;
  std::swap(list[static_cast<std::size_t>(row)], list[static_cast<std::size_t>(other)]);
  return true;
}

const char* placeName(Place place) {
  return place == Place::SideA ? "side A" : place == Place::SideB ? "side B" : "the unrecorded tracks";
}

std::vector<int32_t> secondsOf(const State& state, const std::vector<int>& side) {
  std::vector<int32_t> seconds;
  for (int t : side) seconds.push_back(state.tracks[static_cast<std::size_t>(t - 1)].seconds);
  return seconds;
}

// The first request just sets the flag; the answer is the next key, which handleKey takes before
// anything else.
Action quitOrAsk(State& state) {
  if (!state.unwritten()) return Action::Quit;
  state.askingToQuit = true;
  state.message = "the list is not written: y quits without writing, w writes it, any other key stays";
  return Action::None;
}

bool writeList(State& state, Context& context) {
  std::string reason;
  if (!context.write || !context.write(state.lists, reason)) {
    state.message = "not written: " + reason;
    return false;
  }
  // Taken over after the writer has reported success, so a failed write leaves the earlier copy in
  // place.
  state.written = state.lists;
  state.message = "written";
  return true;
}

}  // namespace

const std::vector<int>& State::listAt(int which) const {
  return which == 0 ? lists.sideA : which == 1 ? lists.sideB : lists.unrecorded;
}

State startState(const TapePlan& loaded, const TapePlan& planned, const std::vector<Pin>& pins) {
  State state;
  // A track's number is its slot plus one, and tracks past maxTracks are left out.
  for (int slot = 0; slot < loaded.trackCount && slot < maxTracks; ++slot) {
    const TrackEntry& entry = loaded.tracks[toIndex(slot)];
    state.tracks.push_back({slot + 1, trimmed(entry.title.data()), trimmed(entry.artist.data()), entry.seconds});
  }
  const std::size_t count = state.tracks.size();
  // Pins are taken when there is exactly one for each track; otherwise all tracks start with a
  // default pin.
  state.lists.pins = pins.size() == count ? pins : std::vector<Pin>(count);
  const auto take = [&](const TrackList& list, int16_t size, std::vector<int>& into) {
    for (int16_t i = 0; i < size && i < maxTracks; ++i) {
      const int t = list[toIndex(i)];
      // Numbers outside the loaded tracks are dropped, since they would later index the pins.
      if (t >= 1 && t <= static_cast<int>(count)) into.push_back(t);
    }
  };
  take(planned.sideA, planned.sideACount, state.lists.sideA);
  take(planned.sideB, planned.sideBCount, state.lists.sideB);
  // Whatever the plan names nowhere is unrecorded.
  for (int t = 1; t <= static_cast<int>(count); ++t) {
    const auto& a = state.lists.sideA;
    const auto& b = state.lists.sideB;
    if (std::find(a.begin(), a.end(), t) == a.end() && std::find(b.begin(), b.end(), t) == b.end()) {
      state.lists.unrecorded.push_back(t);
    }
  }
  // A pin the plan does not keep (a plan made before the pins) is held to.
  for (int t = 1; t <= static_cast<int>(count); ++t) {
    // A copy, because moveTo replaces the stored pin by one without a role. Putting the copy back
    // restores the role, and the order rules after the loop apply it.
    const Pin pin = pinOf(state.lists, t);
    if (!pin.pinned) continue;
    const std::vector<int>& at = state.listAt(listOfPlace(pin.place));
    if (std::find(at.begin(), at.end(), t) == at.end()) {
      moveTo(state.lists, t, pin.place);
      pinOf(state.lists, t) = pin;
    }
  }
  keepOrderRules(state.lists);
  // Set last, so moves made to honour the pins do not count as unwritten edits.
  state.written = state.lists;
  return state;
}

Action handleKey(State& state, Context& context, int key) {
  // Returns before the flags and the message are touched, so a resize does not answer the quit
  // question or close the keys' page.
  if (key == key::resize) return Action::None;
  if (state.askingToQuit) {
    // Whatever the key, the question is over. A key that is no answer is used up here and does not
    // also act on the lists, and w quits only if the write succeeded.
    state.askingToQuit = false;
    state.message.clear();
    if (key == 'y' || key == 'Y' || key == 'q' || key == key::escape || key == key::ctrlC) return Action::Quit;
    if (key == 'w') return writeList(state, context) ? Action::Quit : Action::None;
    return Action::None;
  }
  if (state.helpShown) {
    // Any key closes the keys' page; q, Esc and Ctrl-C go on to quit.
    state.helpShown = false;
    if (key != 'q' && key != key::escape && key != key::ctrlC) return Action::None;
  }
  state.message.clear();
  // Read before the lists change, so that undo and redo can follow the same track to where it then
  // stands.
  const int number = cursorTrack(state);
  const int rows = static_cast<int>(state.listAt(state.list).size());
  switch (key) {
    case key::up: state.cursor = std::max(state.cursor - 1, 0); return Action::None;
    case key::down: state.cursor = std::min(state.cursor + 1, std::max(rows - 1, 0)); return Action::None;
    case key::pageUp: state.cursor = std::max(state.cursor - state.pageRows, 0); return Action::None;
    case key::pageDown:
      state.cursor = std::min(state.cursor + state.pageRows, std::max(rows - 1, 0));
      return Action::None;
    case key::tab:
      state.list = (state.list + 1) % 3;
      // The row number is carried over to the next list, which may be shorter.
      clampCursor(state);
      return Action::None;
    case '?': state.helpShown = true; return Action::None;
    case 'q':
    case key::escape:
    case key::ctrlC: return quitOrAsk(state);
    case 'w': writeList(state, context); return Action::None;
    // Nothing is done here; the caller acts on the returned value.
    case 'W': return Action::WriteOutputs;
    case 'r': replan(state, context); return Action::None;
    case 'z':
    case 'Z': {
      // Undo and redo are one exchange with the stacks swapped: the present lists go on one, the
      // top of the other becomes the present. Calling remember here would wipe the redo stack.
      std::vector<Lists>& from = key == 'z' ? state.undo : state.redo;
      std::vector<Lists>& to = key == 'z' ? state.redo : state.undo;
      if (from.empty()) {
        state.message = key == 'z' ? "nothing to undo" : "nothing to redo";
        return Action::None;
      }
      to.push_back(state.lists);
      state.lists = from.back();
      from.pop_back();
      if (number > 0) follow(state, number);
      return Action::None;
    }
    default: break;
  }
  // The keys below act on the track under the cursor, so an empty list ends here.
  if (number == 0) return Action::None;
  // Stays valid through remember and moveTo: the first copies the lists, the second assigns the
  // pins in place.
  Pin& pin = pinOf(state.lists, number);
  switch (key) {
    case 'a':
    case 'b':
    case 'u': {
      const Place place = key == 'a' ? Place::SideA : key == 'b' ? Place::SideB : Place::Unrecorded;
      remember(state);
      // Also for a track already on that side: it goes to the end, before any closer, and loses
      // its own role.
      moveTo(state.lists, number, place);
      follow(state, number);
      state.message = std::string("pinned to ") + placeName(place);
      return Action::None;
    }
    case 's': {
      remember(state);
      if (pin.pinned && pin.place == Place::Unrecorded) {
        // Taking a skip back just removes the pin. The track stays unrecorded until it is moved or
        // a re-plan picks it.
        pin = Pin{};
        state.message = "no longer skipped";
      } else {
        moveTo(state.lists, number, Place::Unrecorded);
        state.message = "skipped";
      }
      follow(state, number);
      return Action::None;
    }
    case 'p': {
      remember(state);
      if (pin.pinned) {
        // Takes the opener or closer role away with the pin, but leaves the track where it stands.
        pin = Pin{};
        state.message = "unpinned";
      } else {
        // An opener or closer whose side was free keeps its role on this side.
        const bool onSide = state.list != 2;
        pin = Pin{true, placeOfList(state.list), onSide && pin.opener, onSide && pin.closer};
        state.message = std::string("pinned to ") + placeName(pin.place);
      }
      return Action::None;
    }
    case 'f':
    case 'l': {
      // Tested before remember, so a refused key adds no undo step.
      if (state.list == 2) {
        state.message = "an unrecorded track opens or closes no side";
        return Action::None;
      }
      remember(state);
      makeEnd(state.lists, state.list, number, key == 'f');
      follow(state, number);
      state.message = key == 'f' ? "opens its side" : "closes its side";
      return Action::None;
    }
    case '[':
    case ']': {
      // shift may refuse, so the copy is made first and stacked only after a move. Calling
      // remember up front would leave an empty undo step and lose the redo stack.
      Lists before = state.lists;
      if (shift(state.lists, state.list, state.cursor, key == '[' ? -1 : 1)) {
        state.undo.push_back(std::move(before));
        state.redo.clear();
        follow(state, number);
      }
      return Action::None;
    }
    default: return Action::None;
  }
}

namespace {

// --keep-order's re-plan: the tracks not skipped, in list order, split as the
// run in album order splits them (side A the first k, side B the next m - k,
// each pin kept). False when none fits.
bool splitInOrder(const State& state, const Context& context, std::vector<Place>& placed) {
  // These three run in parallel, one entry for each track not skipped; `order` leads from an entry
  // back to its track number.
  std::vector<int> order;
  std::vector<int32_t> seconds;
  std::vector<TrackPin> pins;
  TapePlan plan{};
  for (int t = 1; t <= static_cast<int>(state.tracks.size()); ++t) {
    const Pin& pin = state.lists.pins[static_cast<std::size_t>(t - 1)];
    if (pin.pinned && pin.place == Place::Unrecorded) continue;
    // The target is worked out from a plan holding just these tracks, so skipped ones have no part
    // in it.
    plan.tracks[order.size()] = context.loaded.tracks[slotOf(t)];
    order.push_back(t);
    seconds.push_back(state.tracks[static_cast<std::size_t>(t - 1)].seconds);
    // 0 stands for no side. An unpinned opener or closer still passes its role on.
    const char side = !pin.pinned ? char{0} : pin.place == Place::SideA ? 'A' : 'B';
    pins.push_back(TrackPin{side, pin.opener, pin.closer, false});
  }
  plan.trackCount = static_cast<int16_t>(order.size());
  setTapeTarget(context.options, plan);
  const SideWindow window = tapeWindow(context.options, plan.targetSeconds);
  const SideLimits limits{window.lower, window.upper, context.options.tape};
  // With --albums-whole the units are the run's: whole albums, split where
  // their pins stand on both sides; each unit counts its tracks.
  std::vector<int> sizes(order.size(), 1);
  if (context.albumsWhole && context.albumUnits && context.albums.size() == state.tracks.size()) {
    std::vector<int> groups;
    for (int t : order) groups.push_back(context.albums[static_cast<std::size_t>(t - 1)]);
    const Context::Units units = context.albumUnits(seconds, groups, pins);
    // A unit without its weight, pin or tracks could not be mapped back, so unequal lengths count
    // as no split.
    if (units.pins.size() != units.seconds.size() || units.tracks.size() != units.seconds.size()) return false;
    seconds = units.seconds;
    pins = units.pins;
    sizes.clear();
    for (const std::vector<int>& tracks : units.tracks) sizes.push_back(static_cast<int>(tracks.size()));
  }
  const OrderSplit split = splitInAlbumOrder(seconds, limits, {}, pins);
  if (!split.fits) return false;
  // Turns a count of units into a count of tracks. With units of 3, 1 and 4 tracks, two on side A
  // and three recorded in all, the first 4 tracks of `order` go to side A and the next 4 to side
  // B.
  const auto tracksIn = [&sizes](int units) {
    int tracks = 0;
    for (int u = 0; u < units; ++u) tracks += sizes[static_cast<std::size_t>(u)];
    return tracks;
  };
  const int sideA = tracksIn(split.sideACount), recorded = tracksIn(split.recordedCount);
  // Skipped tracks and those after the recorded ones keep this value.
  placed.assign(state.tracks.size(), Place::Unrecorded);
  for (int i = 0; i < recorded && i < static_cast<int>(order.size()); ++i) {
    placed[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 1)] = i < sideA ? Place::SideA : Place::SideB;
  }
  return true;
}

// The lists of these places, the pins kept; the cursor stays on its track.
void takePlaces(State& state, const std::vector<Place>& placed) {
  // Starts as a copy to carry the pins over. The lists are refilled by track number, so an order
  // made with [ and ] gives way to list order, openers first and closers last.
  Lists next = state.lists;
  next.sideA.clear();
  next.sideB.clear();
  next.unrecorded.clear();
  for (int t = 1; t <= static_cast<int>(placed.size()); ++t) {
    const Place place = placed[static_cast<std::size_t>(t - 1)];
    (place == Place::SideA ? next.sideA : place == Place::SideB ? next.sideB : next.unrecorded).push_back(t);
  }
  for (std::vector<int>* side : {&next.sideA, &next.sideB}) {
    std::stable_partition(side->begin(), side->end(), [&](int t) { return next.pins[static_cast<std::size_t>(t - 1)].opener; });
    std::stable_partition(side->begin(), side->end(), [&](int t) { return !next.pins[static_cast<std::size_t>(t - 1)].closer; });
  }
  const std::vector<int>& list = state.listAt(state.list);
  const int number = state.cursor >= 0 && state.cursor < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(state.cursor)] : 0;
  // A re-plan that changes nothing adds no undo step and keeps the redo stack.
  if (!(next == state.lists)) {
    state.undo.push_back(state.lists);
    state.redo.clear();
    state.lists = std::move(next);
  }
  if (number > 0) follow(state, number);
}

}  // namespace

namespace {

// The exact search with these pins (every opener and closer on its side):
// each track's place, or false with the reason.
bool placeExactly(const State& state, const Context& context, const std::vector<Pin>& pins, std::vector<Place>& placed,
                  std::string& why) {
  // The plan the search sees: the tracks pinned to side A, then those pinned to
  // side B, then the free ones; skipped tracks are left out. -S's counts keep
  // the first two groups on their sides. With --albums-whole an album's free
  // tracks join its pinned ones' side, and the other albums' tracks stand as
  // their units: a slot of the plan holds one track or one unit.
  const int count = static_cast<int>(state.tracks.size());
  // Reads the pins passed in, not the state's: replan tries several variants, and these have a
  // side for each opener and closer.
  const auto pinAt = [&](int t) -> const Pin& { return pins[static_cast<std::size_t>(t - 1)]; };
  const bool albums = context.albumsWhole && context.albums.size() == state.tracks.size();
  const auto albumOf = [&](int t) { return context.albums[static_cast<std::size_t>(t - 1)]; };
  // Per track: the side its album is pinned to (A, B), or Unrecorded when free
  // or pinned to both.
  std::vector<Place> albumSide(state.tracks.size(), Place::Unrecorded);
  // Looks, for each unpinned track, at the pinned ones of its album. With track 1 pinned to side A
  // and track 3 skipped, track 2 goes to side A; were 3 pinned to side B, track 2 would stay free.
  if (albums) {
    for (int t = 1; t <= count; ++t) {
      if (pinAt(t).pinned) continue;
      bool onSideA = false, onSideB = false;
      for (int other = 1; other <= count; ++other) {
        if (albumOf(other) != albumOf(t) || !pinAt(other).pinned) continue;
        onSideA = onSideA || pinAt(other).place == Place::SideA;
        onSideB = onSideB || pinAt(other).place == Place::SideB;
      }
      if (onSideA != onSideB) albumSide[static_cast<std::size_t>(t - 1)] = onSideA ? Place::SideA : Place::SideB;
    }
  }
  std::vector<std::vector<int>> slots;  // each slot's tracks
  std::vector<int32_t> slotSeconds;     // a unit's weight, or -1: its one track's own
  int onA = 0, onB = 0;
  // The slot order matters, since the search is told only two counts: with onA 2 and onB 1, slots
  // 0 and 1 are side A, slot 2 is side B and the free ones begin at 3.
  for (const Place place : {Place::SideA, Place::SideB}) {
    for (int t = 1; t <= count; ++t) {
      const Pin& pin = pinAt(t);
      if ((pin.pinned && pin.place == place) || (!pin.pinned && albumSide[static_cast<std::size_t>(t - 1)] == place)) {
        slots.push_back({t});
        slotSeconds.push_back(-1);
        ++(place == Place::SideA ? onA : onB);
      }
    }
  }
  std::vector<int> free;
  for (int t = 1; t <= count; ++t) {
    if (!pinAt(t).pinned && albumSide[static_cast<std::size_t>(t - 1)] == Place::Unrecorded) free.push_back(t);
  }
  if (albums && context.albumUnits) {
    std::vector<int32_t> seconds;
    std::vector<int> groups;
    for (int t : free) {
      seconds.push_back(state.tracks[static_cast<std::size_t>(t - 1)].seconds);
      // An album pinned to both sides: its free tracks one by one.
      bool split = false;
      // A free track whose album is pinned to just one side was already taken above, so a side pin
      // found here means both sides are pinned.
      for (int other = 1; other <= count; ++other) {
        const Pin& pin = pinAt(other);
        split = split || (albumOf(other) == albumOf(t) && pin.pinned && pin.place != Place::Unrecorded);
      }
      // The negated track number gives such a track a group of its own, track 7 the group -7.
      groups.push_back(split ? -t : albumOf(t));
    }
    const Context::Units units = context.albumUnits(seconds, groups, {});
    for (std::size_t u = 0; u < units.tracks.size() && u < units.seconds.size(); ++u) {
      std::vector<int> tracks;
      // The units name positions in `free`, which become track numbers here.
      for (int i : units.tracks[u]) {
        if (i >= 0 && static_cast<std::size_t>(i) < free.size()) tracks.push_back(free[static_cast<std::size_t>(i)]);
      }
      if (tracks.empty()) continue;
      slots.push_back(std::move(tracks));
      slotSeconds.push_back(units.seconds[u]);
    }
  } else {
    for (int t : free) {
      slots.push_back({t});
      slotSeconds.push_back(-1);
    }
  }
  TapePlan plan{};
  plan.trackCount = static_cast<int16_t>(std::min<std::size_t>(slots.size(), maxTracks));
  for (std::size_t slot = 0; slot < slots.size() && slot < maxTracks; ++slot) {
    // The slot's first track lends its entry. For a unit the weight replaces that track's seconds;
    // -1 leaves them alone.
    const int t = slots[slot].front();
    plan.tracks[slot] = context.loaded.tracks[slotOf(t)];
    if (slotSeconds[slot] >= 0) plan.tracks[slot].seconds = slotSeconds[slot];
    plan.entryOrder[slot] = context.loaded.entryOrder[slotOf(t)];
  }
  // A copy, so the run's options stay as given. The two start counts are the sizes of the pinned
  // groups and must match the slot order above.
  RunOptions options = context.options;
  options.forceStart = true;
  options.sideAStart = static_cast<int16_t>(onA);
  options.sideBStart = static_cast<int16_t>(onB);
  options.noOptimize = false;
  options.entryOrderFirst = false;
  setTapeTarget(options, plan);

  ExactPlan exact;
  // A negative tolerance is answered with its own text, before any search is built.
  if (options.toleranceSeconds < 0) {
    exact.reason = negativeToleranceText(options.toleranceSeconds);
  } else {
    const TapeTimeSearch search(options, plan);
    TapePlan work = plan;
    exact = planExactlyOnTape(search, work);
  }
  if (exact.verdict != ExactVerdict::Fits) {
    why = exact.verdict == ExactVerdict::NoneFits ? "no plan fits the pins" : exact.reason;
    return false;
  }
  placed.assign(state.tracks.size(), Place::Unrecorded);
  // The side of a slot goes to all its tracks, so a unit stays together. Slots the result does not
  // cover count as unrecorded, and skipped tracks, which have no slot, keep the value set above.
  for (std::size_t slot = 0; slot < slots.size() && slot < maxTracks; ++slot) {
    const ExactSide side = static_cast<int>(slot) < exact.trackCount ? exact.sides[slot] : ExactSide::Unrecorded;
    for (int t : slots[slot]) {
      placed[static_cast<std::size_t>(t - 1)] =
          side == ExactSide::SideA ? Place::SideA : side == ExactSide::SideB ? Place::SideB : Place::Unrecorded;
    }
  }
  return true;
}

// The ways an opener or closer whose side is free can stand: each such track
// pinned to side A or B, no side with two openers or two closers. One way,
// the pins as they are, when there is none.
std::vector<std::vector<Pin>> endChoices(const std::vector<Pin>& pins) {
  // Each free opener or closer splits every choice so far into side A and side B, less the taken
  // ones. Two free openers give two choices, A/B and B/A; a third finds both sides taken and
  // leaves an empty list.
  std::vector<std::vector<Pin>> choices{pins};
  for (std::size_t i = 0; i < pins.size(); ++i) {
    if (pins[i].pinned || !(pins[i].opener || pins[i].closer)) continue;
    std::vector<std::vector<Pin>> next;
    for (const std::vector<Pin>& choice : choices) {
      for (const Place side : {Place::SideA, Place::SideB}) {
        bool taken = false;
        for (std::size_t j = 0; j < choice.size(); ++j) {
          const Pin& other = choice[j];
          // Tracks given a side in an earlier round are pinned in `choice`, so they block their
          // side like the user's own pins.
          if (j == i || !other.pinned || other.place != side) continue;
          taken = taken || (pins[i].opener && other.opener) || (pins[i].closer && other.closer);
        }
        if (taken) continue;
        next.push_back(choice);
        next.back()[i].pinned = true;
        next.back()[i].place = side;
      }
    }
    choices = std::move(next);
  }
  return choices;
}

}  // namespace

// On false the lists are untouched and just the message changes. The time reported covers all the
// choices tried.
bool replan(State& state, const Context& context) {
  const auto started = std::chrono::steady_clock::now();
  if (context.keepOrder) {
    std::vector<Place> placed;
    const bool fits = splitInOrder(state, context, placed);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (!fits) {
      state.message = "no split in the list's order fits the pins (" + std::to_string(took.count()) + " ms)";
      return false;
    }
    takePlaces(state, placed);
    state.message = "re-planned in the list's order in " + std::to_string(took.count()) + " ms";
    return true;
  }
  // An opener or closer with no side pinned goes on the side that gives the
  // better plan: the most music recorded, then the closer sides.
  std::vector<Place> placed;
  // Stands when endChoices returns nothing and the loop never runs; otherwise the last failure's
  // reason replaces it as long as no plan is found.
  std::string why = "no plan fits the pins";
  bool found = false;
  int64_t bestMusic = -1, bestDifference = 0;
  for (const std::vector<Pin>& pins : endChoices(state.lists.pins)) {
    std::vector<Place> candidate;
    std::string reason;
    if (!placeExactly(state, context, pins, candidate, reason)) {
      if (!found) why = reason;
      continue;
    }
    int64_t a = 0, b = 0;
    for (std::size_t i = 0; i < candidate.size(); ++i) {
      if (candidate[i] == Place::SideA) a += state.tracks[i].seconds;
      if (candidate[i] == Place::SideB) b += state.tracks[i].seconds;
    }
    const int64_t difference = a > b ? a - b : b - a;
    // 5400 seconds with sides 60 apart beat 5400 with 90 apart, and also 5390 with equal sides. A
    // full tie keeps the earlier choice. Track seconds are compared here, not tape time.
    if (!found || a + b > bestMusic || (a + b == bestMusic && difference < bestDifference)) {
      found = true;
      bestMusic = a + b;
      bestDifference = difference;
      placed = std::move(candidate);
    }
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const std::string time = std::to_string(took.count()) + " ms";
  if (!found) {
    state.message = why + " (" + time + ")";
    return false;
  }
  // Keeps the state's own pins, not those of the winning choice, so an opener without a pinned
  // side stays free and the next re-plan may move it again.
  Lists next = state.lists;
  next.sideA.clear();
  next.sideB.clear();
  next.unrecorded.clear();
  for (int t = 1; t <= static_cast<int>(placed.size()); ++t) {
    listRef(next, listOfPlace(placed[static_cast<std::size_t>(t - 1)])).push_back(t);
  }
  keepOrderRules(next);
  // The track must be read while the cursor still belongs to the old lists.
  const int number = cursorTrack(state);
  if (!(next == state.lists)) {
    remember(state);
    state.lists = std::move(next);
  }
  if (number > 0) follow(state, number);
  state.message = "re-planned by the exact search in " + time;
  return true;
}

BarFigures barFigures(const State& state, const Context& context, const std::vector<int>& side) {
  const std::vector<int32_t> seconds = secondsOf(state, side);
  const TapeModel& tape = context.options.tape;
  BarFigures bar;
  if (tape.inUse()) {
    bar.used = sideTapeTime(tape, std::span<const int32_t>(seconds));
  } else {
    for (int32_t s : seconds) bar.used += s;
  }
  // Without a tape the limit is the top of the window: a target of 2700 and a tolerance of 30 give
  // 2730, so 2800 used is 70 over with 0 free. At most one of `free` and `over` is above zero.
  bar.capacity = tape.hasTape() ? tape.capacity()
                                : int64_t{context.loaded.targetSeconds} + context.options.toleranceSeconds;
  bar.free = std::max<int64_t>(bar.capacity - bar.used, 0);
  bar.over = std::max<int64_t>(bar.used - bar.capacity, 0);
  return bar;
}

// Built on the first call and returned by reference. The texts are separate from handleKey's
// switch, so a key added there needs its line here as well.
const std::vector<std::string>& keyHelp() {
  static const std::vector<std::string> lines = {
      "↑ ↓ PgUp PgDn  move the cursor        Tab  the next list",
      "a b u          move the track to side A, side B or unrecorded, pinned there",
      "[ ]            move it up or down within its side",
      "f l            make it its side's opener or closer",
      "p              pin or unpin it where it is",
      "s              skip it (or take it back)",
      "r              re-plan every track not pinned with the exact search",
      "z Z            undo, redo",
      "w              write the list back, with its pins",
      "W              write the sheet, card and side audio the options ask for",
      "q Esc Ctrl-C   quit (asks when the list is not written)",
      "?              these keys",
  };
  return lines;
}

}  // namespace edit
