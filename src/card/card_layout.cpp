/*
 * Works out where a card's panels, marks and texts go, in points, and at which type sizes its
 * texts fit. cardPage places the card and its panels on the page, and rulerPlace builds on it. For
 * the front's track list, fitTrackList tries sizes through fitAt and rowLines against frontHeight,
 * and rowsShown says how many rows show when they are too many. Text widths come in measured at
 * measureSize and are scaled in proportion, so nothing here draws or measures. The functions share
 * no changing state, only the layout constants.
 */
#include "card/card_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/text_encoding.h"
#include "texts.h"

namespace {

constexpr double a4WidthMm = 210.0;
constexpr double a4HeightMm = 297.0;
constexpr double letterWidthMm = 215.9;  // 8.5 × 11 in
constexpr double letterHeightMm = 279.4;
constexpr double sheetCardTopMm = 40.0;  // room above for the marks, below for the ruler
// Two cards a sheet: the first this far from the top, the second this far
// under it, clear of both cards' crop marks (up to 9.5 mm each way).
constexpr double twoUpTopMm = 16.0;
constexpr double twoUpGapMm = 20.0;
constexpr double rulerBelowMm = 20.0;  // from the last card's foot
constexpr double rulerTextMm = 14.0;   // the ruler's figures and its two lines under it

// Takes `by` off all four sides, so width and height shrink by twice that.
CardRect inset(const CardRect& r, double by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// The sizes tried, largest first: every half point from `largest` to `smallest`.
template <typename Fits>
double largestFitting(double largest, double smallest, Fits fits) {
  for (double size = largest; size >= smallest; size -= 0.5)
    if (fits(size)) return size;
  // Also the answer when nothing fitted: the caller gets the smallest size even if the text is too
  // wide for it.
  return smallest;
}

}  // namespace

const CardLayoutRow& cardLayout(CardLayoutKind kind) {
  // Long is a choice still to be made, not a row of its own; chosenLayout settles it, and here it
  // counts as the four-panel card.
  if (kind == CardLayoutKind::Long) kind = CardLayoutKind::Long4;
  for (const CardLayoutRow& layout : cardLayouts)
    if (layout.kind == kind) return layout;
  return cardLayouts[0];
}

CardLayoutKind chosenLayout(CardLayoutKind kind, int up, bool noteOrUnrecorded) {
  if (kind != CardLayoutKind::Long) return kind;
  // Two cards a sheet keep to four panels even with a note or unrecorded tracks.
  return noteOrUnrecorded && up != 2 ? CardLayoutKind::Long5 : CardLayoutKind::Long4;
}

namespace {

struct SheetSize {
  double widthMm, heightMm;
};

SheetSize portraitSize(CardSheet sheet) {
  return sheet == CardSheet::A4 ? SheetSize{a4WidthMm, a4HeightMm} : SheetSize{letterWidthMm, letterHeightMm};
}

// The width a card takes on a sheet with its crop marks either side.
double markedWidthMm(const CardLayoutRow& layout, double bleedMm) {
  return layout.widthMm() + 2 * (markStartMm(bleedMm) + markLengthMm);
}

}  // namespace

bool twoUpFits(CardSheet sheet, CardLayoutKind layout, double bleedMm) {
  if (sheet == CardSheet::Card) return false;
  const CardLayoutRow& row = cardLayout(layout);
  const SheetSize size = portraitSize(sheet);
  // Tested upright only. Apart from the cards the height needs 16 + 20 + 20 + 14 = 70 mm, so on A4
  // (297 mm) a card may be at most 113.5 mm high.
  return markedWidthMm(row, bleedMm) <= size.widthMm &&
         twoUpTopMm + 2 * row.heightMm + twoUpGapMm + rulerBelowMm + rulerTextMm <= size.heightMm;
}

CardPage cardPage(CardSheet sheet, int slot, int up, double bleedMm, CardLayoutKind layoutKind) {
  const CardLayoutRow& layout = cardLayout(layoutKind);
  CardPage page;
  const double cardWidth = layout.widthMm() * pointsPerMm;
  const double cardHeight = layout.heightMm * pointsPerMm;
  if (sheet == CardSheet::A4 || sheet == CardSheet::Letter) {
    SheetSize size = portraitSize(sheet);
    // The sheet is turned on its side when the card and its marks are wider than it is upright.
    if (markedWidthMm(layout, bleedMm) > size.widthMm) size = {size.heightMm, size.widthMm};
    page.width = size.widthMm * pointsPerMm;
    page.height = size.heightMm * pointsPerMm;
    // With two cards, slot 0 starts 16 mm down and slot 1 a card's height and 20 mm below that; a
    // single card ignores the slot.
    const double top = up == 2 ? (twoUpTopMm + slot * (layout.heightMm + twoUpGapMm)) * pointsPerMm
                               : sheetCardTopMm * pointsPerMm;
    page.card = {(page.width - cardWidth) / 2, top, cardWidth, cardHeight};
  } else {
    // Without bleed the page is exactly the card; with it, the same margin goes all round for the
    // crop marks.
    const double around = bleedMm > 0 ? (markStartMm(bleedMm) + markLengthMm) * pointsPerMm : 0;
    page.width = cardWidth + 2 * around;
    page.height = cardHeight + 2 * around;
    page.card = {around, around, cardWidth, cardHeight};
  }
  const CardRect& c = page.card;
  const double margin = panelMarginMm * pointsPerMm;
  // Panels the layout lacks keep zero width at the card's corner, which is how the text rectangles
  // below tell them apart.
  for (CardRect* absent : {&page.front, &page.spine, &page.flap, &page.list, &page.note}) *absent = {c.x, c.y, 0, 0};
  double x = c.x;
  for (int i = 0; i < layout.panelCount; ++i) {
    const PanelRow& panel = layout.panels[i];
    const CardRect rect{x, c.y, panel.widthMm * pointsPerMm, c.height};
    // A fold lies at the left edge of each panel but the first, so n panels give n - 1 folds.
    if (i > 0) page.folds.push_back(x);
    page.panels.push_back({panel.part, rect, inset(rect, margin)});
    x = rect.right();
    switch (panel.part) {
      case PanelPart::Front: page.front = rect; break;
      case PanelPart::Spine: page.spine = rect; break;
      case PanelPart::Flap: page.flap = rect; break;
      case PanelPart::List: page.list = rect; break;
      case PanelPart::Note: page.note = rect; break;
    }
  }
  // An absent panel is passed through as it is, since an inset would make its width negative.
  const auto text = [&](const CardRect& r) { return r.width > 0 ? inset(r, margin) : r; };
  page.frontText = text(page.front);
  page.spineText = text(page.spine);
  page.flapText = text(page.flap);
  page.listText = text(page.list);
  page.noteText = text(page.note);
  return page;
}

// Labels are counted from 0 along each row, then down: with 3 columns, index 4 is column 1 of row
// 1. `columns` must not be 0.
CardRect labelRect(const LabelSheet& sheet, int index) {
  const int column = index % sheet.columns;
  const int row = index / sheet.columns;
  return {(sheet.leftMm + column * sheet.columnPitchMm) * pointsPerMm,
          (sheet.topMm + row * sheet.rowPitchMm) * pointsPerMm, sheet.labelWidthMm * pointsPerMm,
          sheet.labelHeightMm * pointsPerMm};
}

RulerPlace rulerPlace(CardSheet sheet, int up, double bleedMm, CardLayoutKind layout) {
  // The last slot is the lowest card, so the ruler clears both cards when there are two.
  const CardPage last = cardPage(sheet, up - 1, up, bleedMm, layout);
  return {last.card.x, last.card.bottom() + rulerBelowMm * pointsPerMm};
}

// --- Texts ---

std::string cardWords(bool english, const char* japanese, const char* englishText) {
  return english ? std::string(englishText) : cp932ToUtf8(japanese);
}

std::string tapeLine(const TapeModel& tape, int32_t targetSeconds, int64_t longestSide, bool english) {
  // A tape with no length in minutes is described by the length of one side instead.
  if (tape.tapeMinutes == 0 && tape.hasTape()) {
    return cardWords(english, texts::ja::cardOneSide, texts::en::cardOneSide) + clockText(tape.sideSeconds);
  }
  return cardTapeName(tape, targetSeconds, longestSide);
}

std::string controlsAsBlanks(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // A C1 control is U+0080-U+009F: 0xC2 and a byte from 0x80 to 0x9F.
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      shown += ' ';
      // Skips the control's second byte, so the pair becomes one blank: C2 85 turns into a single
      // space, while C2 A0, a no-break space, is kept.
      if (c1) ++i;
      continue;
    }
    shown += utf8[i];
  }
  return shown;
}

