/*
 * Checks the exact text composeDataFile makes from header comments, track lines and an optional
 * cover. The flag chooses between UTF-8 with plain line feeds and Shift-JIS with CRLF, which also
 * gets a marker comment after the header. Input titles may be in either encoding.
 */
#include "import/data_file_writer.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "support/test_support.h"

namespace {

TEST(ComposeDataFile, QuotedFieldsUnderACommentHeader) {
  // Seconds become minutes and two-digit seconds: 225 is 3 * 60 + 45, so 3:45, and 59 is 0:59. An
  // empty date still leaves its comma.
  const std::vector<DataLine> lines = {{test::sjis("夏の歌"), "A Band", 225, "1990-01-01", "", {}},
                                       {"B", "", 59, "", "", {}}};
  EXPECT_EQ(composeDataFile({"made today", "x.flac: 2 tracks"}, lines, false),
            "; made today\n; x.flac: 2 tracks\n\"夏の歌\",\"A Band\",3:45,1990-01-01\n\"B\",\"\",0:59,\n");
  EXPECT_EQ(composeDataFile({"h"}, lines, true),
            "; h\r\n" + test::sjis("; シフトJIS") + "\r\n\"" + test::sjis("夏の歌") +
                "\",\"A Band\",3:45,1990-01-01\r\n\"B\",\"\",0:59,\r\n");
}

TEST(ComposeDataFile, TheCoverLineStandsUnderTheHeaderAboveTheTracks) {
  const std::vector<DataLine> lines = {{"A", "", 60, "", "Side A", {"a.flac", {}, {}, "", ""}}};
  // The percent sign in the cover's name is written as %25, while 表 and the blank stay as they
  // are.
  EXPECT_EQ(composeDataFile({"h"}, lines, false, "art/表 100%.jpg"),
            "; h\n;@cover art/表 100%25.jpg\n; Side A\n;@file a.flac\n\"A\",\"\",1:00,\n");
  EXPECT_EQ(composeDataFile({"h"}, lines, true, "c.png"),
            "; h\r\n" + test::sjis("; シフトJIS") + "\r\n;@cover c.png\r\n; Side A\r\n;@file a.flac\r\n\"A\",\"\",1:00,\r\n");
}

TEST(ComposeDataFile, ShiftJisFormIsNeverTakenForUtf8) {
  // 0xE0 0xAC is a kanji; with 0xBE after it the bytes are also UTF-8 (U+0B3E).
  const std::vector<DataLine> lines = {{"2\xE0\xAC\xBE" "4", "", 1, "", "", {}}, {"ascii", "", 2, "", "", {}}};
  EXPECT_FALSE(isValidUtf8(composeDataFile({"x"}, lines, true)));
  // Holds even with no header and no tracks: the marker comment's first kanji-code byte, 0x83,
  // cannot begin a UTF-8 character.
  EXPECT_FALSE(isValidUtf8(composeDataFile({}, {}, true)));
}

TEST(ComposeDataFile, AGroupsHeadingIsACommentLineBeforeItsTrack) {
  const std::vector<DataLine> lines = {{"A", "", 60, "", "Side A", {}}, {"B", "", 61, "", "", {}}, {"C", "", 62, "", "B面", {}}};
  EXPECT_EQ(composeDataFile({"h"}, lines, false),
            "; h\n; Side A\n\"A\",\"\",1:00,\n\"B\",\"\",1:01,\n; B面\n\"C\",\"\",1:02,\n");
}

TEST(ComposeDataFile, CommentsStayOnePieceOfTheReader) {
  // A comment longer than the reader's 127-byte piece would go on as a line
  // without its ';'; one with a line break would end early.
  std::string longName;
  // In Shift-JIS 表 takes two bytes, so 80 of them make 160, well over the limit.
  for (int i = 0; i < 80; ++i) longName += "表";
  const std::string out = composeDataFile({longName, "a\nb,c,d,e"}, {}, true);
  const std::size_t firstEnd = out.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos);
  EXPECT_LE(firstEnd, 100u);
  EXPECT_EQ(firstEnd % 2, 0u) << "cut inside a double-byte character";  // "; " and whole kanji
  // The line break inside the second comment has become a blank, so its text stays behind one
  // semicolon.
  EXPECT_EQ(out.substr(firstEnd + 2), "; a b,c,d,e\r\n" + test::sjis("; シフトJIS") + "\r\n");
}

}  // namespace
