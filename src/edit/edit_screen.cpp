/*
 * Paints the whole editor anew from the state: drawScreen clears the terminal, shares out its
 * rows, and has drawBar and drawList fill the two sides before the unrecorded tracks, the message
 * and the help line follow. Text is cut or padded to a column width before it is put, so
 * neighbouring cells do not run into each other. The one thing written back is state.pageRows,
 * which handleKey reads for PgUp and PgDn.
 */
#include "edit/edit_screen.h"

#include <algorithm>

#include "platform/curses_screen.h"
#include "platform/text_encoding.h"
#include "tracklist/time_text.h"

namespace edit {

namespace {

const char* const helpLine =
    "?:keys a/b/u:move [ ]:order f/l:ends p:pin s:skip r:plan z/Z:undo w:write q:quit";

// "NN* title artist  M:SS" in `width` columns; the marks: * pinned, < opener,
// > closer (its side pinned or not), - skipped.
std::string rowText(const Track& track, const Pin& pin, int width) {
  // The order of the tests ranks the marks: a skipped track shows - whatever else it carries, and
  // * appears just for a pin without a role.
  const char mark = pin.pinned && pin.place == Place::Unrecorded ? '-' : pin.opener ? '<' : pin.closer ? '>'
                    : pin.pinned ? '*' : ' ';
  std::string number = std::to_string(track.number);
  if (number.size() < 2) number.insert(0, 1, ' ');
  const std::string time = clockText(track.seconds);
  // 4 columns go to number, mark and blank, 7 to the time. A width of 44 leaves 33: title 19, a
  // blank, artist 13. The floor of 2 keeps both widths from going negative.
  const int room = std::max(width - 4 - 7, 2);
  const int titleWidth = room * 3 / 5;
  const int artistWidth = room - titleWidth - 1;
  std::string text = number + mark + ' ' + fitColumns(cp932ToUtf8(track.title), titleWidth) + ' ' +
                     fitColumns(cp932ToUtf8(track.artist), artistWidth);
  // Sets the time flush right in its 7 columns: "5:07" gets three blanks. A longer time still gets
  // one.
  std::string padded = std::string(static_cast<std::size_t>(std::max(7 - static_cast<int>(time.size()), 1)), ' ');
  return fitColumns(text + padded + time, width);
}

// The first row shown of a list of `size` rows in `rows` lines, the cursor kept in sight.
int firstShown(int size, int rows, int cursor, bool current) {
  if (!current || size <= rows || rows <= 0) return 0;
  // With 30 rows in 10 lines and the cursor on 14, the first row is 5 and the cursor stands on the
  // last line. The upper bound of 20 keeps the last page full.
  return std::clamp(cursor - rows + 1, 0, size - rows);
}

// Fills the first column downwards, then the next: with 3 rows and 2 columns, the fifth entry
// shown lands on row 1 of the second column.
void drawList(CursesScreen& screen, const State& state, int which, int top, int left, int width, int rows,
              int columnsOfRows) {
  const std::vector<int>& list = state.listAt(which);
  const int size = static_cast<int>(list.size());
  const bool current = state.list == which;
  const int capacity = rows * columnsOfRows;
  const int first = firstShown(size, capacity, state.cursor, current);
  const int cellWidth = width / std::max(columnsOfRows, 1);
  for (int i = first; i < size && i - first < capacity; ++i) {
    const int at = i - first;
    const int t = list[static_cast<std::size_t>(i)];
    const Pin& pin = state.lists.pins[static_cast<std::size_t>(t - 1)];
    const Ink ink = current && i == state.cursor ? Ink::Cursor : pin.pinned ? Ink::Pinned : Ink::Plain;
    screen.put(top + at % rows, left + (at / rows) * cellWidth,
               rowText(state.tracks[static_cast<std::size_t>(t - 1)], pin, cellWidth - 1), ink);
  }
  if (size == 0) screen.put(top, left, "(none)", Ink::Plain);
}

void drawBar(CursesScreen& screen, const BarFigures& bar, int row, int left, int width) {
  const std::string figures = " " + clockText(bar.used) + " of " + clockText(bar.capacity) +
                              (bar.over > 0 ? ", " + clockText(bar.over) + " over" : ", " + clockText(bar.free) + " left");
  // The figures keep their full length and the bar takes what is left, but at least 4 cells.
  const int cells = std::max(width - static_cast<int>(figures.size()) - 1, 4);
  const std::string bar_ = barCells(bar, cells);
  for (int i = 0; i < cells; ++i) {
    const char c = bar_[static_cast<std::size_t>(i)];
    screen.put(row, left + i, std::string(1, c), c == '#' ? Ink::Used : c == '!' ? Ink::Over : Ink::Free);
  }
  screen.put(row, left + cells, figures, bar.over > 0 ? Ink::Over : Ink::Plain);
}

void drawHelp(CursesScreen& screen) {
  const std::vector<std::string>& lines = keyHelp();
  const int width = std::min(screen.columns() - 2, 80);
  // The 2 counts the title line and the blank line at the foot.
  const int top = std::max((screen.rows() - static_cast<int>(lines.size()) - 2) / 2, 0);
  const int left = std::max((screen.columns() - width) / 2, 0);
  screen.put(top, left, fitColumns(" The keys (any key closes this)", width), Ink::Cursor);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    screen.put(top + 1 + static_cast<int>(i), left, fitColumns(" " + lines[i], width), Ink::Cursor);
  }
  screen.put(top + 1 + static_cast<int>(lines.size()), left, fitColumns("", width), Ink::Cursor);
}

}  // namespace