// --- The sides' times ---

namespace {

std::vector<int32_t> secondsOf(const std::vector<CardTrack>& side) {
  std::vector<int32_t> seconds;
  for (const CardTrack& t : side) seconds.push_back(t.seconds);
  return seconds;
}

}  // namespace

int64_t sideTotal(const std::vector<CardTrack>& side, const TapeModel& tape) {
  // The last track's end, where the plan gave one, already counts the side's own gaps; otherwise
  // the time is worked out from the tape.
  if (!side.empty() && side.back().end >= 0) return side.back().end;
  return sideTapeTime(tape, secondsOf(side));
}

std::vector<int64_t> startTimes(const std::vector<CardTrack>& side, const TapeModel& tape) {
  std::vector<int64_t> starts;
  // The first track decides for the whole side: planned starts are either taken for all its tracks
  // or computed for all.
  if (!side.empty() && side.front().start >= 0) {
    for (const CardTrack& t : side) starts.push_back(t.start);
    return starts;
  }
  for (const PlacedTime& placed : placeOnSide(tape, secondsOf(side))) starts.push_back(placed.start);
  return starts;
}

int64_t barLength(const CardContent& content) {
  if (content.tape.hasTape()) return content.tape.sideSeconds;
  // Widened before adding, so a large target plus tolerance cannot overflow 32 bits.
  return int64_t{content.targetSeconds} + content.toleranceSeconds;
}

