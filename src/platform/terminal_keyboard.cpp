#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// The one terminal a process has, shared with the signal handlers: they may
// only look at these plain values and call async-signal-safe functions.
struct TerminalState {
  int fd = -1;
  bool checkForeground = true;
  termios saved{};
  volatile sig_atomic_t changed = 0;    // the terminal is in key mode now
  volatile sig_atomic_t searching = 0;  // key mode is wanted (set again after SIGCONT)
};
TerminalState terminal;

bool inForeground() {
  if (!terminal.checkForeground) return true;
  const pid_t group = tcgetpgrp(terminal.fd);
  return group != -1 && group == getpgrp();
}

void setKeyMode() {
  termios keys = terminal.saved;
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));  // ISIG stays: Ctrl-C still works
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  if (tcsetattr(terminal.fd, TCSANOW, &keys) == 0) terminal.changed = 1;
}

void restoreSaved() {
  if (terminal.changed != 0) {
    tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
    terminal.changed = 0;
  }
}

// Each handler keeps errno as it found it: the interrupted code may be about
// to look at it.
void onTerminate(int signal) {
  const int saved = errno;
  restoreSaved();
  std::signal(signal, SIG_DFL);
  raise(signal);  // pending until the handler returns: then the default action ends the process
  errno = saved;
}

void onStop(int) {
  const int saved = errno;
  restoreSaved();
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops the process once the handler returns
  errno = saved;
}

void onContinue(int) {
  const int saved = errno;
  std::signal(SIGTSTP, onStop);
  if (terminal.searching != 0 && inForeground()) setKeyMode();
  errno = saved;
}

void installHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = onTerminate;
  // SIGPIPE too: `taplan | head` may end the run while the terminal is changed.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaction(signal, &action, nullptr);
  action.sa_handler = onStop;
  sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = onContinue;
  sigaction(SIGCONT, &action, nullptr);
}

bool bytesWithin(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (p.revents & POLLIN) != 0;
}

}  // namespace

int decodeKey(unsigned char first, bool moreBytesFollow) {
  if (first == 27 && moreBytesFollow) return 0;
  return first;
}

std::unique_ptr<Keyboard> TerminalKeyboard::forStandardInput() {
  if (isatty(STDIN_FILENO) == 0) return std::make_unique<NoKeyboard>();
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  if (group == -1 || group != getpgrp()) return std::make_unique<NoKeyboard>();  // a background job
  return std::make_unique<TerminalKeyboard>(STDIN_FILENO, true);
}

TerminalKeyboard::TerminalKeyboard(int fd, bool checkForeground) : fd_(fd) {
  terminal.fd = fd;
  terminal.checkForeground = checkForeground;
  termios now{};
  if (tcgetattr(fd, &now) != 0) {
    dead_ = true;
    return;
  }
  tcflush(fd, TCIFLUSH);  // keys typed before the run are dropped; the mode stays
}

TerminalKeyboard::~TerminalKeyboard() { restore(); }

void TerminalKeyboard::restore() {
  terminal.searching = 0;
  restoreSaved();
}

void TerminalKeyboard::enterKeyMode() {
  if (!inForeground()) return;  // moved to the background: leave the terminal alone
  if (terminal.searching == 0) {
    // Saved now, not at the start: a pager later in the pipeline may have set
    // the terminal meanwhile, and it must get back what it set.
    if (tcgetattr(fd_, &terminal.saved) != 0) return;
    installHandlers();
  }
  terminal.searching = 1;
  setKeyMode();
}

bool TerminalKeyboard::askTerminal() {
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, 0);
  if (ready <= 0) return false;
  if ((p.revents & POLLIN) != 0) return true;
  dead_ = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  return false;
}

bool TerminalKeyboard::keyWaiting() {
  ++polls_;
  if (dead_ || polls_ < modeChangePolls) return false;
  if (terminal.changed == 0) {
    // Not yet, or set back (Ctrl-Z, then bg): try again now and then.
    if (polls_ != modeChangePolls && polls_ % checkEvery != 0) return false;
    enterKeyMode();
    if (terminal.changed == 0) return false;
    return askTerminal();
  }
  if (!askNext_ && polls_ % checkEvery != 0) return false;
  askNext_ = false;
  return askTerminal();
}

int TerminalKeyboard::readKey() {
  unsigned char first = 0;
  ssize_t got;
  do {
    got = read(fd_, &first, 1);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    dead_ = got == 0 || errno != EAGAIN;
    return 0;
  }
  askNext_ = true;
  if (first != 27) return first;
  // Cursor and function keys, and Alt+key, arrive as 27 and more bytes right
  // behind it: read the whole sequence and report it as some other key.
  const bool sequence = bytesWithin(fd_, sequenceMilliseconds);
  if (sequence) {
    unsigned char rest[64];
    do {
      got = read(fd_, rest, sizeof rest);
    } while ((got > 0 || (got < 0 && errno == EINTR)) && bytesWithin(fd_, 2));
  }
  return decodeKey(first, sequence);
}
