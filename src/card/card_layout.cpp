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

CardRect inset(const CardRect& r, double by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// The sizes tried, largest first: every half point from `largest` to `smallest`.
template <typename Fits>
double largestFitting(double largest, double smallest, Fits fits) {
  for (double size = largest; size >= smallest; size -= 0.5)
    if (fits(size)) return size;
  return smallest;
}

}  // namespace

CardPage cardPage(CardSheet sheet) {
  CardPage page;
  const double cardWidth = cardWidthMm * pointsPerMm;
  const double cardHeight = cardHeightMm * pointsPerMm;
  if (sheet == CardSheet::A4 || sheet == CardSheet::Letter) {
    const bool a4 = sheet == CardSheet::A4;
    page.width = (a4 ? a4WidthMm : letterWidthMm) * pointsPerMm;
    page.height = (a4 ? a4HeightMm : letterHeightMm) * pointsPerMm;
    page.card = {(page.width - cardWidth) / 2, sheetCardTopMm * pointsPerMm, cardWidth, cardHeight};
  } else {
    page.width = cardWidth;
    page.height = cardHeight;
    page.card = {0, 0, cardWidth, cardHeight};
  }
  const CardRect& c = page.card;
  page.front = {c.x, c.y, frontWidthMm * pointsPerMm, c.height};
  page.spine = {page.front.right(), c.y, spineWidthMm * pointsPerMm, c.height};
  page.flap = {page.spine.right(), c.y, flapWidthMm * pointsPerMm, c.height};
  const double margin = panelMarginMm * pointsPerMm;
  page.frontText = inset(page.front, margin);
  page.spineText = inset(page.spine, margin);
  page.flapText = inset(page.flap, margin);
  return page;
}

// --- Texts ---

std::string cardWords(bool english, const char* japanese, const char* englishText) {
  return english ? std::string(englishText) : cp932ToUtf8(japanese);
}

std::string tapeLine(const TapeModel& tape, int32_t targetSeconds, int64_t longestSide, bool english) {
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
  return sideTapeTime(tape, secondsOf(side));
}

std::vector<int64_t> startTimes(const std::vector<CardTrack>& side, const TapeModel& tape) {
  std::vector<int64_t> starts;
  for (const PlacedTime& placed : placeOnSide(tape, secondsOf(side))) starts.push_back(placed.start);
  return starts;
}

int64_t barLength(const CardContent& content) {
  if (content.tape.hasTape()) return content.tape.sideSeconds;
  return int64_t{content.targetSeconds} + content.toleranceSeconds;
}

double usedShare(int64_t used, int64_t length) {
  if (used <= 0) return 0;
  if (length <= 0 || used >= length) return 1;
  return static_cast<double>(used) / static_cast<double>(length);
}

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
  return largestFitting(largest, smallest, [&](double size) { return natural * size / measureSize <= width; });
}

double frontHeight(double size, int rowsA, int rowsB) {
  const double title = titleScale * size * linePitch;
  const double lines = 1 + 2 + rowsA + rowsB;  // the tape line, two headings, the rows
  return title + size * (linePitch * lines + 2 * (sideGap + barDepth + barSpace));
}

ListFit listColumns(const ListMeasure& measure, double size, double width) {
  const double scale = size / measureSize;
  ListFit fit;
  fit.size = size;
  fit.gap = columnGap * size;
  fit.number = measure.number * scale;
  fit.time = measure.time * scale;
  fit.start = measure.start * scale;
  const double gaps = measure.start > 0 ? 4 : 3;
  const double texts = std::max(0.0, width - fit.number - fit.start - fit.time - gaps * fit.gap);
  const double artistClaim = std::min(measure.artist * scale, artistShare * texts);
  fit.title = std::min(measure.title * scale, texts - artistClaim);
  fit.artist = texts - fit.title;
  return fit;
}

ListFit fitTrackList(const ListMeasure& measure, double width, double height) {
  const double size = largestFitting(largestListSize, smallestTypeSize, [&](double s) {
    const ListFit fit = listColumns(measure, s, width);
    const double scale = s / measureSize;
    return frontHeight(s, measure.rowsA, measure.rowsB) <= height && measure.title * scale <= fit.title &&
           measure.artist * scale <= fit.artist;
  });
  return listColumns(measure, size, width);
}

int linesIn(double depth, double size) { return static_cast<int>(std::floor(depth / (linePitch * size))); }

SideRows rowsShown(double size, double height, int rowsA, int rowsB) {
  if (frontHeight(size, rowsA, rowsB) <= height) return {rowsA, rowsB};
  // frontHeight grows by one pitch a row: the room is what is left after a
  // list of no rows, in whole rows.
  const int room = std::max(2, linesIn(height - frontHeight(size, 0, 0), size));
  const int half = room / 2;
  SideRows rows{std::min(rowsA, half), std::min(rowsB, room - half)};
  if (rows.a < half) rows.b = std::min(rowsB, room - rows.a);
  if (rows.b < room - half) rows.a = std::min(rowsA, room - rows.b);
  return {std::max(1, rows.a), std::max(1, rows.b)};
}
