/*
 * Checks how control bytes in code page 932 text are made visible on a terminal. Each case takes
 * two paths: the converter with View::Terminal for UTF-8 terminals, and appendShowingControls(),
 * which leaves the other bytes unconverted.
 */
#include "platform/terminal_view.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8_output.h"
#include "support/test_support.h"

namespace {

TEST(TerminalView, ControlBytesAreShownNotObeyed) {
  struct Case {
    const char* name;
    std::string cp932;
    // A control byte becomes the picture at U+2400 plus its value, so 0x1B gives U+241B; DEL gives
    // U+2421.
    std::string utf8;   // on a UTF-8 terminal
    // The caret letter is the byte with bit 0x40 flipped: 0x1B gives '[' and 0x7F gives '?'.
    std::string caret;  // on any other terminal
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"line ends are the program's own", "a\nb\n", "a\nb\n", "a\nb\n"},
      {"Esc of a colour sequence", "x\x1b[31my", "x\u241b[31my", "x^[[31my"},
      {"BEL, backspace, tab, CR and DEL", "\x07\x08\t\r\x7f", "\u2407\u2408\u2409\u240d\u2421", "^G^H^I^M^?"},
      {"a lead byte cut off by Esc", "\x8A\x1b", fffd + "\u241b", "\x8A^["},
      {"an unmapped pair, as wide as it is padded", "a\x85\x40z", "a" + fffd + fffd + "z", "a\x85\x40z"},
      {"kanji around a control", test::sjis("曲") + "\x01" + test::sjis("名"), "曲\u2401名",
       test::sjis("曲") + "^A" + test::sjis("名")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cp932ToUtf8 converter(Cp932ToUtf8::View::Terminal);
    ASSERT_TRUE(converter.usable());
    std::string out;
    converter.convert(c.cp932, out);
    converter.finish(out);
    EXPECT_EQ(out, c.utf8);
    std::string caret;
    appendShowingControls(c.cp932, caret);
    EXPECT_EQ(caret, c.caret);
  }
}

// Without the View argument, Esc and BEL pass through unchanged.
TEST(TerminalView, PipesAndFilesKeepControlBytes) {
  Cp932ToUtf8 converter;
  std::string out;
  converter.convert("x\x1b[31my\x07", out);
  EXPECT_EQ(out, "x\x1b[31my\x07");
}

}  // namespace
