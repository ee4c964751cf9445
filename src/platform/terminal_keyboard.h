// terminal_keyboard.h - the keyboard of a Linux terminal: standard input when it
// is this process's foreground terminal, otherwise no keyboard at all.
// Most runs end within milliseconds, so the terminal is left as it is until the
// searches have polled about a million times; only then is it switched to
// non-canonical mode without echo, and it is restored on every way out.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/keyboard.h"

class TerminalKeyboard final : public Keyboard {
 public:
  // Polls before the terminal's mode is changed (counted, not timed).
  static constexpr uint64_t modeChangePolls = uint64_t{1} << 20;
  // After the change only every this many polls asks the terminal, which
  // keeps a key's delay near a millisecond and the poll nearly free.
  static constexpr uint64_t checkEvery = 4096;
  // How long the bytes of a cursor or function key may trail their Esc.
  static constexpr int sequenceMilliseconds = 40;

  // The keyboard for this run: standard input if it is a terminal and this
  // process is in its foreground process group, else one that never has a key.
  // Drops whatever was typed before the run.
  static std::unique_ptr<Keyboard> forStandardInput();

  // Works on `fd` as the terminal. With `checkForeground` off (benchmarks on a
  // pseudo-terminal) the job-control checks are skipped.
  TerminalKeyboard(int fd, bool checkForeground);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool keyWaiting() override;
  // A lone Esc is 27; a key sent as a sequence starting with 27 is read whole
  // and reported as 0, the lead code of a two-code key.
  int readKey() override;

  // Puts the terminal back as it was, if it was changed. Safe to call twice.
  void restore();

 private:
  bool askTerminal();
  void enterKeyMode();

  int fd_;
  uint64_t polls_ = 0;
  bool askNext_ = false;  // right after a read, so a flush sees what follows
  bool dead_ = false;     // the terminal hung up or failed
};

// Decodes what one readKey() saw: a lone 27 is Esc; 27 with more bytes right
// behind it is another key. Exposed for tests.
int decodeKey(unsigned char first, bool moreBytesFollow);