// Used 30 of 45 in 10 cells gives 7 '#' and 3 '.'; used 50 of 45 gives 9 '#' and 1 '!'. The text
// is `width` cells long in both cases.
std::string barCells(const BarFigures& bar, int width) {
  if (width <= 0) return "";
  // Past the end, the whole bar is the tape time and the capacity ends inside it.
  const int64_t whole = std::max<int64_t>(std::max(bar.used, bar.capacity), 1);
  // Half of `whole` is added to round to the nearest cell; `whole` is at least 1, so an empty side
  // with no capacity divides by no zero.
  const auto cells = [&](int64_t seconds) { return static_cast<int>((seconds * width + whole / 2) / whole); };
  const int used = cells(std::min(bar.used, bar.capacity));
  // A small overrun can round to no cell at all, so one '!' is forced and the '#' cells give way
  // to it.
  const int over = bar.over > 0 ? std::max(width - used, 1) : 0;
  std::string text(static_cast<std::size_t>(std::min(used, width - over)), '#');
  text.append(static_cast<std::size_t>(over), '!');
  text.append(static_cast<std::size_t>(width - static_cast<int>(text.size())), '.');
  return text;
}

void drawScreen(CursesScreen& screen, State& state, const Context& context, const Heading& heading) {
  const int rows = screen.rows();
  const int columns = screen.columns();
  screen.clear();
  std::string status = " taplan --edit " + heading.file + "  ·  " +
                       (heading.tape.empty() ? std::string("no tape") : "tape " + heading.tape) + "  ·  " +
                       heading.origin + (state.unwritten() ? "  ·  not written" : "");
  screen.put(0, 0, fitColumns(status, columns), Ink::Title);
  if (rows < 10 || columns < 40) {
    screen.put(1, 0, "the terminal is too small for the editor", Ink::Over);
    screen.show();
    return;
  }
  // Side A and side B side by side, the unrecorded tracks below in two columns.
  const int half = columns / 2;
  // 8 rows are fixed. With 24 rows and 15 unrecorded tracks, 8 lines are wanted but a third of the
  // other 16 allows 5, which leaves 11 for the sides. At the minimum of 10 rows both get one.
  const int unrecordedRows = std::clamp((static_cast<int>(state.lists.unrecorded.size()) + 1) / 2, 1,
                                        std::max((rows - 8) / 3, 1));
  const int sideRows = rows - 8 - unrecordedRows;
  for (int side = 0; side < 2; ++side) {
    const int left = side * half;
    const std::vector<int>& list = state.listAt(side);
    screen.put(1, left, side == 0 ? "Side A" : "Side B", state.list == side ? Ink::Title : Ink::Plain);
    drawBar(screen, barFigures(state, context, list), 2, left, half - 1);
    drawList(screen, state, side, 3, left, half, sideRows, 1);
  }
  const int unrecordedTop = 3 + sideRows + 1;
  screen.put(unrecordedTop - 1, 0, "Unrecorded", state.list == 2 ? Ink::Title : Ink::Plain);
  drawList(screen, state, 2, unrecordedTop, 0, columns, unrecordedRows, 2);
  // One row less than a side shows, so a page keeps a row of the last one in sight.
  state.pageRows = std::max(sideRows - 1, 1);
  screen.put(rows - 2, 0, fitColumns(state.message, columns), state.askingToQuit ? Ink::Over : Ink::Plain);
  screen.put(rows - 1, 0, fitColumns(helpLine, columns), Ink::Cursor);
  // Drawn last, because it covers the lists already put.
  if (state.helpShown) drawHelp(screen);
  screen.show();
}

}  // namespace edit
