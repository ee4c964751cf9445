// curses_screen.h - a full-screen terminal for the editor, drawn with the
// wide-character ncurses: cells of UTF-8 text in a few colours, keys read
// whole, the size followed. The only file pair that sees ncurses; what is
// drawn where is the editor's. The terminal is given back by the destructor
// and, on a fatal signal, by the signal handlers (signals.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

enum class Ink { Plain, Cursor, Used, Free, Over, Title, Pinned };

// Keys that are not a character (a character is its own code, Ctrl-C 3, Esc 27).
namespace screen_key {
inline constexpr int up = -2, down = -3, pageUp = -4, pageDown = -5, tab = -6, resize = -7;
inline constexpr int gone = -8;  // the terminal hung up or failed
}  // namespace screen_key

class CursesScreen {
 public:
  // The screen on standard input and output, or none with the reason when
  // either is not a terminal or the terminal cannot be driven.
  static std::unique_ptr<CursesScreen> open(std::string& reason);
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  int rows() const;
  int columns() const;
  void clear();
  // UTF-8 text from (row, column), cut at the screen's right edge.
  void put(int row, int column, std::string_view utf8, Ink ink);
  void show();
  // The next show() draws every cell, whatever the terminal is thought to hold.
  void repaint();
  // Waits for a key.
  int readKey();
  // The normal screen and the terminal's own settings for a while (other
  // output is shown there), then the editor's screen again.
  void suspend();
  void resume();

 private:
  CursesScreen() = default;
  bool colours_ = false;
};

// Whether standard input and output are both a terminal.
bool standardStreamsAreTerminal();

// The columns UTF-8 text takes on a terminal (a full-width character two).
int textColumns(std::string_view utf8);

// The text cut to at most `columns` columns (never inside a character) and
// padded with blanks to exactly that many.
std::string fitColumns(std::string_view utf8, int columns);

// For the signal handlers: the screen's terminal settings back and the normal
// screen shown (on a fatal signal or a stop); after a stop, the editor's
// settings and screen again, drawn whole at the next key. Async-signal-safe.
void restoreScreenForSignal();
void enterScreenForSignal();
