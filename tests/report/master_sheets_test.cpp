/*
 * Checks the track file names and the lists made for a master. The second test records a small
 * arranged plan, overrides one track's title and artist, and makes the cue sheet, CSV and text
 * list from a single MasterSheet. Cue and CSV are thus held to the same frame positions.
 */
#include "report/master_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plans.h"
#include "support/test_support.h"

namespace {

TEST(MasterSheets, TrackFileNamesAreSafeEverywhere) {
  struct Row {
    const char* title;
    const char* name;
  };
  std::string kanji;  // 70 kanji, 210 bytes
  for (int i = 0; i < 70; ++i) kanji += "漢";
  // Each forbidden character becomes one underscore and trailing dots go; a title with nothing
  // left also loses the blank after the number.
  const Row rows[] = {
      {"Title", "A_01 Title.wav"},
      {"夜明けのうた", "A_01 夜明けのうた.wav"},
      {"a/b\\c:d", "A_01 a_b_c_d.wav"},
      {"what? *\"<>|", "A_01 what_ _____.wav"},
      {"tab\there\nnew", "A_01 tab_here_new.wav"},
      {"ends with dots...", "A_01 ends with dots.wav"},
      {"", "A_01.wav"},
      {"...", "A_01.wav"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(masterTrackFileName("A", 1, row.title, ".wav"), row.name) << row.title;
  }
  // A long title is cut within 200 bytes, never inside a character.
  const std::string cut = masterTrackFileName("B", 12, kanji, ".flac");
  // 66 * 3 = 198 bytes fit in 200; a 67th kanji would make 201.
  EXPECT_EQ(cut, "B_12 " + kanji.substr(0, 66 * 3) + ".flac");
}

// The cue sheet puts each track's INDEX 01 at its music, to the nearest CD
// frame, with a title's quotes made apostrophes; the CSV gives the frames.
TEST(MasterSheets, CueAndCsvSayWhereEachTrackIs) {
  TapePlan plan = test::planOf({3, 4});
  test::setLists(plan, {1}, {2}, {});
  RunOptions options;
  RecordedPlan recorded = recordArrangedPlan(options, plan, {}, nullptr);
  recorded.tapes[0].sideA.tracks[0].title = "Say \"hi\"";
  recorded.tapes[0].sideA.tracks[0].artist = "=Band";
  // A CD frame is 1/75 s, 588 samples at 44100 Hz, so a start at 300 rounds up to 00:00:01. The
  // end is 300 + 132300 = 132600.
  const MasterSheet sheet{recorded, "LIST.TXT", 0, 44100, "44.1 kHz", ".wav", "",
                          {44100 * 3 + 300, 0, 0, {{300, 44100 * 3, 44100 * 3 + 300}}},
                          {44100 * 4, 0, 0, {{0, 44100 * 4, 44100 * 4}}}};
  EXPECT_EQ(masterCueSheet(sheet, "A", "A.wav"),
            "REM COMMENT \"taplan master\"\nTITLE \"Side A\"\nFILE \"A.wav\" WAVE\n  TRACK 01 AUDIO\n"
            "    TITLE \"Say 'hi'\"\n    PERFORMER \"=Band\"\n    INDEX 01 00:00:01\n");
  const std::vector<test::CsvRow> rows = test::readCsv(masterTrackListCsv(sheet));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], test::readCsv(std::string(masterCsvHeader) + "\n")[0]);
  // The title's quotes survive in the CSV but become underscores in the file name; the artist
  // gains an apostrophe that the cue sheet does not have.
  EXPECT_EQ(rows[1], (test::CsvRow{"A", "1", "Say \"hi\"", "'=Band", "0:00", "0:03", "0:03", "300", "132600",
                                   "tracks/A_01 Say _hi_.wav"}));
  EXPECT_EQ(rows[2][8], "176400");
  EXPECT_TRUE(masterTrackListText(sheet).starts_with("Master of LIST.TXT\nTape: no length given\n"))
      << masterTrackListText(sheet);
}

}  // namespace
