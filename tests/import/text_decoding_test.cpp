/*
 * Runs decodeText over bytes in several encodings and compares the UTF-8 it returns or, where it
 * refuses them, the reason it gives.
 */
#include "import/text_decoding.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(DecodeText, FoundLikeADataFilesEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8Only;
    bool ok;
    std::string utf8;  // or the start of the reason
  };
  // The UTF-16 rows state their length because they hold zero bytes. Literals are split after
  // "\xFE" or "\xBF" so that the hex escape ends there. Byte positions in reasons count from 0,
  // mark included: five bytes leave a lone one at 4.
  const Case cases[] = {
      {"ASCII", "a.mp3\n", false, true, "a.mp3\n"},
      {"UTF-8 without a mark", "表.mp3\n", true, true, "表.mp3\n"},
      {"UTF-8 mark dropped", "\xEF\xBB\xBF" "表\n", false, true, "表\n"},
      {"UTF-16 little-endian", std::string("\xFF\xFE" "a\0\x68\x88", 6), false, true, "a表"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0a\x88\x68", 6), false, true, "a表"},
      {"UTF-16 of odd length", std::string("\xFF\xFE" "a\0b", 5), false, false, "not valid UTF-16 at byte 4"},
      {"Shift-JIS", test::sjis("ソ表\n"), false, true, "ソ表\n"},
      {"Shift-JIS where UTF-8 must be", test::sjis("aソ"), true, false, "not valid UTF-8 at byte 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    const std::optional<std::string> text = decodeText(c.bytes, c.utf8Only, reason);
    // Must hold before *text is read below.
    ASSERT_EQ(text.has_value(), c.ok) << reason;
    EXPECT_EQ(c.ok ? *text : reason, c.utf8);
  }
}

}  // namespace
