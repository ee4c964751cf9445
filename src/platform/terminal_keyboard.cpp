#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/progress_line.h"
#include "platform/signals.h"

namespace {

// The one terminal a process has, shared with the signal handlers: they may
// only look at these plain values and call async-signal-safe functions.
struct TerminalState {
  int fd = -1;
  bool checkForeground = true;
  termios saved{};
  termios keys{};                       // the mode set for the searches
  volatile sig_atomic_t changed = 0;    // the terminal is in key mode now
  volatile sig_atomic_t searching = 0;  // key mode is wanted (set again after SIGCONT)
  volatile sig_atomic_t ownStop = 0;    // SIGTSTP is ours to catch again after a stop
};
TerminalState terminal;

bool inForeground() {
  if (!terminal.checkForeground) return true;
  const pid_t group = tcgetpgrp(terminal.fd);
  return group != -1 && group == getpgrp();
}

void setKeyMode() {
  terminal.keys = terminal.saved;
  terminal.keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));  // ISIG stays: Ctrl-C still works
  terminal.keys.c_cc[VMIN] = 0;
  terminal.keys.c_cc[VTIME] = 0;
  if (tcsetattr(terminal.fd, TCSANOW, &terminal.keys) == 0) terminal.changed = 1;
}

bool stillInKeyMode() {
  termios now{};
  if (tcgetattr(terminal.fd, &now) != 0) return false;
  const tcflag_t ours = ICANON | ECHO;
  return (now.c_lflag & ours) == (terminal.keys.c_lflag & ours) && now.c_cc[VMIN] == terminal.keys.c_cc[VMIN] &&
         now.c_cc[VTIME] == terminal.keys.c_cc[VTIME];
}

// A process in the background that sets its terminal is stopped by SIGTTOU
// unless it blocks that signal; the restore blocks it, as shells do, so a run
// stopped, then continued with `bg`, gives the terminal back and goes on.
void restoreSaved() {
  if (terminal.changed == 0) return;
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  terminal.changed = 0;
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  sigfillset(&action.sa_mask);  // one handler at a time: none interrupts a restore
  action.sa_flags = SA_RESTART;
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
}

// The stop handlers keep errno as they found it: the interrupted code may be
// about to look at it.
// The progress line is drawn again once the run goes on.
void onStop(int) {
  const int saved = errno;
  clearProgressLineForSignal();
  restoreSaved();
  leaveScreenForSignal();
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops the process once the handler returns
  errno = saved;
}

void onContinue(int) {
  const int saved = errno;
  if (terminal.ownStop != 0) setHandler(SIGTSTP, onStop);
  enterScreenAfterStop();
  if (terminal.searching != 0) {
    if (inForeground()) {
      setKeyMode();
    } else if (terminal.changed != 0) {
      // Stopped by SIGSTOP, then sent on in the background: the terminal is the
      // foreground's now. Put it back only if it still holds our mode; a shell
      // that resets the terminal when a job stops (bash does) has done so, and
      // another program may have set its own since.
      if (stillInKeyMode()) {
        restoreSaved();
      } else {
        terminal.changed = 0;
      }
    }
  }
  errno = saved;
}

