/*
 * Writes small track lists to temporary files, reads them back with readLongTrackList and checks
 * the result, the tracks kept and the text printed. One test runs a table of accepted and refused
 * lists, the other checks single fields of the last records.
 */
#include "album/long_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::string lines(int count, int from = 1) {
  std::string text;
  // The seconds stay between 10 and 59, so each time is valid: track 49 gets 3:59 and track 50
  // starts again at 3:10.
  for (int i = from; i < from + count; ++i) text += "\"Track " + std::to_string(i) + "\",\"Artist\",3:" +
                                                   std::to_string(10 + i % 50) + ",1996\r\n";
  return text;
}

TEST(LongTrackList, ReadsAndRefuses) {
  struct Row {
    const char* name;
    std::string text;
    bool read;
    size_t tracks;
    std::string output;  // a part of what the reader printed ("" for nothing)
  };
  // The title has 34 bytes, and the release date is left empty.
  const std::string tooLongTitle = "\"A title well past twenty-six bytes\",\"Artist\",3:00,\r\n";
  const Row rows[] = {
      {"past the one-tape limit, comments and all", lines(20) + "; disc 2\r\n" + lines(25, 21), true, 45, ""},
      {"999 tracks", lines(999), true, 999, ""},
      {"the 1000th track", lines(1000), false, 999, test::sjis("ﾃﾞｰﾀ行数が多すぎます。 (999)")},
      {"a refusal counts every track read", lines(40) + tooLongTitle, false, 40,
       test::sjis("タイトル名文字数が異常です。 (40)")},
      {"an invalid line is shown and skipped", lines(2) + "no commas here\r\n" + lines(1, 3), true, 3,
       test::sjis("無効な行=[no commas here]")},
  };
  for (const Row& row : rows) {
    const test::TempDir dir;
    const std::string path = dir.write("LIST.TXT", row.text);
    test::Capture capture;
    std::vector<TrackEntry> tracks;
    bool unicode = false;
    const bool read = readLongTrackList(capture.console, {path, path, path}, InputEncoding::Auto, tracks, unicode);
    EXPECT_EQ(read, row.read) << row.name;
    // A refused list still leaves its earlier tracks in the vector: 40 before the long title, 999
    // before the 1000th.
    EXPECT_EQ(tracks.size(), row.tracks) << row.name;
    // find("") succeeds on any text, so silence needs its own exact comparison.
    if (row.output.empty()) EXPECT_EQ(capture.text(), "") << row.name;
    else EXPECT_NE(capture.text().find(row.output), std::string::npos) << row.name << ": " << test::utf8(capture.text());
  }
}

TEST(LongTrackList, KeepsEveryField) {
  const test::TempDir dir;
  const std::string path = dir.write("LIST.TXT", lines(31) + "\"Last\",\"Someone\",1:02:03,2024-01-01\r\n");
  test::Capture capture;
  std::vector<TrackEntry> tracks;
  bool unicode = false;
  ASSERT_TRUE(readLongTrackList(capture.console, {path, path, path}, InputEncoding::Auto, tracks, unicode));
  // Stops here on a wrong count, because indexes 30 and 31 are read next.
  ASSERT_EQ(tracks.size(), 32u);
  EXPECT_STREQ(tracks[31].title.data(), "Last");
  EXPECT_STREQ(tracks[31].artist.data(), "Someone");
  EXPECT_STREQ(tracks[31].released.data(), "2024-01-01");
  // 1:02:03 is 3600 + 120 + 3 = 3723 seconds.
  EXPECT_EQ(tracks[31].seconds, 3723);
  EXPECT_STREQ(tracks[30].title.data(), "Track 31");
}

}  // namespace
