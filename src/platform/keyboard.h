// keyboard.h - the keyboard as the searches see it: is a key waiting, read one
// key code, keep one back; and the uses the program makes of it, the flush and
// the Esc polls of the searches and of the sweep. Never blocks when asked
// whether a key waits. How often a poll really asks is poll_promises.h's.
#pragma once

#include <cstdint>

#include "platform/poll_promises.h"

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool keyWaiting() = 0;
  // Only called after keyWaiting() said yes.
  virtual int readKey() = 0;
  // Hands back a key just read: the next readKey() returns it first, and
  // keyWaiting() says yes until then. One key is kept; a second replaces it.
  virtual void keepKey(int key) = 0;
  // False when no key can ever come (there is no keyboard): nothing may
  // promise the user that a key does something.
  virtual bool readsKeys() const { return true; }
  // The searches are over: a keyboard that took the terminal gives it back now,
  // before the report, and never takes it again.
  virtual void release() {}
  // A task after the report that polls for Esc (the render): the keyboard may
  // take the terminal again, every poll asking, until the next release().
  virtual void resume() {}

  // Which polls may be counted instead of asked, and the listening mode.
  virtual PollPromises& promises() {
    static AskEveryPoll ask;
    return ask;
  }
  void listenNow() { promises().listenNow(); }
  void listenAsUsual() { promises().listenAsUsual(); }
};

// No keyboard at all (standard input is not a terminal): never a key.
class NoKeyboard final : public Keyboard {
 public:
  bool keyWaiting() override { return false; }
  int readKey() override { return 0; }
  void keepKey(int) override {}
  bool readsKeys() const override { return false; }
  PollPromises& promises() override { return never_; }

 private:
  NeverAKey never_;
};

// Drops every key that is waiting.
void flushKeyboard(Keyboard& keyboard);

// Reads the waiting key and drops everything typed behind it; true when it was Esc.
[[nodiscard]] bool escapeRead(Keyboard& keyboard);

// The searches' Esc poll: true when a key was waiting and it was Esc. Whatever
// the key, everything typed behind it is dropped.
[[nodiscard]] inline bool escapePressed(Keyboard& keyboard) { return keyboard.keyWaiting() && escapeRead(keyboard); }

// The Esc poll of a task that runs before the searches and polls a few times
// a second (the seed sweep): true when an Esc is among the waiting keys, and
// then every waiting key is dropped. Otherwise the first key read is kept
// (keepKey) for the search that comes next, whose own poll meets it as if it
// had been typed then; what came behind it that poll would drop anyway. An
// Esc behind another key still counts here: one stray key must not make a
// long task unstoppable.
[[nodiscard]] bool escapeAmongKeys(Keyboard& keyboard);
