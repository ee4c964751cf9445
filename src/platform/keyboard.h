// keyboard.h - the keyboard as the searches see it: is a key waiting, and read
// one key code; and the uses the program makes of it, the flush and the Esc
// polls of the searches and of the sweep. Never blocks when asked whether a key waits.
#pragma once

#include <cstdint>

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
  // A long task that polls now and then, not millions of times, wants the
  // keys from now on; listenAsUsual() hands the keyboard back to the searches.
  virtual void listenNow() {}
  virtual void listenAsUsual() {}
  // The searches are over: a keyboard that took the terminal gives it back now,
  // before the report, and never takes it again.
  virtual void release() {}

  // How many of the next keyWaiting() calls are sure to say no. The searches
  // count those polls themselves and hand them over with skipPolls, instead of
  // one call each. A keyboard that cannot tell says 0 and is asked every time.
  virtual uint64_t quietPolls() const { return 0; }
  // Stands for `count` keyWaiting() calls that quietPolls() promised say no.
  virtual void skipPolls(uint64_t count) { static_cast<void>(count); }
};

// No keyboard at all (standard input is not a terminal): never a key.
class NoKeyboard final : public Keyboard {
 public:
  bool keyWaiting() override { return false; }
  int readKey() override { return 0; }
  void keepKey(int) override {}
  bool readsKeys() const override { return false; }
  uint64_t quietPolls() const override { return UINT64_MAX; }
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
