// keyboard.h - the keyboard as the searches see it: is a key waiting, and read
// one key code; and the two uses the program makes of it, the flush and the Esc
// poll. Never blocks when asked whether a key waits.
#pragma once

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool keyWaiting() = 0;
  // Only called after keyWaiting() said yes.
  virtual int readKey() = 0;
  // A long task that polls now and then, not millions of times, wants the
  // keys from now on; listenAsUsual() hands the keyboard back to the searches.
  virtual void listenNow() {}
  virtual void listenAsUsual() {}
  // The searches are over: a keyboard that took the terminal gives it back now,
  // before the report, and never takes it again.
  virtual void release() {}
};

// No keyboard at all (standard input is not a terminal): never a key.
class NoKeyboard final : public Keyboard {
 public:
  bool keyWaiting() override { return false; }
  int readKey() override { return 0; }
};

// Drops every key that is waiting.
void flushKeyboard(Keyboard& keyboard);

// The searches' Esc poll: true when a key was waiting and it was Esc. Whatever
// the key, everything typed behind it is dropped.
[[nodiscard]] bool escapePressed(Keyboard& keyboard);
