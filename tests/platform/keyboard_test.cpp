/*
 * Checks which waiting keys are read, dropped or kept when the program looks for Esc. A
 * ScriptedKeyboard delivers keys at a chosen poll and counts the polls and the keys read.
 * flushKeyboard drops everything, escapePressed lets the first key decide, and escapeAmongKeys
 * looks at every key but keeps one for a later poll.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "support/scripted_keyboard.h"

namespace {

TEST(Keyboard, FlushDropsEveryWaitingKey) {
  ScriptedKeyboard keys;
  keys.typeAt(1, {27, 'a', 0, 72});
  flushKeyboard(keys);
  EXPECT_EQ(keys.keysRead(), 4u);
  EXPECT_FALSE(escapePressed(keys));
}

// A leading 0 starts a key of two codes, so the 27 in {0, 27} is no Esc. The second call finds
// nothing waiting, even where the first saw Esc.
TEST(Keyboard, EscapePressedLooksAtTheFirstKeyAndDropsTheRest) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool esc;
  };
  const Case cases[] = {
      {"Esc", {27}, true},
      {"another key", {'q'}, false},
      {"Esc behind another key", {'q', 27}, false},
      {"a two-code key", {0, 27}, false},
      {"Esc and more", {27, 'q', 27}, true},
  };
  for (const Case& c : cases) {
    ScriptedKeyboard keys;
    keys.typeAt(1, c.keys);
    EXPECT_EQ(escapePressed(keys), c.esc) << c.name;
    EXPECT_EQ(keys.keysRead(), c.keys.size()) << c.name;
    EXPECT_FALSE(escapePressed(keys)) << c.name;
  }
}

TEST(Keyboard, NoKeyboardNeverHasAKey) {
  NoKeyboard none;
  flushKeyboard(none);
  EXPECT_FALSE(escapePressed(none));
  EXPECT_FALSE(escapeAmongKeys(none));
  EXPECT_FALSE(none.readsKeys());
}

TEST(Keyboard, APollIsCountedOnlyWhereTheKeyboardPromisesIt) {
  // Overrides only the methods that handle keys, so the test sees the promise the base class makes
  // by default: no quiet polls.
  class Plain final : public Keyboard {
   public:
    bool keyWaiting() override { return false; }
    int readKey() override { return 0; }
    void keepKey(int) override {}
  };
  NoKeyboard none;
  Plain plain;
  ScriptedKeyboard scripted;
  scripted.typeAt(5, {'q'});
  struct Case {
    const char* name;
    // A reference, so the polls skipped in the loop count on the same `scripted` that is checked
    // after it.
    Keyboard& keyboard;
    uint64_t quiet;
  };
  const Case cases[] = {
      {"no keyboard: every poll", none, UINT64_MAX},
      {"a keyboard that cannot tell: none", plain, 0},
      {"keys to come: the polls before them", scripted, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.keyboard.promises().quietPolls(), c.quiet) << c.name;
    // With UINT64_MAX one skipped poll stands for all. Otherwise the whole promise is used up: 4
    // polls for the key typed at poll 5.
    c.keyboard.promises().skipPolls(c.quiet == UINT64_MAX ? 1 : c.quiet);
    c.keyboard.listenNow();  // reached from the keyboard; no promise breaks
    c.keyboard.listenAsUsual();
  }
  EXPECT_EQ(scripted.polls(), 4u) << "skipped polls count as polls";
  EXPECT_TRUE(scripted.keyWaiting()) << "poll 5 is where the key was typed";
}

// Here Esc counts wherever it stands: {'q', 27} gives true and keeps nothing. Without Esc only the
// first key is kept, so {'q', 'r', 0} leaves 'q'.
TEST(Keyboard, EscapeAmongKeysStopsAtAnyEscAndKeepsTheFirstOtherKey) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool esc;
    int kept;  // what the next search's poll reads first; -1: nothing waits
  };
  const Case cases[] = {
      {"nothing typed", {}, false, -1},
      {"Esc", {27}, true, -1},
      {"another key", {'q'}, false, 'q'},
      {"keys behind another key", {'q', 'r', 0}, false, 'q'},
      {"Esc behind another key", {'q', 27}, true, -1},
      {"Esc and more", {27, 'q', 27}, true, -1},
  };
  for (const Case& c : cases) {
    ScriptedKeyboard keys;
    if (!c.keys.empty()) keys.typeAt(1, c.keys);
    EXPECT_EQ(escapeAmongKeys(keys), c.esc) << c.name;
    EXPECT_EQ(keys.keysRead(), c.keys.size()) << c.name << ": everything looked at";
    // This call meets the kept key and has to keep it again, since the checks below still expect
    // it.
    EXPECT_FALSE(escapeAmongKeys(keys)) << c.name << ": a kept key is no Esc the second time";
    ASSERT_EQ(keys.keyWaiting(), c.kept >= 0) << c.name;
    if (c.kept >= 0) {
      EXPECT_EQ(keys.readKey(), c.kept) << c.name;
      EXPECT_FALSE(keys.keyWaiting()) << c.name << ": one key kept, the rest dropped";
    }
  }
}

TEST(Keyboard, TheSearchMeetsAKeptKeyInItsOwnPoll) {
  // The poll of the search reads the kept key and drops what came after it,
  // exactly as if the key had been typed during the search.
  ScriptedKeyboard keys;
  keys.typeAt(1, {'q'});
  // Typed too late for the first call, which therefore sees only 'q' and keeps it.
  keys.typeAt(3, {27});
  EXPECT_FALSE(escapeAmongKeys(keys));
  // A kept key is already waiting, so no poll may be promised as quiet; skipping one would pass
  // the key by.
  EXPECT_EQ(keys.quietPolls(), 0u);
  EXPECT_FALSE(escapePressed(keys)) << "the kept key decides, the Esc behind it is dropped";
  EXPECT_FALSE(keys.keyWaiting());
}

}  // namespace