double usedShare(int64_t used, int64_t length) {
  if (used <= 0) return 0;
  // A positive time with no length to compare against counts as full, as does one past the length.
  if (length <= 0 || used >= length) return 1;
  return static_cast<double>(used) / static_cast<double>(length);
}

// Returns the used, the free and the overrun part, as shares of one scale common to both sides so
// their bars compare. With length 1800 and longest 1900, a side of 1900 gives 1800/1900, 0 and
// 100/1900; a side of 1500 gives 1500/1900, 300/1900 and 0.
BarParts barParts(int64_t side, int64_t length, int64_t longest) {
  // Without a length there is no tape's end to run past.
  if (length <= 0) return {usedShare(side, length), 0, 0};
  const double scale = static_cast<double>(std::max({length, longest, side}));
  const int64_t used = std::clamp<int64_t>(side, 0, length);
  return {static_cast<double>(used) / scale, static_cast<double>(length - used) / scale,
          static_cast<double>(std::max<int64_t>(0, side - length)) / scale};
}

// --- Type sizes ---

double fitSize(double natural, double width, double largest, double smallest) {
  // `natural` is the width at measureSize, so at another size it grows in proportion.
  return largestFitting(largest, smallest, [&](double size) { return natural * size / measureSize <= width; });
}

// `extra` is height beyond the standard lines, such as a second title line; fitAt works it out.
double frontHeight(double size, int rowsA, int rowsB, double extra) {
  const double title = titleScale * size * linePitch;
  const double lines = 1 + 2 + rowsA + rowsB;  // the tape line, two headings, the rows
  return title + size * (linePitch * lines + 2 * (sideGap + barDepth + barSpace)) + extra;
}

TitleFit fitTitle(double natural, double width, double listSize) {
  const double largest = titleScale * listSize;
  // A title that fits one line at the list's size stays on one line, as large as fits. Otherwise
  // it takes two lines and may shrink below the list's size.
  if (natural * listSize / measureSize <= width) return {fitSize(natural, width, largest, listSize), 1};
  return {largestFitting(largest, smallestTypeSize,
                         [&](double size) { return natural * size / measureSize <= twoLineWidths * width; }),
          2};
}

ListFit listColumns(const ListMeasure& measure, double size, double width, double share) {
  const double scale = size / measureSize;
  ListFit fit;
  fit.size = size;
  fit.gap = columnGap * size;
  fit.number = measure.number * scale;
  fit.time = measure.time * scale;
  fit.start = measure.start * scale;
  // Number, title, artist and time have three gaps between them; a start column adds a fourth.
  const double gaps = measure.start > 0 ? 4 : 3;
  const double texts = std::max(0.0, width - fit.number - fit.start - fit.time - gaps * fit.gap);
  // The artist is promised at most its share, and the title takes what it needs of the rest. With
  // 100 for texts, a share of 0.4 and an artist of 60, a title of 80 gets 60 and leaves 40, while
  // a title of 50 gets 50 and leaves 50.
  const double artistClaim = std::min(measure.artist * scale, share * texts);
  fit.title = std::min(measure.title * scale, texts - artistClaim);
  fit.artist = texts - fit.title;
  return fit;
}

// On a side without an artist column the title also takes that column and the gap before it.
double titleWidth(const ListFit& fit, bool artists) { return artists ? fit.title : fit.title + fit.gap + fit.artist; }

