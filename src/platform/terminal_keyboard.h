// terminal_keyboard.h - the keyboard of a Linux terminal: standard input when it
// is this process's foreground terminal and nothing else may be sharing it,
// otherwise no keyboard at all.
// Most runs end within milliseconds, so the terminal is left as it is (and what
// was typed ahead stays the shell's) until the searches have polled about a
// million times; only then is it switched to non-canonical mode without echo.
// It is given back when the searches end and on every way out.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/keyboard.h"

class TerminalKeyboard final : public Keyboard, public PollPromises {
 public:
  // Polls before the terminal's mode is changed (counted, not timed).
  static constexpr uint64_t modeChangePolls = uint64_t{1} << 20;
  // After the change only every this many polls asks the terminal, which
  // keeps a key's delay near a millisecond and the poll nearly free.
  static constexpr uint64_t checkEvery = 4096;
  // How long the bytes of a cursor or function key may trail their Esc.
  static constexpr int sequenceMilliseconds = 40;

  // The keyboard for this run: standard input if it is a terminal, this process
  // is in its foreground process group, and standard output is that same
  // terminal, a regular file or /dev/null. Output into a pipe or a socket may
  // be read by a pager on the same terminal, which would take the changed mode
  // for the terminal's own: then there is no keyboard (Ctrl-C still works).
  static std::unique_ptr<Keyboard> forStandardInput();

  // Works on `fd` as the terminal. With `checkForeground` off (benchmarks on a
  // pseudo-terminal) the job-control checks are skipped. Nothing waiting on
  // the terminal is read or dropped here.
  TerminalKeyboard(int fd, bool checkForeground);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  // A kept key is waiting until it is read, whatever the terminal says.
  bool keyWaiting() override;
  // A lone Esc is 27, and so is an Esc with other keys bunched behind it; a
  // cursor or function key (Esc '[' ... or Esc 'O' x) is read whole and
  // reported as 0, the lead code of a two-code key.
  int readKey() override;
  void keepKey(int key) override { kept_ = key; }
  // Until the terminal hangs up or the searches are over.
  bool readsKeys() const override { return !dead_ && !released_; }

  // Puts the terminal back as it was, if it was changed, and never changes it
  // again. Safe to call twice.
  void release() override;
  void resume() override;

  // Its own promises: until the mode change, and between two asked polls
  // after it, keyWaiting() says no without asking.
  PollPromises& promises() override { return *this; }
  uint64_t quietPolls() const override;
  void skipPolls(uint64_t count) override { polls_ += count; }
  void listenNow() override;
  void listenAsUsual() override { listening_ = false; }

 private:
  bool askTerminal();
  void enterKeyMode();
  bool readByte(unsigned char& byte);

  int fd_;
  uint64_t polls_ = 0;
  bool askNext_ = false;   // right after a read, so a flush sees what follows
  bool dead_ = false;      // the terminal hung up or failed
  bool released_ = false;  // the searches are over
  bool listening_ = false; // listenNow() was called
  int kept_ = -1;          // the key keepKey() handed back, or none
};

// For the fatal signals' handler (signals.h): Ctrl-Z and the continue after it
// caught where their default is in place, and the terminal given back.
// Async-signal-safe: the second is called from the handler.
void catchTerminalStops();
void restoreTerminalForSignal();

// What one readKey() makes of an Esc and the byte right behind it (`next`, or
// -1 when none came in time). Exposed for tests.
int decodeKey(unsigned char first, int next);
