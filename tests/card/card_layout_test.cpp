// The card's geometry and fitting rules, against figures worked out by hand.
#include "card/card_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double mm = pointsPerMm;

void expectRect(const CardRect& r, double x, double y, double width, double height) {
  EXPECT_NEAR(r.x, x * mm, 1e-9);
  EXPECT_NEAR(r.y, y * mm, 1e-9);
  EXPECT_NEAR(r.width, width * mm, 1e-9);
  EXPECT_NEAR(r.height, height * mm, 1e-9);
}

TEST(CardPageTest, PanelsTileTheCardAtRealSizeAndTextKeepsTwoMillimetresFromEveryEdge) {
  struct Row {
    const char* name;
    CardSheet sheet;
    double pageWidth, pageHeight;  // mm
    double left, top;              // the card's corner on the page, mm
  };
  const std::vector<Row> rows = {
      {"card", CardSheet::Card, 91.2, 101.6, 0, 0},
      {"a4", CardSheet::A4, 210, 297, 59.4, 40},  // centred across: (210 - 91.2) / 2
      {"letter", CardSheet::Letter, 215.9, 279.4, 62.35, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CardPage page = cardPage(row.sheet);
    EXPECT_NEAR(page.width, row.pageWidth * mm, 1e-9);
    EXPECT_NEAR(page.height, row.pageHeight * mm, 1e-9);
    expectRect(page.card, row.left, row.top, 91.2, 101.6);
    expectRect(page.front, row.left, row.top, 63.5, 101.6);
    expectRect(page.spine, row.left + 63.5, row.top, 12.7, 101.6);
    expectRect(page.flap, row.left + 76.2, row.top, 15, 101.6);
    expectRect(page.frontText, row.left + 2, row.top + 2, 59.5, 97.6);
    expectRect(page.spineText, row.left + 65.5, row.top + 2, 8.7, 97.6);
    expectRect(page.flapText, row.left + 78.2, row.top + 2, 11, 97.6);
  }
}

// Every sheet's labels lie inside it, in its grid, and none overlaps another.
TEST(LabelSheetTest, LabelsTileTheGridInsideTheSheet) {
  for (const LabelSheet& sheet : labelSheets) {
    SCOPED_TRACE(sheet.name);
    const int count = sheet.columns * sheet.rows;
    for (int i = 0; i < count; ++i) {
      const CardRect r = labelRect(sheet, i);
      EXPECT_NEAR(r.width / mm, sheet.labelWidthMm, 1e-9);
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.right(), sheet.widthMm * mm + 1e-9) << i;
      EXPECT_LE(r.bottom(), sheet.heightMm * mm + 1e-9) << i;
      for (int j = 0; j < i; ++j) {
        const CardRect o = labelRect(sheet, j);
        const bool apart = r.x >= o.right() - 1e-9 || o.x >= r.right() - 1e-9 || r.y >= o.bottom() - 1e-9 ||
                           o.y >= r.bottom() - 1e-9;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
    // Label 3 is the second row's second.
    EXPECT_NEAR(labelRect(sheet, 3).x / mm, sheet.leftMm + sheet.columnPitchMm, 1e-9);
    EXPECT_NEAR(labelRect(sheet, 3).y / mm, sheet.topMm + sheet.rowPitchMm, 1e-9);
  }
}

// A bleed of 3 mm: the card alone on a page 9 mm larger each way (the bleed,
// a millimetre, the 5 mm marks); A4 keeps the card where it was.
TEST(CardPageTest, ABleedGivesTheCardAloneRoomForItAndItsMarks) {
  const CardPage bled = cardPage(CardSheet::Card, 0, 1, 3);
  EXPECT_NEAR(bled.width / mm, 91.2 + 18, 1e-9);
  EXPECT_NEAR(bled.height / mm, 101.6 + 18, 1e-9);
  EXPECT_NEAR(bled.card.x / mm, 9, 1e-9);
  EXPECT_NEAR(bled.card.width / mm, 91.2, 1e-9);
  EXPECT_DOUBLE_EQ(cardPage(CardSheet::A4, 0, 1, 3).card.y, cardPage(CardSheet::A4).card.y);
  EXPECT_EQ(markStartMm(0), 2);
  EXPECT_EQ(markStartMm(3), 4);
}

// Two cards a sheet: both on it, apart by more than their crop marks reach
// (9.5 mm each with the largest bleed), the ruler and its lines under the
// second, on the sheet.
TEST(CardPageTest, TwoCardsASheetStandApartWithTheRulerUnderThem) {
  for (const CardSheet sheet : {CardSheet::A4, CardSheet::Letter}) {
    const CardPage top = cardPage(sheet, 0, 2);
    const CardPage bottom = cardPage(sheet, 1, 2);
    EXPECT_GE(top.card.y, 7 * mm);
    // Each card's marks reach the most with the largest bleed.
    EXPECT_GE(bottom.card.y - top.card.bottom(), 2 * (markStartMm(maxBleedMm) + markLengthMm) * mm);
    EXPECT_DOUBLE_EQ(bottom.card.x, top.card.x);
    const RulerPlace ruler = rulerPlace(sheet, 2);
    EXPECT_GE(ruler.y, bottom.card.bottom() + 7 * mm);
    EXPECT_LE(ruler.y + 14 * mm, bottom.height);  // its two lines of 7 pt below
  }
}

// Each layout's row: its panels side by side from the card's left edge, as
// wide as the row says and as high as the card, a fold where two meet, each
// text area 2 mm in; on A4 a card too wide for the portrait sheet with its
// marks lies on it landscape, centred across, and two of it do not fit.
TEST(CardLayoutTest, EachRowsPanelsTileItsCardAndTheWidestTurnsTheSheet) {
  struct Row {
    CardLayoutKind layout;
    const char* name;
    std::vector<PanelPart> parts;
    double width;  // mm
    bool landscape;
  };
  using P = PanelPart;
  const std::vector<Row> rows = {
      {CardLayoutKind::J, "j", {P::Front, P::Spine, P::Flap}, 91.2, false},
      {CardLayoutKind::Long4, "long4", {P::List, P::Front, P::Spine, P::Flap}, 153.7, false},
      {CardLayoutKind::Long5, "long5", {P::Note, P::List, P::Front, P::Spine, P::Flap}, 216.2, true},
      {CardLayoutKind::U, "u", {P::Front, P::Spine, P::Note}, 139.7, false},
  };
  ASSERT_EQ(std::size(cardLayouts), rows.size());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(cardLayout(row.layout).name, row.name);
    EXPECT_NEAR(cardLayout(row.layout).widthMm(), row.width, 1e-9);
    for (const CardSheet sheet : {CardSheet::Card, CardSheet::A4, CardSheet::Letter}) {
      const CardPage page = cardPage(sheet, 0, 1, 0, row.layout);
      EXPECT_NEAR(page.card.width / mm, row.width, 1e-9);
      EXPECT_NEAR(page.card.height / mm, 101.6, 1e-9);
      ASSERT_EQ(page.panels.size(), row.parts.size());
      ASSERT_EQ(page.folds.size(), row.parts.size() - 1);
      double x = page.card.x;
      for (std::size_t i = 0; i < page.panels.size(); ++i) {
        const CardPanel& panel = page.panels[i];
        EXPECT_EQ(panel.part, row.parts[i]) << i;
        EXPECT_NEAR(panel.rect.x, x, 1e-9) << i;
        if (i > 0) {
          EXPECT_NEAR(page.folds[i - 1], x, 1e-9) << i;
        }
        EXPECT_DOUBLE_EQ(panel.rect.y, page.card.y);
        EXPECT_DOUBLE_EQ(panel.rect.height, page.card.height);
        expectRect(panel.text, (panel.rect.x / mm) + 2, page.card.y / mm + 2, panel.rect.width / mm - 4, 97.6);
        x = panel.rect.right();
      }
      EXPECT_NEAR(x, page.card.right(), 1e-9);
      if (sheet == CardSheet::Card) continue;
      const bool a4 = sheet == CardSheet::A4;
      const double shortSide = a4 ? 210 : 215.9, longSide = a4 ? 297 : 279.4;
      EXPECT_NEAR(page.width / mm, row.landscape ? longSide : shortSide, 1e-9);
      EXPECT_NEAR(page.height / mm, row.landscape ? shortSide : longSide, 1e-9);
      EXPECT_NEAR(page.card.x + page.card.width / 2, page.width / 2, 1e-9);
      EXPECT_EQ(twoUpFits(sheet, row.layout), !row.landscape);
      // The ruler and its lines stay on the sheet.
      EXPECT_LE(rulerPlace(sheet, 1, 0, row.layout).y + 14 * mm, page.height);
    }
  }
  EXPECT_FALSE(twoUpFits(CardSheet::Card, CardLayoutKind::J));
}

// "long" stands for five panels when there is a note or an unrecorded list
// to hold and the card is alone on its sheet, else for four.
TEST(CardLayoutTest, LongTakesFivePanelsForANoteAloneOnItsSheet) {
  EXPECT_EQ(chosenLayout(CardLayoutKind::Long, 1, true), CardLayoutKind::Long5);
  EXPECT_EQ(chosenLayout(CardLayoutKind::Long, 1, false), CardLayoutKind::Long4);
  EXPECT_EQ(chosenLayout(CardLayoutKind::Long, 2, true), CardLayoutKind::Long4);
  for (const CardLayoutKind kind : {CardLayoutKind::J, CardLayoutKind::Long4, CardLayoutKind::Long5, CardLayoutKind::U})
    EXPECT_EQ(chosenLayout(kind, 2, true), kind);
}

TEST(TapeNameTest, ShortestTapeOnSaleWhoseSideHoldsTheTarget) {
  struct Row {
    int32_t target;
    const char* tape;
  };
  const std::vector<Row> rows = {
      {0, "C-10"},       {20 * 60 + 1, "C-46"}, {23 * 60, "C-46"},  {23 * 60 + 1, "C-50"}, {27 * 60, "C-54"},
      {27 * 60 + 1, "C-60"}, {30 * 60, "C-60"}, {31 * 60, "C-64"}, {45 * 60, "C-90"}, {45 * 60 + 1, "C-100"},
      {60 * 60, "C-120"}, {60 * 60 + 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    EXPECT_EQ(standardTapeFor(row.target), row.tape);
  }
}

TEST(TapeLineTest, TheNamedTapeElseTheSideElseTheTapeTheTargetCallsFor) {
  struct Row {
    const char* name;
    TapeModel tape;
    int32_t target;
    const char* line;
  };
  const std::vector<Row> rows = {
      {"a C-60", {60, 30 * 60, 0, 0, 0}, 0, "C-60"},
      {"a measured C-60 stays a C-60", {60, 32 * 60 + 9, 5, 2, 10}, 0, "C-60"},
      {"a C-46 planned for 30:00", {46, 23 * 60, 0, 0, 0}, 30 * 60, "C-46"},
      {"a side without a name", {0, 32 * 60 + 9, 0, 0, 0}, 0, "片面 32:09"},
      {"a side of an hour", {0, 3600, 0, 0, 0}, 0, "片面 1:00:00"},
      {"no tape: by the target", {}, 23 * 60, "C-46"},
      {"no tape, gaps only: by the target", {0, 0, 4, 2, 0}, 27 * 60 + 1, "C-60"},
      {"no tape, longer than any", {}, 3700, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(tapeLine(row.tape, row.target), row.line);
  }
}

TEST(ControlsAsBlanksTest, EveryControlCharacterABlankAndNothingElseTouched) {
  struct Row {
    const char* name;
    std::string text;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {"a tab and a bell", "Side\tby\aside", "Side by side"},
      {"NUL, CR, LF, Esc and DEL", std::string("a\0b\r\n\x1b[1m\x7f", 10), "a b   [1m "},
      {"C1 controls U+0080 and U+009F", "x\xC2\x80y\xC2\x9Fz", "x y z"},
      {"U+00A0 and Latin-1 letters stay", "\xC2\xA0" "caf\xC3\xA9", "\xC2\xA0" "caf\xC3\xA9"},
      {"Japanese stays", "夏の終わり・ハーモニー", "夏の終わり・ハーモニー"},
      {"empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(controlsAsBlanks(row.text), row.shown);
  }
}

// A card names a tape only when both sides fit it.
TEST(TapeLineTest, NeverATapeASideRunsPast) {
  struct Row {
    const char* name;
    TapeModel tape;
    int32_t target;
    int64_t longest;
    const char* line;
  };
  const std::vector<Row> rows = {
      {"no tape, sides within the target's tape", {}, 23 * 60, 22 * 60 + 40, "C-46"},
      {"no tape, a side 0:30 past a C-46", {}, 23 * 60, 23 * 60 + 30, "C-50"},
      {"no tape, a 31:00 side is never on a C-60", {}, 30 * 60, 31 * 60, "C-64"},
      {"no tape, sides shorter than the target: the target's tape", {}, 30 * 60, 15 * 60, "C-60"},
      {"a named tape both sides fit", {60, 30 * 60, 0, 0, 0}, 30 * 60, 30 * 60, "C-60"},
      {"-N past the named tape: a tape that holds the side", {46, 23 * 60, 0, 0, 0}, 23 * 60, 26 * 60, "C-54"},
      {"a side alone: its length", {0, 31 * 60, 0, 0, 0}, 31 * 60, 31 * 60, "片面 31:00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(tapeLine(row.tape, row.target, row.longest), row.line);
  }
}

// A side of 4:52, 5:25 and 3:01 (13:38 of music).
std::vector<CardTrack> threeTracks() { return {{"a", "", 292}, {"b", "", 325}, {"c", "", 181}}; }

TEST(SideTimesTest, TotalIsTheTapeTimeAndEachStartFollowsTheLeadInTracksAndGaps) {
  struct Row {
    const char* name;
    std::vector<CardTrack> side;
    TapeModel tape;
    int64_t total;
    std::vector<int64_t> starts;
  };
  const std::vector<Row> rows = {
      {"no model: the music", threeTracks(), {}, 798, {0, 292, 617}},
      {"a tape alone adds nothing", threeTracks(), {60, 1800, 0, 0, 0}, 798, {0, 292, 617}},
      // 5 + 798 + 2 gaps of 3; the margin is no part of a side's time.
      {"lead-in and gaps", threeTracks(), {60, 1929, 5, 3, 10}, 809, {5, 300, 628}},
      {"gaps without a tape", threeTracks(), {0, 0, 0, 4, 0}, 806, {0, 296, 625}},
      {"one track: no gap", {{"a", "", 292}}, {0, 0, 5, 3, 0}, 297, {5}},
      {"an empty side takes nothing", {}, {60, 1800, 5, 3, 10}, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sideTotal(row.side, row.tape), row.total);
    EXPECT_EQ(startTimes(row.side, row.tape), row.starts);
  }
}

TEST(BarTest, TheTapesSideElseTheWindowsUpperEndAndTheShareUsed) {
  struct Row {
    const char* name;
    TapeModel tape;
    int32_t target, tolerance;
    int64_t length;
  };
  const std::vector<Row> rows = {
      {"a C-60", {60, 1800, 0, 0, 0}, 0, 60, 1800},
      {"a measured side, margin and all", {60, 1929, 0, 0, 10}, 0, 60, 1929},
      {"no tape: target + tolerance", {}, 1380, 30, 1410},
      {"gaps without a tape: the same", {0, 0, 4, 2, 0}, 600, 0, 600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CardContent content;
    content.tape = row.tape;
    content.targetSeconds = row.target;
    content.toleranceSeconds = row.tolerance;
    EXPECT_EQ(barLength(content), row.length);
  }
  struct Share {
    int64_t used, length;
    double share;
  };
  for (const Share& row : {Share{900, 1800, 0.5}, Share{0, 1800, 0}, Share{1800, 1800, 1}, Share{1801, 1800, 1},
                           Share{10, 0, 1}, Share{0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << row.used << " of " << row.length);
    EXPECT_DOUBLE_EQ(usedShare(row.used, row.length), row.share);
  }
}

TEST(BarTest, AnOverrunRunsPastTheTapesEndOnBothBarsScale) {
  struct Row {
    const char* name;
    int64_t side, length, longest;
    double used, left, over;
  };
  const std::vector<Row> rows = {
      {"within: the length is the bar", 900, 1800, 1200, 0.5, 0.5, 0},
      {"an empty side", 0, 1800, 900, 0, 1, 0},
      {"just full", 1800, 1800, 1800, 1, 0, 0},
      {"over by a quarter of the longest", 2400, 1800, 2400, 0.75, 0, 0.25},
      {"within, beside a side over", 1200, 1800, 2400, 0.5, 0.25, 0},
      {"no length: a side fills its bar", 10, 0, 10, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BarParts parts = barParts(row.side, row.length, row.longest);
    EXPECT_DOUBLE_EQ(parts.used, row.used);
    EXPECT_DOUBLE_EQ(parts.left, row.left);
    EXPECT_DOUBLE_EQ(parts.over, row.over);
  }
}

TEST(FitSizeTest, LargestHalfPointThatFitsElseTheSmallest) {
  struct Row {
    double natural, width, largest, smallest;
    double size;
  };
  const std::vector<Row> rows = {
      {50, 60, 9, 6, 9},    // 45 points at 9: the largest fits
      {50, 40, 9, 6, 8},    // 5 points a size: 8 fits exactly
      {50, 42.4, 9, 6, 8},  // 8.5 would need 42.5
      {100, 40, 9, 6, 6},   // not even 6 fits: 6, and an ellipsis
      {0, 10, 11, 6, 11},   // an empty text
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.natural << " in " << row.width);
    EXPECT_EQ(fitSize(row.natural, row.width, row.largest, row.smallest), row.size);
  }
}

TEST(FrontHeightTest, TitleTapeLineHeadingsBarsRowsAndGaps) {
  // 1.5 s × 1.25 for the title, 1.25 s for each of the tape line, the two
  // headings and the rows, 0.5 s before each heading, 0.2 s for each bar and
  // 0.15 s after it: s × (7.325 + 1.25 rows).
  EXPECT_DOUBLE_EQ(frontHeight(6, 15, 15), 6 * (7.325 + 1.25 * 30));
  EXPECT_DOUBLE_EQ(frontHeight(9, 5, 1), 9 * (7.325 + 1.25 * 6));
}

TEST(FrontHeightTest, ThirtyTracksAlwaysFitAtTheSmallestSize) {
  // All on one side, the other side's one empty row: 31 rows.
  EXPECT_LE(frontHeight(smallestTypeSize, 30, 1), cardPage(CardSheet::Card).frontText.height);
}

ListMeasure measureOf(int rowsA, int rowsB, double number, double title, double artist, double time,
                      double start = 0) {
  ListMeasure m;
  m.rowsA = rowsA;
  m.rowsB = rowsB;
  m.number = number;
  m.title = title;
  m.artist = artist;
  m.time = time;
  m.start = start;
  return m;
}

TEST(FitTrackListTest, ShrinksUntilEveryRowFitsWholeThenTakesSecondLinesDownToSixPoints) {
  const double panelHeight = 97.6 * mm;  // 276.66 points
  struct Row {
    const char* name;
    ListMeasure measure;
    double width, height;
    double size;
    bool titleWhole, artistWhole;  // on one line
    int twoLineRows;               // rows given a second line, the first in side order
  };
  // Columns at size s, from widths measured at 10: number s, time 2 s, three
  // gaps of 0.6 s, so 170 - 4.8 s for title and artist.
  const std::vector<Row> rows = {
      {"10 rows: the largest size", measureOf(5, 5, 10, 50, 50, 20), 170, panelHeight, 9, true, true, 0},
      {"20 rows: 32.325 s <= 276.66", measureOf(10, 10, 10, 50, 50, 20), 170, panelHeight, 8.5, true, true, 0},
      {"30 rows: 44.825 s <= 276.66", measureOf(15, 15, 10, 50, 50, 20), 170, panelHeight, 6, true, true, 0},
      {"wide rows: 10 s + 5 s <= 170 - 4.8 s", measureOf(5, 5, 10, 100, 50, 20), 170, 1000, 8.5, true, true, 0},
      {"no artists: 20 s <= 170 - 4.8 s", measureOf(5, 5, 10, 200, 0, 20), 170, 1000, 6.5, true, true, 0},
      // No size fits a row on one line; at 7.5 the artist's 75 fits two
      // lines of its third, 44.67 (at 8, 80 in 43.87 does not).
      {"too wide for one line: two at 7.5", measureOf(5, 5, 10, 150, 100, 20), 170, 1000, 7.5, false, false, 10},
      // The artist never fits two lines of a third: at 6, two lines, cut.
      {"too wide for two lines: two at 6, cut", measureOf(5, 5, 10, 200, 200, 20), 170, 1000, 6, false, false, 10},
      // 30 rows at 6 leave one line of the 31 the panel holds.
      {"the panel's one spare line to the first row", measureOf(15, 15, 10, 200, 100, 20), 170, panelHeight, 6, false,
       false, 1},
      // Start times of natural width 20: 2 s more and a fourth gap, so
      // 170 - 7.4 s for title and artist: 7.5, where the row above has 8.5.
      {"start times: 15 s <= 170 - 7.4 s", measureOf(5, 5, 10, 100, 50, 20, 20), 170, 1000, 7.5, true, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ListFit fit = fitTrackList(row.measure, row.width, row.height);
    EXPECT_EQ(fit.size, row.size);
    const double scale = fit.size / measureSize;
    EXPECT_EQ(fit.title >= row.measure.title * scale, row.titleWhole);
    EXPECT_EQ(fit.artist >= row.measure.artist * scale, row.artistWhole);
    const double gaps = row.measure.start > 0 ? 4 : 3;
    EXPECT_NEAR(fit.number + fit.start + fit.title + fit.artist + fit.time + gaps * fit.gap, row.width, 1e-9);
    std::vector<int> lines = fit.linesA;
    lines.insert(lines.end(), fit.linesB.begin(), fit.linesB.end());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(row.measure.rowsA + row.measure.rowsB));
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i], static_cast<int>(i) < row.twoLineRows ? 2 : 1) << "row " << i;
    int total = 0;
    for (const int l : lines) total += l;
    EXPECT_LE(frontHeight(fit.size, total, 0, fit.extra), row.height);
  }
}

// A side without artists gives its titles the artist's column; a title too
// long for the panel's line takes two, and adds its second line's height.
TEST(FitTrackListTest, ASideOfOneArtistGivesItsTitlesTheArtistsRoomAndALongTitleTwoLines) {
  ListMeasure m = measureOf(5, 5, 10, 150, 100, 20);
  m.artistsA = m.artistsB = false;
  m.artist = 0;
  const ListFit fit = fitTrackList(m, 170, 1000);
  EXPECT_EQ(fit.size, 8.5);  // 15 s <= 170 - 4.8 s + 0.6 s: the titles on one line
  EXPECT_NEAR(titleWidth(fit, false), 170 - 4.2 * 8.5, 1e-9);

  m.frontTitle = 400;  // 60 at 1.5 x 10 on a line of 170: more than one line at 9
  m.artistLine = true;
  const ListFit titled = fitTrackList(m, 170, 1000);
  EXPECT_EQ(titled.heading.lines, 2);
  EXPECT_LE(titled.heading.size * 400 / measureSize, twoLineWidths * 170);
  EXPECT_NEAR(titled.extra, (titled.heading.size + titled.size) * linePitch, 1e-9);
}

TEST(FitTitleTest, OneLineDownToTheListSizeThenTwo) {
  struct Row {
    const char* name;
    double natural, listSize;
    TitleFit expected;
  };
  const std::vector<Row> rows = {
      {"short: one line at 1.5 times the list", 100, 8, {12, 1}},
      {"shrinks on one line", 200, 8, {8.5, 1}},
      {"past one line at the list's size: two at 1.5 times", 250, 8, {12, 2}},
      {"two lines shrink", 500, 8, {6, 2}},
      {"past two lines at 6: 6, cut", 900, 8, {6, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TitleFit fit = fitTitle(row.natural, 170, row.listSize);
    EXPECT_EQ(fit.size, row.expected.size);
    EXPECT_EQ(fit.lines, row.expected.lines);
  }
}

TEST(OneArtistTest, TheArtistEveryTrackSharesElseNone) {
  struct Row {
    const char* name;
    std::vector<CardTrack> tracks;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"one artist", {{"a", "星野みどり", 1}, {"b", "星野みどり", 2}}, "星野みどり"},
      {"two artists", {{"a", "星野みどり", 1}, {"b", "Trio", 2}}, ""},
      {"one without", {{"a", "Trio", 1}, {"b", "", 2}}, ""},
      {"none at all", {{"a", "", 1}}, ""},
      {"no tracks", {}, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(oneArtist(row.tracks), row.expected) << row.name;
}

TEST(RowsShownTest, ALongSideLeavesTheOtherItsShareOfTheRows) {
  // At 6 points the panel holds 31 rows below the title, the tape line and
  // the headings: (276.66 - 43.95) / 7.5.
  struct Row {
    const char* name;
    int rowsA, rowsB;
    SideRows shown;
  };
  const std::vector<Row> rows = {
      {"30 rows fit whole", 15, 15, {15, 15}},
      {"a long side A takes what B leaves", 40, 3, {28, 3}},
      {"a long side B takes what A leaves", 3, 40, {3, 28}},
      {"both long: half each", 40, 40, {15, 16}},
      {"one row over", 20, 12, {19, 12}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SideRows shown = rowsShown(6, (cardHeightMm - 2 * panelMarginMm) * mm, row.rowsA, row.rowsB);
    EXPECT_EQ(shown.a, row.shown.a);
    EXPECT_EQ(shown.b, row.shown.b);
    EXPECT_LE(frontHeight(6, shown.a, shown.b), (cardHeightMm - 2 * panelMarginMm) * mm);
  }
}

TEST(LinesInTest, WholeLinesAtTheLinePitch) {
  EXPECT_EQ(linesIn(11 * mm, 6), 4);  // 31.18 points, 7.5 a line
  EXPECT_EQ(linesIn(11 * mm, 8), 3);
  EXPECT_EQ(linesIn(7.5, 6), 1);
}

}  // namespace
