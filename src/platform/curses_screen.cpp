#include "platform/curses_screen.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cwchar>
#include <vector>

#include "platform/signals.h"

namespace {

// What the handlers put back: the settings before the screen took the terminal.
struct SavedTerminal {
  termios settings{};
  termios screen{};  // the screen's own, as ncurses set them
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t left = 0;  // left for a stop
};
SavedTerminal saved;

// One character of UTF-8 from `at`: its code point, or U+FFFD for a bad byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  int more = first < 0x80 ? 0 : (first >> 5) == 6 ? 1 : (first >> 4) == 14 ? 2 : (first >> 3) == 30 ? 3 : -1;
  if (more < 0) {
    ++at;
    return 0xFFFD;
  }
  char32_t point = more == 0 ? first : static_cast<char32_t>(first & (0x3F >> more));
  std::size_t i = at + 1;
  for (; more > 0; --more, ++i) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
      at = i;
      return 0xFFFD;
    }
    point = (point << 6) | (byte(i) & 0x3F);
  }
  at = i;
  return point;
}

// wcwidth where the locale knows the character; else full width for the
// East Asian wide blocks, so the columns hold in any locale.
int columnsOf(char32_t point) {
  const int width = wcwidth(static_cast<wchar_t>(point));
  if (width >= 0) return width;
  if (point < 0x20 || point == 0x7F) return 1;  // shown as a picture or caret by no one here: one column
  const bool wide = (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF) ||
                    (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF) ||
                    (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60) ||
                    (point >= 0xFFE0 && point <= 0xFFE6) || (point >= 0x20000 && point <= 0x3FFFD);
  return wide ? 2 : 1;
}

}  // namespace

int textColumns(std::string_view utf8) {
  int columns = 0;
  for (std::size_t at = 0; at < utf8.size();) columns += columnsOf(nextCodePoint(utf8, at));
  return columns;
}

std::string fitColumns(std::string_view utf8, int columns) {
  std::string out;
  int used = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t from = at;
    const char32_t point = nextCodePoint(utf8, at);
    const int width = columnsOf(point);
    if (used + width > columns) break;
    // A control byte from the data is shown, never sent.
    if (point < 0x20 || point == 0x7F) out += '?';
    else out.append(utf8.substr(from, at - from));
    used += width;
  }
  out.append(static_cast<std::size_t>(std::max(columns - used, 0)), ' ');
  return out;
}

bool standardStreamsAreTerminal() { return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0; }

std::unique_ptr<CursesScreen> CursesScreen::open(std::string& reason) {
  if (!standardStreamsAreTerminal()) {
    reason = "--edit needs a terminal: standard input and output must both be one";
    return nullptr;
  }
  // The handlers first, so that ncurses keeps its hands off the fatal signals
  // and a crash gives the terminal back.
  catchFatalSignals();
  if (tcgetattr(STDIN_FILENO, &saved.settings) != 0) {
    reason = "--edit cannot read the terminal's settings";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    reason = "--edit cannot drive this terminal (TERM?)";
    return nullptr;
  }
  saved.active = 1;
  setScreenHooks(restoreScreenForSignal, enterScreenForSignal);
  set_term(screen);
  std::unique_ptr<CursesScreen> made(new CursesScreen());
  raw();  // Ctrl-C and Ctrl-Z come as keys: the editor asks before it quits
  noecho();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  tcgetattr(STDIN_FILENO, &saved.screen);
  if (has_colors() == TRUE && start_color() == OK) {
    use_default_colors();
    init_pair(1, COLOR_BLACK, COLOR_GREEN);  // used tape
    init_pair(2, COLOR_BLACK, COLOR_WHITE);  // free tape
    init_pair(3, COLOR_WHITE, COLOR_RED);    // past the end
    init_pair(4, COLOR_CYAN, -1);            // headings
    init_pair(5, COLOR_YELLOW, -1);          // pinned
    made->colours_ = true;
  }
  return made;
}

CursesScreen::~CursesScreen() {
  endwin();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved.settings);
  saved.active = 0;
  if (SCREEN* screen = set_term(nullptr); screen != nullptr) delscreen(screen);
}

int CursesScreen::rows() const { return getmaxy(stdscr); }
int CursesScreen::columns() const { return getmaxx(stdscr); }
void CursesScreen::clear() { erase(); }
void CursesScreen::show() { refresh(); }
void CursesScreen::repaint() { clearok(stdscr, TRUE); }

void CursesScreen::put(int row, int column, std::string_view utf8, Ink ink) {
  if (row < 0 || row >= rows() || column < 0 || column >= columns()) return;
  const std::string fitted = fitColumns(utf8, std::min(textColumns(utf8), columns() - column));
  std::vector<wchar_t> wide;
  for (std::size_t at = 0; at < fitted.size();) wide.push_back(static_cast<wchar_t>(nextCodePoint(fitted, at)));
  attr_t attributes = A_NORMAL;
  short pair = 0;
  switch (ink) {
    case Ink::Plain: break;
    case Ink::Cursor: attributes = A_REVERSE; break;
    case Ink::Used: pair = 1; break;
    case Ink::Free: pair = 2; break;
    case Ink::Over: pair = 3; attributes = A_BOLD; break;
    case Ink::Title: pair = 4; attributes = A_BOLD; break;
    case Ink::Pinned: pair = 5; break;
  }
  if (!colours_) pair = 0;
  attr_set(attributes, pair, nullptr);
  mvaddnwstr(row, column, wide.data(), static_cast<int>(wide.size()));
  attr_set(A_NORMAL, 0, nullptr);
}

int CursesScreen::readKey() {
  for (;;) {
    wint_t key = 0;
    const int got = get_wch(&key);
    if (got == ERR) return screen_key::gone;
    if (got == KEY_CODE_YES) {
      switch (key) {
        case KEY_UP: return screen_key::up;
        case KEY_DOWN: return screen_key::down;
        case KEY_PPAGE: return screen_key::pageUp;
        case KEY_NPAGE: return screen_key::pageDown;
        case KEY_RESIZE: return screen_key::resize;
        default: continue;
      }
    }
    if (key == '\t') return screen_key::tab;
    return static_cast<int>(key);
  }
}

void CursesScreen::suspend() {
  def_prog_mode();
  endwin();
}

void CursesScreen::resume() {
  reset_prog_mode();
  clearok(stdscr, TRUE);
  refresh();
}

void enterScreenForSignal() {
  // Only in the foreground: in the background the screen waits for the next continue.
  if (saved.left == 0 || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  saved.left = 0;
  saved.active = 1;
  static constexpr char enter[] = "\x1b[?1049h\x1b[?25l";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, enter, sizeof enter - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved.screen);
  // The screen is drawn again whole, as after a resize.
  raise(SIGWINCH);
}

void restoreScreenForSignal() {
  if (saved.active == 0) return;
  saved.left = 1;
  // The normal screen back, the cursor shown, the colours reset.
  static constexpr char leave[] = "\x1b[0m\x1b[?25h\x1b[?1049l\r\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, leave, sizeof leave - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved.settings);
  saved.active = 0;
}
