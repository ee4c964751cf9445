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
}

}  // namespace
