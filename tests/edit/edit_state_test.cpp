// The editor's keys on its state: a key sequence gives the sides, the pins
// and the file written.
#include "edit/edit_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/album_units.h"
#include "edit/list_file.h"
#include "support/plans.h"
#include "tape/tape_window.h"

namespace {

using edit::Lists;

// "v" down, "^" up, ">" Tab, "E" Esc; blanks only space the keys out.
std::vector<int> keysOf(const std::string& text) {
  std::vector<int> keys;
  for (char c : text) {
    if (c == ' ') continue;
    // Characters without a special meaning are passed on as their own code. So 'v', '^', '>' and
    // 'E' can't be typed as plain letters in a key sequence, while 'Z' and 'W' can.
    keys.push_back(c == 'v' ? edit::key::down : c == '^' ? edit::key::up : c == '>' ? edit::key::tab
                   : c == 'E' ? edit::key::escape : c);
  }
  return keys;
}

// Track numbers are joined by single blanks and an empty list gives "", so an empty side is
// written as "" in the tables.
std::string listText(const std::vector<int>& list) {
  std::string text;
  for (int t : list) text += (text.empty() ? "" : " ") + std::to_string(t);
  return text;
}

// "2A 5B< 6- 3?>": the pinned tracks, their side (A, B, - for skipped, ? for an
// opener or closer with no side), < opener, > closer.
std::string pinText(const Lists& lists) {
  std::string text;
  for (std::size_t i = 0; i < lists.pins.size(); ++i) {
    const edit::Pin& pin = lists.pins[i];
    // Tracks with no mark at all are left out, so "" means that the list holds no pins.
    if (!pin.pinned && !pin.opener && !pin.closer) continue;
    if (!text.empty()) text += ' ';
    // Pins are indexed from 0 by track, while tracks are numbered from 1 in the lists and on
    // screen.
    text += std::to_string(i + 1);
    // The place counts only when the track is pinned. An opener or closer alone therefore prints
    // "?", whatever its place holds.
    text += !pin.pinned ? "?" : pin.place == edit::Place::SideA ? "A" : pin.place == edit::Place::SideB ? "B" : "-";
    if (pin.opener) text += '<';
    if (pin.closer) text += '>';
  }
  return text;
}

// Six tracks, 23:20 in all: a side's window is 11:40 ±0:10.
const std::string listFile =
    "; a list\r\n"
    "One,Artist,5:00,\r\n"
    "Two,Artist,4:00,\r\n"
    "Three,Artist,3:20,\r\n"
    "Four,Artist,3:00,\r\n"
    "Five,Artist,4:20,\r\n"
    "Six,Artist,3:40,\r\n";

// An editor without a screen or a disk: keys go to handleKey with this state and context, and each
// written list is kept in "written". The write callback holds a pointer to this object, so an
// Editor must stay where it was built and not be copied or moved.
struct Editor {
  edit::State state;
  edit::Context context;
  std::vector<std::string> written;
  edit::ListFile file = edit::readListFile(listFile, 6);
  TapePlan planned{};

