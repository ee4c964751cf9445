// signals.h - what a signal that ends the process does on its way out: the
// temporary files being written are removed, a progress line is cleared and
// the terminal is given back; and, for a task that stops cleanly instead
// (the render), Ctrl-C and SIGTERM as a request to stop. Not what the program
// says about a signal: that is its caller's.
#pragma once

#include <atomic>
#include <string>

// Catches every signal that would end the process, and Ctrl-Z, wherever the
// default action is still in place (a signal ignored when the program started
// stays ignored, a sanitizer's handler stays theirs): the handler removes the
// temporaries, clears a progress line (progress_line.h) and gives the terminal
// back (terminal_keyboard.h), then lets the signal act. Once per process;
// taking the terminal, drawing a progress line and making a temporary call it.
void catchFatalSignals();

// A full-screen terminal's own way out and back in (curses_screen.h): the
// handlers leave it after giving back the keyboard's terminal, on a signal
// that ends the process and on a stop, and enter it again when the process
// goes on in the foreground. Async-signal-safe; null for none.
void setScreenHooks(void (*leave)(), void (*enter)());
void leaveScreenForSignal();
void enterScreenAfterStop();

// A temporary file's name, known to the handlers while it is listed (or a
// folder's, made for such files: removed when empty, after the files listed
// later). The name must not change while it is listed. One thread writes the files: the
// list is changed with the fatal signals held in that thread.
struct TemporaryName {
  std::string path;
  TemporaryName* next = nullptr;
};
void listTemporary(TemporaryName& name);
void unlistTemporary(TemporaryName& name);

// The fatal signals held for a scope: none comes between making a temporary
// and listing it.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld();
  ~FatalSignalsHeld();
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  unsigned long long saved_[16];  // the previous mask, a sigset_t's room
};

// For its lifetime Ctrl-C (SIGINT) and SIGTERM set requested() instead of
// ending the process, so a long task can stop at its next step and clean up;
// a signal the run was started to ignore stays ignored. One at a time.
class StopRequests {
 public:
  StopRequests();
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // The flag the signals set; a task may set it too (Esc).
  static std::atomic<bool>& flag();
};

// For its lifetime a write into a pipe nobody reads fails with EPIPE instead
// of ending the process: a sound device may be a pipe (ALSA's file plugin into
// a command), and one that goes away must stop the side, not the program.
// A signal the run was started to ignore stays ignored.
class BrokenPipesFail {
 public:
  BrokenPipesFail();
  ~BrokenPipesFail();
  BrokenPipesFail(const BrokenPipesFail&) = delete;
  BrokenPipesFail& operator=(const BrokenPipesFail&) = delete;

 private:
  unsigned long long saved_[32];  // the previous sigaction, a struct sigaction's room
};
