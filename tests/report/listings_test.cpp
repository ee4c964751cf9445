/*
 * Pins the track listing, its data form and the target lines to exact bytes, captured from a
 * console object. Expected text is built from Shift_JIS words, where a kana or kanji takes two
 * bytes and two columns, so the blanks are counted in bytes. twoTracks feeds both whole-list
 * tests, while the round-trip test writes one printed line to a file and loads it with
 * readDataFile.
 */
#include "report/listings.h"

#include <gtest/gtest.h>

#include "support/plans.h"
#include "support/test_support.h"
#include "tracklist/data_file_reader.h"

namespace {

using test::sjis;

std::string blanks(size_t n) { return std::string(n, ' '); }

// Number 3, title 26, artist 26, time 8 and running total 8, with three single blanks between,
// make 3+26+1+26+1+8+1+8 = 74, the length of the rule. タイトル is 8 bytes, so 18 blanks fill its 26.
const std::string listingCaption =
    sjis("   タイトル") + blanks(18) + " " + sjis("アーチスト") + blanks(16) + " " + blanks(4) + sjis("時間") + " " +
    blanks(2) + sjis("時間計") + "\n" + std::string(74, '-') + "\n";
// Quotes and commas replace the separating blanks: 1+26+3+26+2+8+1+10 = 77.
const std::string dataCaption = sjis("\"タイトル") + blanks(18) + sjis("\",\"アーチスト") + blanks(16) +
                                sjis("\",時間") + blanks(4) + sjis(",発売日") + blanks(4) + "\n";

TEST(ColumnHeader, ListingAndDataForms) {
  test::Capture listing;
  printColumnHeader(listing.console);
  EXPECT_EQ(listing.text(), listingCaption);
  EXPECT_EQ(listing.text().find('\n'), 74u);

  test::Capture data;
  data.useDataForm(true);
  printColumnHeader(data.console);
  EXPECT_EQ(data.text(), ";" + dataCaption + ";" + std::string(77, '-') + "\n");
  EXPECT_EQ(data.text().find('\n'), 78u) << "77 columns behind the ';'";
}

// Edge cases for the columns: a title filling all 26 bytes, printf directives that must come out
// as plain text, and a two-byte kanji. copy adds no terminator, so the bytes behind each text must
// already be zero.
TapePlan twoTracks() {
  TapePlan plan = test::planOf({225, 3600});
  const std::string full26(26, 'W');
  full26.copy(plan.tracks[0].title.data(), 26);
  std::string("%s%n").copy(plan.tracks[0].artist.data(), 4);
  std::string("1996-02-25").copy(plan.tracks[0].released.data(), 10);
  sjis("曲").copy(plan.tracks[1].artist.data(), 2);
  return plan;
}

// The running total after track 2 is 225 + 3600 = 3825 s, 1:03:45. The closing total stands under
// the time column, at 50 + 6 + 1 = 57.
TEST(TrackList, ListingForm) {
  test::Capture out;
  printTrackList(out.console, twoTracks());
  EXPECT_EQ(out.text(), listingCaption +
                            " 1 " + std::string(26, 'W') + " %s%n" + blanks(22) + " " + "    3:45" + " " + "    3:45\n" +
                            " 2 T2" + blanks(24) + " " + sjis("曲") + blanks(24) + " " + " 1:00:00" + " " + " 1:03:45\n" +
                            blanks(50) + sjis("総時間") + " " + " 1:03:45\n" + "\n")
      << test::utf8(out.text());
}

TEST(TrackList, DataFormCommentsEveryLine) {
  test::Capture out;
  out.useDataForm(true);
  printTrackList(out.console, twoTracks());
  EXPECT_EQ(out.text(), ";" + dataCaption + ";" + std::string(77, '-') + "\n" +
                            ";\"" + std::string(26, 'W') + "\",\"%s%n" + blanks(22) + "\",    3:45,1996-02-25\n" +
                            ";\"T2" + blanks(24) + "\",\"" + sjis("曲") + blanks(24) + "\", 1:00:00," + blanks(10) + "\n" +
                            ";" + blanks(51) + sjis("総時間") + " " + " 1:03:45\n" + "\n")
      << test::utf8(out.text());
}

// A data-form track line reads back as the track: a release date with a blank
// in quotes (blanks outside them are removed), a negative time of a minute or
// more in a form the time rules read as it; every other line as it always was.
TEST(DataTrackLine, ReadsBackAsTheSameTrack) {
  struct Row {
    const char* name;
    std::string released;
    int32_t seconds;
    // Matters for the -93 rows, padded behind or in front; 3:45 prints alike either way.
    bool timeRight;
    std::string fields;  // behind the title and artist
  };
  // Dates are padded to ten bytes with their quotes counted, so the quoted "Dec 1986" needs no
  // blanks. -93 s splits into -1 minute and -33 seconds.
  const Row rows[] = {
      {"a plain date", "1986-12", 225, false, "    3:45,1986-12   "},
      {"a date with a blank is quoted", "Dec 1986", 225, false, "    3:45,\"Dec 1986\""},
      {"quoted, a full ten bytes", "1 2 3 4 56", 225, true, "    3:45,\"1 2 3 4 56\""},
      {"a full-width blank", sjis("昭和　六一"), 225, false, "    3:45,\"" + sjis("昭和　六一") + "\""},
      {"a blank's byte inside a kanji is none", sjis("ソ表"), 225, false, "    3:45," + sjis("ソ表") + "      "},
      {"under a minute below zero", "", -33, false, "    0:-33," + blanks(10)},
      {"a minute or more below zero", "", -93, false, "-1:-33  ," + blanks(10)},
      {"right-aligned in the report", "", -93, true, "  -1:-33," + blanks(10)},
  };
  for (const Row& row : rows) {
    TrackEntry track;
    std::string("T").copy(track.title.data(), 1);
    std::string("A").copy(track.artist.data(), 1);
    row.released.copy(track.released.data(), row.released.size());
    track.seconds = row.seconds;
    test::Capture out;
    out.useDataForm(true);
    printDataTrackLine(out.console, Mark::Plain, "", track, row.timeRight);
    EXPECT_EQ(out.text(), "\"T" + blanks(25) + "\",\"A" + blanks(25) + "\"," + row.fields + "\n") << row.name;

    test::TempDir dir;
    dir.write("BACK.TXT", out.text());
    // readDataFile gets a bare name, so this must stay alive during the call.
    const test::WorkingDirectory inside(dir.path());
    test::Capture back;
    TapePlan plan;
    ASSERT_TRUE(readDataFile(back.console, "BACK.TXT", plan)) << row.name;
    ASSERT_EQ(plan.trackCount, 1) << row.name;
    EXPECT_EQ(plan.tracks[0].seconds, row.seconds) << row.name;
    EXPECT_EQ(std::string(plan.tracks[0].released.data()), row.released) << row.name;
  }
}

TEST(TrackList, NoTracksShowsTheHeaderAndAZeroTotal) {
  test::Capture out;
  printTrackList(out.console, TapePlan{});
  EXPECT_EQ(out.text(), listingCaption + blanks(50) + sjis("総時間") + "     0:00\n\n");
}

// 1500 s is 25:00 and 90 s is 1:30, each right-aligned in eight columns.
TEST(TargetLines, ShowThePlansTargetAndTheTolerance) {
  test::Capture out;
  out.useDataForm(true);
  out.options.toleranceSeconds = 90;
  TapePlan plan{};
  plan.targetSeconds = 1500;
  printTargetLines(out.console, out.options, plan);
  EXPECT_EQ(out.text(), sjis(";目標時間=[   25:00]\n;有効秒差=[    1:30]\n\n"));
}

}  // namespace