  Editor() {
    // The same times as in listFile, in seconds: 300 + 240 + 200 + 180 + 260 + 220 = 1400, so half
    // is 700, or 11:40. Lengths and file must be changed together.
    context.loaded = test::planOf({300, 240, 200, 180, 260, 220});
    context.options.toleranceSeconds = 10;
    setTapeTarget(context.options, context.loaded);
    planned = context.loaded;
    // The starting lists are set by hand and do not fit: 540 seconds on side A and 640 on side B,
    // against a window of 690 to 710. A successful "r" therefore has to change them, and unchanged
    // lists show that no plan was found.
    test::setLists(planned, {1, 2}, {3, 4, 5}, {6});
    // "file" has its initialiser in the class, so it is already read when the constructor's body
    // takes the pins from it.
    state = edit::startState(context.loaded, planned, edit::pinsOf(file));
    context.write = [this](const Lists& lists, std::string& reason) {
      // Reads "file" when "w" is pressed, not when the callback is made, so a test may replace the
      // file after construction. An empty text means the list was refused, with the cause left in
      // "reason".
      const std::string text = edit::writtenList(file, lists, reason);
      if (text.empty()) return false;
      written.push_back(text);
      return true;
    };
  }
};

// The lists and pins are those after the last key. lastAction is what the last key alone returned,
// since each key's action replaces the one before.
struct KeyCase {
  const char* name;
  const char* keys;
  const char* sideA;
  const char* sideB;
  const char* unrecorded;
  const char* pins;
  bool unwritten;
  const char* lastAction;  // "none", "quit", "outputs"
};

// The cursor starts on track 1 and follows a track it moves; Tab goes from side A to side B to the
// unrecorded and keeps the row. So in "p v p > p v p" the second row stays selected and tracks 4
// and 5 are pinned. There "r" finds nothing: side A holds 540 seconds, and adding track 3 or 6
// gives 740 or 760, outside 690 to 710. A plain "r" gives 1 4 6 and 2 3 5, 700 seconds each. With
// track 1 skipped, two of the others give at most 500 and three at least 600, so no even split
// exists.
const KeyCase keyCases[] = {
    {"nothing", "", "1 2", "3 4 5", "6", "", false, "none"},
    {"a moves to the end of side A, pinned", "> v a", "1 2 4", "3 5", "6", "4A", true, "none"},
    {"b from the unrecorded", "> > b", "1 2", "3 4 5 6", "", "6B", true, "none"},
    {"u leaves it unrecorded, pinned", "u", "2", "3 4 5", "1 6", "1-", true, "none"},
    {"s skips, s again takes it back", "s s", "2", "3 4 5", "1 6", "", false, "none"},
    {"] moves down within the side", "]", "2 1", "3 4 5", "6", "", false, "none"},
    {"[ at the top does nothing", "[", "1 2", "3 4 5", "6", "", false, "none"},
    {"f makes the opener", "> v v f", "1 2", "5 3 4", "6", "5B<", true, "none"},
    {"l makes the closer, ] does not pass it", "l ^ ]", "2 1", "3 4 5", "6", "1A>", true, "none"},
    {"a second opener takes the first's role", "> v f v v f", "1 2", "5 4 3", "6", "4B 5B<", true, "none"},
    {"p pins where it is, p again unpins", "v p", "1 2", "3 4 5", "6", "2A", true, "none"},
    {"p twice is nothing to write", "v p p", "1 2", "3 4 5", "6", "", false, "none"},
    {"z undoes, Z redoes", "u > b z z Z", "2", "3 4 5", "1 6", "1-", true, "none"},
    {"undo back to the start", "u z", "1 2", "3 4 5", "6", "", false, "none"},
    {"a new change ends the redo", "u z v s Z", "1", "3 4 5", "2 6", "2-", true, "none"},
    {"r plans the free tracks, which writes nothing", "r", "1 4 6", "2 3 5", "", "", false, "none"},
    {"r keeps the pins", "b r", "2 3 5", "1 4 6", "", "1B", true, "none"},
    {"r plans without the skipped: none fits, the lists stay", "s r", "2", "3 4 5", "1 6", "1-", true, "none"},
    {"r with no plan that fits keeps the lists", "p v p > p v p r", "1 2", "3 4 5", "6", "1A 2A 4B 5B", true, "none"},
    {"q with nothing unwritten quits", "q", "1 2", "3 4 5", "6", "", false, "quit"},
    {"q with something unwritten asks", "u q", "2", "3 4 5", "1 6", "1-", true, "none"},
    {"q then n stays", "u q n", "2", "3 4 5", "1 6", "1-", true, "none"},
    {"q then y quits without writing", "u q y", "2", "3 4 5", "1 6", "1-", true, "quit"},
    {"Esc asks as q does", "u E E", "2", "3 4 5", "1 6", "1-", true, "quit"},
    {"w writes, then q quits", "u w q", "2", "3 4 5", "1 6", "1-", false, "quit"},
    {"q then w writes and quits", "u q w", "2", "3 4 5", "1 6", "1-", false, "quit"},
    {"W asks for the outputs", "W", "1 2", "3 4 5", "6", "", false, "outputs"},
    {"? shows the keys; the next key only closes them", "? u", "1 2", "3 4 5", "6", "", false, "none"},
};

TEST(EditKeys, KeySequenceGivesSidesAndPins) {
  for (const KeyCase& row : keyCases) {
    // A new editor per row, so that pins, undo steps and the cursor do not carry over.
    Editor run;
    edit::Action action = edit::Action::None;
    for (int key : keysOf(row.keys)) action = edit::handleKey(run.state, run.context, key);
    const char* actionName = action == edit::Action::Quit ? "quit" : action == edit::Action::WriteOutputs ? "outputs"
                                                                                                         : "none";
    EXPECT_EQ(listText(run.state.lists.sideA), row.sideA) << row.name;
    EXPECT_EQ(listText(run.state.lists.sideB), row.sideB) << row.name;
    EXPECT_EQ(listText(run.state.lists.unrecorded), row.unrecorded) << row.name;
    EXPECT_EQ(pinText(run.state.lists), row.pins) << row.name;
    // Unwritten follows the pins, not the lists: "]" and "r" reorder tracks yet leave it false,
    // and pinning and unpinning the same track makes it false again.
    EXPECT_EQ(run.state.unwritten(), row.unwritten) << row.name;
    EXPECT_STREQ(actionName, row.lastAction) << row.name;
  }
}

// --keep-order with a tolerance of 1:00: sides of 10:40 to 12:40.
TEST(EditKeys, KeepOrderReplansInTheListsOrder) {
  // Side A takes the front of the list. 1 2 3 is 740 seconds and 4 5 6 is 660, while a split one
  // track earlier or later gives 540 or 920. Without track 3, 1200 seconds remain, and 540 and 660
  // each lie 60 from their half. Track 5 pinned to side A would need 1 to 5 there, 1180 seconds,
  // so the lists stay.
  const struct {
    const char* name;
    const char* keys;
    const char* sideA;
    const char* sideB;
    const char* unrecorded;
  } cases[] = {
      {"the best split", "r", "1 2 3", "4 5 6", ""},
      {"a skipped track is left out of the order", "> s r", "1 2", "4 5 6", "3"},
      {"a pin no split holds keeps the lists", "> v v a r", "1 2 5", "3 4", "6"},
  };
  for (const auto& row : cases) {
    Editor run;
    run.context.keepOrder = true;
    run.context.options.toleranceSeconds = 60;
    for (int key : keysOf(row.keys)) edit::handleKey(run.state, run.context, key);
    EXPECT_EQ(listText(run.state.lists.sideA), row.sideA) << row.name;
    EXPECT_EQ(listText(run.state.lists.sideB), row.sideB) << row.name;
    EXPECT_EQ(listText(run.state.lists.unrecorded), row.unrecorded) << row.name;
  }
}

// --keep-order --albums-whole with a tolerance of 1:00: sides of 10:40 to
// 12:40, split between albums only, as the run in album order splits them.
TEST(EditKeys, KeepOrderWithAlbumsWholeSplitsBetweenAlbums) {
  // In the first row albums end after tracks 1 and 3, and the split after 3 gives 740 and 660
  // seconds. In the second they end after 2 and 5, where side A would hold 540 or 1180 seconds,
  // both outside 640 to 760.
  const struct {
    const char* name;
    std::vector<int> albums;
    const char* sideA;
    const char* sideB;
    const char* unrecorded;
  } cases[] = {
      {"the split at an album's end", {1, 2, 2, 3, 3, 3}, "1 2 3", "4 5 6", ""},
      {"no split between albums fits: the lists stay", {1, 1, 2, 2, 2, 3}, "1 2", "3 4 5", "6"},
  };
  for (const auto& row : cases) {
    Editor run;
    run.context.keepOrder = true;
    run.context.options.toleranceSeconds = 60;
    run.context.albumsWhole = true;
    run.context.albums = row.albums;
    // The tolerance has to be set before this, because the window is worked out from the options.
    const SideWindow window = tapeWindow(run.context.options, run.context.loaded.targetSeconds);
    const SideLimits limits{window.lower, window.upper, run.context.options.tape};
    // The limits are captured by value, so the callback stays valid apart from the locals here. It
    // hands the seconds, albums and pins to albumUnits and copies the result into the editor's own
    // Units type.
    run.context.albumUnits = [limits](std::span<const int32_t> seconds, std::span<const int> groups,
                                      std::span<const TrackPin> pins) {
      AlbumUnits units = albumUnits(seconds, groups, limits, pins);
      return edit::Context::Units{units.seconds, units.tracks, units.pins};
    };
    for (int key : keysOf("r")) edit::handleKey(run.state, run.context, key);
    EXPECT_EQ(listText(run.state.lists.sideA), row.sideA) << row.name << ": " << run.state.message;
    EXPECT_EQ(listText(run.state.lists.sideB), row.sideB) << row.name << ": " << run.state.message;
    EXPECT_EQ(listText(run.state.lists.unrecorded), row.unrecorded) << row.name;
  }
}

// --albums-whole with a tolerance of 1:00: sides of 10:40 to 12:40, each
// album one unit the search places (the run's own units, cut as it cuts them).
TEST(EditKeys, AlbumsWholeReplansAroundThePins) {
  // In the first row the albums last 540, 200, 440 and 220 seconds. 540 + 200 and 440 + 220 give
  // 740 and 660; the other split that fits, 760 and 640, lies farther from 700. Pinning track 4 to
  // side A brings track 5 along and turns the sides round. In the last row both albums, 740 and
  // 660 seconds, are pinned to side A, which cannot hold 1400.
  const struct {
    const char* name;
    std::vector<int> albums;
    const char* keys;
    const char* sideA;
    const char* sideB;
    const char* unrecorded;
    const char* pins;
  } cases[] = {
      {"each album on one side", {1, 1, 2, 3, 3, 4}, "r", "1 2 3", "4 5 6", "", ""},
      {"a pinned track takes its album to its side", {1, 1, 2, 3, 3, 4}, "> v a r", "4 5 6", "1 2 3", "", "4A"},
      {"an album pinned to both sides: its free track planned alone", {1, 1, 2, 2, 2, 3}, "> a > p r", "1 2 3",
       "4 5 6", "", "3A 5B"},
      {"an album longer than a side is cut in its own order", {1, 1, 1, 1, 1, 1}, "r", "1 2 3", "4 5 6", "", ""},
      {"two albums pinned to one side: no plan, the lists stay", {1, 1, 1, 2, 2, 2}, "v p > a r", "1 2 4", "3 5",
       "6", "2A 4A"},
  };
  for (const auto& row : cases) {
    Editor run;
    run.context.options.toleranceSeconds = 60;
    run.context.albumsWhole = true;
    run.context.albums = row.albums;
    const SideWindow window = tapeWindow(run.context.options, run.context.loaded.targetSeconds);
    const SideLimits limits{window.lower, window.upper, run.context.options.tape};
    run.context.albumUnits = [limits](std::span<const int32_t> seconds, std::span<const int> groups,
                                      std::span<const TrackPin> pins) {
      AlbumUnits units = albumUnits(seconds, groups, limits, pins);
      return edit::Context::Units{units.seconds, units.tracks, units.pins};
    };
    for (int key : keysOf(row.keys)) edit::handleKey(run.state, run.context, key);
    EXPECT_EQ(listText(run.state.lists.sideA), row.sideA) << row.name << ": " << run.state.message;
    EXPECT_EQ(listText(run.state.lists.sideB), row.sideB) << row.name << ": " << run.state.message;
    EXPECT_EQ(listText(run.state.lists.unrecorded), row.unrecorded) << row.name;
    // Replanning moves tracks but must leave the pins as the keys set them.
    EXPECT_EQ(pinText(run.state.lists), row.pins) << row.name;
  }
}

struct WriteCase {
  const char* name;
  std::string file;
  const char* keys;
  std::string expected;  // "" when nothing may be written
};

// The old-pins row unpins track 1, so its ";@side A" goes, while track 2 keeps its ";@skip" and
// the byte order mark and the missing last line end stay. substr(10) drops "; a list" and its line
// end, 8 + 2 bytes, so that ";@skip" can go between them and track 1. The row with 130 x's has its
// commas beyond the first 127 bytes. The row after it has three track lines where six tracks are
// loaded.
const WriteCase writeCases[] = {
    {"pins before their tracks, line ends kept", listFile, "u > > f v v b w",
     "; a list\r\n;@skip\r\nOne,Artist,5:00,\r\nTwo,Artist,4:00,\r\n;@side B\r\n;@first\r\nThree,Artist,3:20,\r\n"
     "Four,Artist,3:00,\r\n;@side B\r\nFive,Artist,4:20,\r\nSix,Artist,3:40,\r\n"},
    {"old pins dropped, other lines kept", "\xEF\xBB\xBF;@side A\nOne,A,5:00,\n;@title One full\n;@skip\nTwo,A,4:00,\n"
     "Three,A,3:20, ; note\nFour,A,3:00,\nFive,A,4:20,\nSix,A,3:40,",
     "p > a l w",
     "\xEF\xBB\xBFOne,A,5:00,\n;@title One full\n;@skip\nTwo,A,4:00,\n;@side A\n;@last\nThree,A,3:20, ; note\n"
     "Four,A,3:00,\nFive,A,4:20,\nSix,A,3:40,"},
    {"a long source line kept whole", ";@title " + std::string(200, 'x') + "\n" + listFile, "u w",
     ";@title " + std::string(200, 'x') + "\n; a list\r\n;@skip\r\n" + listFile.substr(10)},
    {"a long line going on with fields: nothing written", "; " + std::string(130, 'x') + ",a,b,c\n" + listFile, "u w",
     ""},
    {"a refused track line: nothing written", "One,A,5:00,\nTwo,A,4:00,\nThree,A,3:20,\n", "u w", ""},
    {"UTF-16 is not written back", "\xFF\xFE" "O\0", "u w", ""},
};

TEST(EditWrite, ListWrittenWithItsPins) {
  for (const WriteCase& row : writeCases) {
    Editor run;
    run.file = edit::readListFile(row.file, 6);
    // The state is started again from the row's file, because the one made by the constructor
    // holds the pins of listFile.
    run.state = edit::startState(run.context.loaded, run.planned, edit::pinsOf(run.file));
    for (int key : keysOf(row.keys)) edit::handleKey(run.state, run.context, key);
    if (row.expected.empty()) {
      EXPECT_TRUE(run.written.empty()) << row.name;
      // A refused write must leave the changes marked unwritten, so that "q" still asks before
      // they are lost.
      EXPECT_TRUE(run.state.unwritten()) << row.name;
      EXPECT_NE(run.state.message.find("not written"), std::string::npos) << row.name << ": " << run.state.message;
    } else {
      ASSERT_EQ(run.written.size(), 1u) << row.name;
      EXPECT_EQ(run.written[0], row.expected) << row.name;
    }
  }
}

// Compares pins and not text, so it holds whatever form the directive lines take, as long as the
// reader gets back the same pins for each track.
TEST(EditWrite, PinsReadBackAsWritten) {
  Editor run;
  for (int key : keysOf("u > f v b > a")) edit::handleKey(run.state, run.context, key);
  std::string reason;
  const std::string text = edit::writtenList(run.file, run.state.lists, reason);
  const edit::ListFile again = edit::readListFile(text, 6);
  EXPECT_EQ(edit::pinsOf(again), run.state.lists.pins);
}

// The directive lines read as the data file's reader reads them.
TEST(EditRead, PinsReadAsTheReaderDoes) {
  const std::string tracks = "One,A,5:00,\nTwo,A,4:00,\n";
  // Directives gather until the next track line: ";@side b" and ";@first" together give "1B<". A
  // ";@title" line in between keeps them, but a plain comment or a blank line drops what was
  // gathered.
  const struct {
    const char* name;
    std::string file;
    const char* pins;
  } cases[] = {
      {";@first alone: an opener with no side", ";@first\n" + tracks, "1?<"},
      {";@last alone: a closer with no side", "One,A,5:00,\n;@last\nTwo,A,4:00,\n", "2?>"},
      {"a side in lower case, with its opener", ";@side b\n;@first\n" + tracks, "1B<"},
      {"a pin holds over a source line", ";@side A\n;@title One full\n" + tracks, "1A"},
      {"a comment line between drops it", ";@side A\n; a note\n" + tracks, ""},
      {"a blank line between drops it", ";@skip\n\n" + tracks, ""},
      {"a tab after the key is no pin", ";@first\t\n" + tracks, ""},
  };
  for (const auto& row : cases) {
    const edit::ListFile file = edit::readListFile(row.file, 2);
    // Only the pins are filled in, since pinText reads nothing else from the lists.
    Lists lists;
    lists.pins = edit::pinsOf(file);
    EXPECT_EQ(pinText(lists), row.pins) << row.name;
  }
}

// ";@first" above track 6 (";@last" above track 3 with --keep-order): r puts
// it on a side, first (last) there; w writes it back as it was.
TEST(EditKeys, OpenerWithNoSideIsRecordedOnEitherSide) {
  // The exact search finds 1 4 6 and 2 3 5 again, and the opener puts 6 at the head of its side.
  // In "r ^ p" the cursor is still on track 1, now second, so "^" reaches 6 and "p" adds the side
  // to its opener mark: "6?<" becomes "6A<".
  const struct {
    const char* name;
    bool keepOrder;
    std::string file;
    const char* keys;
    const char* sideA;
    const char* sideB;
    const char* pins;
  } cases[] = {
      {"the exact search", false, listFile.substr(0, listFile.find("Six")) + ";@first\r\nSix,Artist,3:40,\r\n", "r",
       "6 1 4", "2 3 5", "6?<"},
      {"in the list's order", true, listFile.substr(0, listFile.find("Three")) + ";@last\r\n" +
       listFile.substr(listFile.find("Three")), "r", "1 2 3", "4 5 6", "3?>"},
      {"p pins it to its side, still first", false,
       listFile.substr(0, listFile.find("Six")) + ";@first\r\nSix,Artist,3:40,\r\n", "r ^ p", "6 1 4", "2 3 5", "6A<"},
  };
  for (const auto& row : cases) {
    Editor run;
    run.context.keepOrder = row.keepOrder;
    // In the list's order the split is 740 and 660 seconds, which the usual tolerance of 10 would
    // not allow.
    if (row.keepOrder) run.context.options.toleranceSeconds = 60;
    run.file = edit::readListFile(row.file, 6);
    run.state = edit::startState(run.context.loaded, run.planned, edit::pinsOf(run.file));
    for (int key : keysOf(row.keys)) edit::handleKey(run.state, run.context, key);
    EXPECT_EQ(listText(run.state.lists.sideA), row.sideA) << row.name << ": " << run.state.message;
    EXPECT_EQ(listText(run.state.lists.sideB), row.sideB) << row.name;
    EXPECT_EQ(listText(run.state.lists.unrecorded), "") << row.name;
    EXPECT_EQ(pinText(run.state.lists), row.pins) << row.name;
    std::string reason;
    const std::string text = edit::writtenList(run.file, run.state.lists, reason);
    // Track numbers here have one digit, so the second character is the side. "?" means that no
    // key changed the pins, and the list must then come back byte for byte.
    if (row.pins[1] == '?') {
      EXPECT_EQ(text, row.file) << row.name;
    }
    EXPECT_EQ(edit::pinsOf(edit::readListFile(text, 6)), run.state.lists.pins) << row.name;
  }
}

TEST(EditBars, UsedFreeAndOver) {
  Editor run;
  // The tape is 900 seconds a side. Tracks 1 and 2 use 5 of lead-in, 540 of music and one gap of
  // 3, in all 548, which leaves 352. Five tracks have four gaps: 5 + 1180 + 12 = 1197, which is
  // 297 over, and free is then 0 rather than negative.
  run.context.options.tape.sideSeconds = 15 * 60;  // C-30, lead-in 0:05, gap 0:03
  run.context.options.tape.tapeMinutes = 30;
  run.context.options.tape.leadInSeconds = 5;
  run.context.options.tape.gapSeconds = 3;
  const edit::BarFigures a = edit::barFigures(run.state, run.context, {1, 2});
  EXPECT_EQ(a.used, 5 + 540 + 3);
  EXPECT_EQ(a.free, 900 - 548);
  EXPECT_EQ(a.over, 0);
  // The figures are for the list passed in, not for a side of the state, so a side too long for
  // the tape can be tried without moving tracks.
  const edit::BarFigures all = edit::barFigures(run.state, run.context, {1, 2, 3, 4, 5});
  EXPECT_EQ(all.over, 5 + 1180 + 12 - 900);
  EXPECT_EQ(all.free, 0);
}

}  // namespace
