#include "platform/console.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(EmitLine, DataFormPutsASemicolonBeforeCommentablePiecesOnly) {
  struct Case {
    bool dataForm;
    Mark mark;
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {false, Mark::Commentable, "line\n", "line\n"},
      {false, Mark::Plain, "line\n", "line\n"},
      {true, Mark::Commentable, "line\n", ";line\n"},
      {true, Mark::Plain, "line\n", "line\n"},
      {true, Mark::Commentable, "\n", ";\n"},
      {true, Mark::Commentable, "", ";"},
      // only the piece's first character gets the ';'
      {true, Mark::Commentable, "text\n\n", ";text\n\n"},
  };
  for (const Case& c : cases) {
    test::Capture out;
    out.useDataForm(c.dataForm);
    out.console.emitLine(c.mark, "%s", c.text);
    EXPECT_EQ(out.text(), c.printed) << c.text;
  }
}

TEST(EmitLine, FormattedTextIsNeverAFormatAgain) {
  test::Capture out;
  out.useDataForm(true);
  out.console.emitLine(Mark::Commentable, "[%s] %d\n", "%s%n%x", 5);
  EXPECT_EQ(out.text(), ";[%s%n%x] 5\n");
}

TEST(EmitLine, LongPiecesArePrintedWhole) {
  test::Capture out;
  const std::string text(300000, 'y');
  out.console.emitLine(Mark::Plain, "<%s>", text.c_str());
  EXPECT_EQ(out.text(), "<" + text + ">");
  out.sink.text.clear();
  const std::string edge(1023, 'z');  // exactly fills the line buffer
  out.console.emitLine(Mark::Plain, "%s", edge.c_str());
  EXPECT_EQ(out.text(), edge);
}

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
