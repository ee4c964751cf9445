/*
 * Checks the exact bytes the console prints for output lines and for notes. The tests send pieces
 * through the console of a test::Capture and compare what it collected. In data form, commentable
 * text has to read back as comments, which is why line breaks, control bytes and line lengths
 * matter. Notes are collected apart from the output and must leave it empty.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The ';' needs both the data form and the Commentable mark; with only one of them the text is
// printed as it stands.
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

// The reader takes at most 127 bytes at a time, so a longer comment goes on in a new line with its
// own ';'. A ';' and 126 x fill one piece. A ';', 125 x and a two-byte character would make 128,
// so the character moves whole to the next line.
TEST(EmitLine, EveryLineOfADataFormCommentReadsBackAsAComment) {
  const std::string x126(126, 'x');
  const std::string kanji = test::sjis("歌");
  struct Case {
    const char* name;
    std::string before;  // a plain piece on the same line first
    std::string text;
    std::string printed;
  };
  const Case cases[] = {
      {"a line break inside the text starts a ';' line", "", "30 23:00\nInjected,Track,9:59,x -D\n\n",
       ";30 23:00\n;Injected,Track,9:59,x -D\n\n"},
      {"127 bytes fit the reader's piece", "", x126 + "\n", ";" + x126 + "\n"},
      {"the 128th byte goes on", "", x126 + "yz\n", ";" + x126 + "\n;yz\n"},
      {"a double-byte character is never cut", "", x126.substr(1) + kanji + "\n",
       ";" + x126.substr(1) + "\n;" + kanji + "\n"},
      {"the plain text before it counts", "abc", x126, "abc;" + x126.substr(3) + "\n;" + x126.substr(123)},
      {"a CR never ends the comment's line", "", "X\rY,Z,1:00,\r\n", ";X^MY,Z,1:00,^M\n"},
      {"a Ctrl-Z never ends the file read back", "", "a\x1A" "b\n", ";a^Zb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Capture out;
    out.useDataForm(true);
    // This piece has no line end, so it uses up part of the 127 bytes: "abc;" leaves room for 123
    // x, and the last 3 go to the next line.
    if (!c.before.empty()) out.console.emitLine(Mark::Plain, "%s", c.before.c_str());
    out.console.emitLine(Mark::Commentable, "%s", c.text.c_str());
    EXPECT_EQ(out.text(), c.printed);
  }
}

// The argument holds conversion specifiers itself. A second pass through the formatter would act
// on %n and %x.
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
  // Empties the sink, so the last check sees the second text alone.
  out.sink.text.clear();
  const std::string edge(1023, 'z');  // exactly fills the line buffer
  out.console.emitLine(Mark::Plain, "%s", edge.c_str());
  EXPECT_EQ(out.text(), edge);
}

}  // namespace

namespace {

// Line ends and tabs become a backslash and a letter. Other control bytes become a caret and the
// byte with bit 0x40 flipped: 0x1B gives ^[ and 0x7F gives ^?.
TEST(Note, ControlBytesAreShownAndANoteStaysOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"plain text as it stands", "no card made: x", "taplan: no card made: x\n"},
      {"line ends and tabs as escapes", "a\nb\rc\td", "taplan: a\\nb\\rc\\td\n"},
      {"other controls in caret form", "title \x1B[31mred\x07\x7F", "taplan: title ^[[31mred^G^?\n"},
      {"UTF-8 untouched", "夏の歌", "taplan: 夏の歌\n"},
  };
  for (const Case& c : cases) {
    test::Capture out;
    out.console.note("%s", c.text.c_str());
    EXPECT_EQ(out.notes.text, c.written) << c.name;
    EXPECT_EQ(out.text(), "") << c.name;
  }
}

}  // namespace
