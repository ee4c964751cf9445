/*
 * Checks the Cp932ToUtf8 converter in its default view, fed in pieces as a program writes them.
 * What is not code page 932 becomes U+FFFD, and finish() must come last to settle a lead byte
 * still waiting.
 */
#include "platform/utf8_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

namespace {

TEST(Cp932ToUtf8, ConvertsAndReplacesWhatIsNotCodePage932) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;  // one convert() each
    std::string utf8;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"ASCII and kanji", {test::sjis("総時間 1:00\n")}, "総時間 1:00\n"},
      {"half-width katakana", {test::sjis("ﾃﾞｰﾀ")}, "ﾃﾞｰﾀ"},
      {"a trail byte that is a backslash", {test::sjis("表ソ")}, "表ソ"},
      {"a lead byte cut off by a blank", {"\x8A" "  x"}, fffd + "  x"},
      {"an unmapped pair", {"a\x85\x40z"}, "a" + fffd + "z"},
      {"a lone trail-range byte", {"\xFD" "b"}, fffd + "b"},
      {"a character split over two writes", {"x\x8A", "\xD4y"}, "x間y"},
      {"a lead byte left at the end", {"x\x8A"}, "x" + fffd},
  };
  for (const Case& c : cases) {
    Cp932ToUtf8 converter;
    ASSERT_TRUE(converter.usable());
    std::string out;
    // In the split case 0x8A ends the first write and has to wait in the converter until 0xD4
    // completes 間.
    for (const std::string& w : c.writes) converter.convert(w, out);
    converter.finish(out);
    EXPECT_EQ(out, c.utf8) << c.name;
  }
}

}  // namespace