void setIfDefault(int signal, void (*handler)(int), bool& set) {
  struct sigaction now {};
  set = false;
  if (sigaction(signal, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  setHandler(signal, handler);
  set = true;
}

bool bytesWithin(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (p.revents & POLLIN) != 0;
}

// The terminal may be taken only when no other program can be reading it
// behind our back: standard output is the keyboard's own terminal, a regular
// file or /dev/null.
bool outputLeavesTheTerminalFree(int in, int out) {
  struct stat input {};
  struct stat output {};
  if (fstat(in, &input) != 0 || fstat(out, &output) != 0) return false;
  if (S_ISREG(output.st_mode)) return true;
  if (!S_ISCHR(output.st_mode)) return false;
  if (output.st_rdev == input.st_rdev) return true;
  struct stat null {};
  return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && output.st_rdev == null.st_rdev;
}

}  // namespace

void catchTerminalStops() {
  bool set = false;
  setIfDefault(SIGTSTP, onStop, set);
  if (set) terminal.ownStop = 1;
  setIfDefault(SIGCONT, onContinue, set);
}

void restoreTerminalForSignal() { restoreSaved(); }

int decodeKey(unsigned char first, int next) {
  if (first != 27) return first;
  return next == '[' || next == 'O' ? 0 : 27;
}

std::unique_ptr<Keyboard> TerminalKeyboard::forStandardInput() {
  if (isatty(STDIN_FILENO) == 0) return std::make_unique<NoKeyboard>();
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  if (group == -1 || group != getpgrp()) return std::make_unique<NoKeyboard>();  // a background job
  if (!outputLeavesTheTerminalFree(STDIN_FILENO, STDOUT_FILENO)) return std::make_unique<NoKeyboard>();
  return std::make_unique<TerminalKeyboard>(STDIN_FILENO, true);
}

TerminalKeyboard::TerminalKeyboard(int fd, bool checkForeground) : fd_(fd) {
  terminal.fd = fd;
  terminal.checkForeground = checkForeground;
  termios now{};
  dead_ = tcgetattr(fd, &now) != 0;
  // What was typed ahead is left alone: until the mode changes it belongs to
  // the shell that reads the next command.
}

TerminalKeyboard::~TerminalKeyboard() { release(); }

void TerminalKeyboard::release() {
  released_ = true;
  terminal.searching = 0;
  restoreSaved();
}

void TerminalKeyboard::resume() {
  released_ = false;
  listening_ = true;
}

void TerminalKeyboard::enterKeyMode() {
  if (!inForeground()) return;  // moved to the background: leave the terminal alone
  if (terminal.searching == 0) {
    // Saved now, not at the start: the settings may have changed meanwhile,
    // and what is given back must be what was there when we took it.
    if (tcgetattr(fd_, &terminal.saved) != 0) return;
    catchFatalSignals();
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

void TerminalKeyboard::listenNow() { listening_ = true; }

uint64_t TerminalKeyboard::quietPolls() const {
  if (released_) return UINT64_MAX;
  if (kept_ >= 0) return 0;
  if (dead_) return UINT64_MAX;
  if (listening_ || askNext_) return 0;
  const uint64_t next = polls_ + 1;
  if (next < modeChangePolls) return modeChangePolls - next;
  // The asked polls are the multiples of checkEvery (the mode change among them).
  return (next + checkEvery - 1) / checkEvery * checkEvery - next;
}

bool TerminalKeyboard::keyWaiting() {
  ++polls_;
  if (released_) return false;
  if (kept_ >= 0) return true;
  if (dead_) return false;
  if (listening_) {
    // A caller that polls now and then: every poll asks the terminal.
    if (terminal.changed == 0) enterKeyMode();
    return terminal.changed != 0 && askTerminal();
  }
  if (polls_ < modeChangePolls) return false;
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

bool TerminalKeyboard::readByte(unsigned char& byte) {
  ssize_t got;
  do {
    got = read(fd_, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1) return true;
  dead_ = got == 0 || errno != EAGAIN;
  return false;
}

int TerminalKeyboard::readKey() {
  if (kept_ >= 0) {
    const int key = kept_;
    kept_ = -1;
    askNext_ = true;
    return key;
  }
  unsigned char first = 0;
  if (!readByte(first)) return 0;
  askNext_ = true;
  if (first != 27) return first;
  // A cursor or function key arrives as Esc '[' or Esc 'O' and more bytes
  // right behind it. Anything else behind an Esc (a second Esc, keys bunched
  // over a slow link) leaves it an Esc; the Esc poll drops the rest.
  unsigned char next = 0;
  if (!bytesWithin(fd_, sequenceMilliseconds) || !readByte(next)) return decodeKey(first, -1);
  const int key = decodeKey(first, next);
  if (key != 0) return key;
  // The rest of the sequence up to its final byte: one byte after 'O'; after
  // '[' parameter bytes (0x20-0x3F), then the final byte (0x40-0x7E).
  unsigned char byte = 0;
  for (int count = 0; count < 32 && bytesWithin(fd_, sequenceMilliseconds) && readByte(byte); ++count) {
    if (next == 'O' || (byte >= 0x40 && byte <= 0x7E)) break;
  }
  return key;
}