namespace {

// The lines each row of the list needs at the fit's size: one where its
// title and artist fit their columns, else two; `whole` false when a row's
// text does not fit even two.
struct RowLines {
  std::vector<int> a, b;
  int totalA = 0, totalB = 0;
  bool oneEach = true;
  bool whole = true;
};

RowLines rowLines(const ListMeasure& measure, const ListFit& fit) {
  const double scale = fit.size / measureSize;
  RowLines lines;
  const auto side = [&](int rows, const std::vector<RowMeasure>& given, bool artists, std::vector<int>& out,
                        int& total) {
    const double titleRoom = titleWidth(fit, artists);
    for (int i = 0; i < rows; ++i) {
      // Rows without a measure of their own use the list's overall title and artist widths.
      const RowMeasure row = static_cast<std::size_t>(i) < given.size() ? given[static_cast<std::size_t>(i)]
                                                                        : RowMeasure{measure.title, measure.artist};
      const double title = row.title * scale;
      const double artist = artists ? row.artist * scale : 0;
      const bool one = title <= titleRoom && artist <= fit.artist;
      if (!one) {
        lines.oneEach = false;
        // One row too long for two lines makes `whole` false for the list, and later rows cannot
        // set it back.
        lines.whole = lines.whole && title <= twoLineWidths * titleRoom && artist <= twoLineWidths * fit.artist;
      }
      out.push_back(one ? 1 : 2);
      total += one ? 1 : 2;
    }
  };
  side(measure.rowsA, measure.a, measure.artistsA, lines.a, lines.totalA);
  side(measure.rowsB, measure.b, measure.artistsB, lines.b, lines.totalB);
  return lines;
}

ListFit fitAt(const ListMeasure& measure, double size, double width, double share) {
  ListFit fit = listColumns(measure, size, width, share);
  fit.heading = fitTitle(measure.frontTitle, width, size);
  // Counts the title's second line, if any, at the title's own size, and the artist line at the
  // list's.
  fit.extra = (fit.heading.lines - 1) * fit.heading.size * linePitch + (measure.artistLine ? linePitch * size : 0);
  return fit;
}

}  // namespace

ListFit fitTrackList(const ListMeasure& measure, double width, double height, double largest) {
  // All sizes are tried with one line a row before any with two, so a smaller list of single lines
  // wins over a larger one with second lines.
  for (const bool twoLines : {false, true}) {
    for (double size = largest; size >= smallestTypeSize; size -= 0.5) {
      ListFit fit = fitAt(measure, size, width, twoLines ? twoLineArtistShare : artistShare);
      RowLines lines = rowLines(measure, fit);
      const bool fits = twoLines ? lines.whole : lines.oneEach;
      if (!fits || frontHeight(size, lines.totalA, lines.totalB, fit.extra) > height) continue;
      fit.linesA = std::move(lines.a);
      fit.linesB = std::move(lines.b);
      return fit;
    }
  }
  // The smallest size: second lines, in side order, while there is room.
  ListFit fit = fitAt(measure, smallestTypeSize, width, artistShare);
  RowLines lines = rowLines(measure, fit);
  // Lines left after each row has its first one. It may be negative, and then no row gets a
  // second.
  int room = linesIn(height - frontHeight(smallestTypeSize, 0, 0, fit.extra), smallestTypeSize) - measure.rowsA -
             measure.rowsB;
  for (std::vector<int>* side : {&lines.a, &lines.b}) {
    for (int& row : *side) {
      if (row == 2 && room > 0) --room;
      else row = 1;
    }
  }
  fit.linesA = std::move(lines.a);
  fit.linesB = std::move(lines.b);
  return fit;
}

// Whole lines only, rounded down; a negative depth gives a negative count, which callers must
// allow for.
int linesIn(double depth, double size) { return static_cast<int>(std::floor(depth / (linePitch * size))); }

SideRows rowsShown(double size, double height, int rowsA, int rowsB, double extra) {
  if (frontHeight(size, rowsA, rowsB, extra) <= height) return {rowsA, rowsB};
  // frontHeight grows by one pitch a row: the room is what is left after a
  // list of no rows, in whole rows.
  const int room = std::max(2, linesIn(height - frontHeight(size, 0, 0, extra), size));
  const int half = room / 2;
  SideRows rows{std::min(rowsA, half), std::min(rowsB, room - half)};
  // Rows one side leaves unused go to the other. With room for 11 and sides of 3 and 12 rows, the
  // halves are 5 and 6; A needs only 3, so B gets 8.
  if (rows.a < half) rows.b = std::min(rowsB, room - rows.a);
  if (rows.b < room - half) rows.a = std::min(rowsA, room - rows.b);
  return {std::max(1, rows.a), std::max(1, rows.b)};
}

// Gives the artist shared by all the tracks, compared byte for byte, or an empty string when there
// are no tracks, the first has no artist, or any differs.
std::string oneArtist(const std::vector<CardTrack>& tracks) {
  if (tracks.empty() || tracks.front().artist.empty()) return "";
  for (const CardTrack& t : tracks)
    if (t.artist != tracks.front().artist) return "";
  return tracks.front().artist;
}
