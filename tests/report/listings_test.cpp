/*
 * Compares the printed track listing, its column header and the target lines byte for byte with
 * expected Shift-JIS text. Each test prints into a test::Capture, in the listing form or, after
 * useDataForm(true), in the data form whose lines start with ';'. The captions are built once and
 * shared by the header and track list tests, so a changed column width shows up in several of
 * them.
 */
#include "report/listings.h"

#include <gtest/gtest.h>

#include "support/plans.h"
#include "support/test_support.h"

namespace {

using test::sjis;

std::string blanks(size_t n) { return std::string(n, ' '); }

// Widths count Shift-JIS bytes, two for each character here. Number and title take 3 + 26, the
// artist 26 and the two times 8 each; with three separating blanks that makes the 74 of the rule.
const std::string listingCaption =
    sjis("   タイトル") + blanks(18) + " " + sjis("アーチスト") + blanks(16) + " " + blanks(4) + sjis("時間") + " " +
    blanks(2) + sjis("時間計") + "\n" + std::string(74, '-') + "\n";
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

// The times add up to 3825 seconds, or 1:03:45, which reaches the hours format. The first title
// fills all 26 bytes, and the artist "%s%n" must come out literally, not act as a printf format.
// The second track has no release date.
TapePlan twoTracks() {
  TapePlan plan = test::planOf({225, 3600});
  const std::string full26(26, 'W');
  full26.copy(plan.tracks[0].title.data(), 26);
  std::string("%s%n").copy(plan.tracks[0].artist.data(), 4);
  std::string("1996-02-25").copy(plan.tracks[0].released.data(), 10);
  sjis("曲").copy(plan.tracks[1].artist.data(), 2);
  return plan;
}

TEST(TrackList, ListingForm) {
  test::Capture out;
  printTrackList(out.console, twoTracks());
  EXPECT_EQ(out.text(), listingCaption +
                            " 1 " + std::string(26, 'W') + " %s%n" + blanks(22) + " " + "    3:45" + " " + "    3:45\n" +
                            " 2 T2" + blanks(24) + " " + sjis("曲") + blanks(24) + " " + " 1:00:00" + " " + " 1:03:45\n" +
                            blanks(50) + sjis("総時間") + " " + " 1:03:45\n" + "\n")
      << test::utf8(out.text());
}

// Without a date the last column is still padded to 10 blanks. The empty line that ends the list
// carries no ';'.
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

TEST(TrackList, NoTracksShowsTheHeaderAndAZeroTotal) {
  test::Capture out;
  printTrackList(out.console, TapePlan{});
  EXPECT_EQ(out.text(), listingCaption + blanks(50) + sjis("総時間") + "     0:00\n\n");
}

// The target comes from the plan (1500 seconds, 25:00) and the tolerance from the options (90
// seconds, 1:30).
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
