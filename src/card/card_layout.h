// card_layout.h - the insert card's geometry and fitting rules, in points: its
// layouts' panels (one table), where they lie on each sheet, which tape the
// card names, the sides' times and bars, and the type size a list gets.
// Measures and draws nothing itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_content.h"
#include "tracklist/time_text.h"

inline constexpr double pointsPerMm = 72.0 / 25.4;

// The bleed a card may have, and the crop and fold marks beyond it: from a
// millimetre past the bleed (or 2 mm past the trim without one) to the
// mark's end.
inline constexpr double maxBleedMm = 3.5;
inline constexpr double markLengthMm = 5.0;
inline double markStartMm(double bleedMm) { return bleedMm > 0 ? bleedMm + 1 : 2; }

// The J-card's size: 101.6 mm high; from the fold, the front panel 63.5 mm,
// the spine 12.7 mm and the back flap 15 mm wide.
inline constexpr double cardHeightMm = 101.6;
inline constexpr double frontWidthMm = 63.5;
inline constexpr double spineWidthMm = 12.7;
inline constexpr double flapWidthMm = 15.0;
inline constexpr double cardWidthMm = frontWidthMm + spineWidthMm + flapWidthMm;
// A panel folded inside, behind the front (or behind another such panel), a
// millimetre narrower than the front so it clears the fold.
inline constexpr double insideWidthMm = 62.5;
// Text keeps this far from every panel edge, the folds included.
inline constexpr double panelMarginMm = 2.0;
// The card alone marks each corner with an L whose arms run this far along
// the edges, inside the margin.
inline constexpr double cornerMarkMm = 3.0;

// What a panel holds: the front (the title and the sides' lists; on a long
// card the title alone, the list on its own panel), the spine, the back flap
// (the note, the unrecorded and the origin, set along the flap), the track
// list's panel of a long card, and the note's panel (of a long card, or the
// U-card's back), set upright.
enum class PanelPart { Front, Spine, Flap, List, Note };

struct PanelRow {
  PanelPart part;
  double widthMm;
};

// One layout: its panels from left to right as printed, folds between them,
// all as high as the card. One row of cardLayouts is one layout.
struct CardLayoutRow {
  CardLayoutKind kind;
  const char* name;  // as --card-layout names it
  double heightMm;
  int panelCount;
  PanelRow panels[5];
  double widthMm() const {
    double width = 0;
    for (int i = 0; i < panelCount; ++i) width += panels[i].widthMm;
    return width;
  }
};

// The J-card; the long cards of four and five panels, their inside panels
// folding behind the front, as duplication plants print them; the U-card,
// whose back is a second full panel round the shell.
inline constexpr CardLayoutRow cardLayouts[] = {
    {CardLayoutKind::J, "j", cardHeightMm, 3,
     {{PanelPart::Front, frontWidthMm}, {PanelPart::Spine, spineWidthMm}, {PanelPart::Flap, flapWidthMm}}},
    {CardLayoutKind::Long4, "long4", cardHeightMm, 4,
     {{PanelPart::List, insideWidthMm},
      {PanelPart::Front, frontWidthMm},
      {PanelPart::Spine, spineWidthMm},
      {PanelPart::Flap, flapWidthMm}}},
    {CardLayoutKind::Long5, "long5", cardHeightMm, 5,
     {{PanelPart::Note, insideWidthMm},
      {PanelPart::List, insideWidthMm},
      {PanelPart::Front, frontWidthMm},
      {PanelPart::Spine, spineWidthMm},
      {PanelPart::Flap, flapWidthMm}}},
    {CardLayoutKind::U, "u", cardHeightMm, 3,
     {{PanelPart::Front, frontWidthMm}, {PanelPart::Spine, spineWidthMm}, {PanelPart::Note, frontWidthMm}}},
};

// The row of a layout; Long is chosen first (chosenLayout), and reads as Long4.
const CardLayoutRow& cardLayout(CardLayoutKind kind);

// What Long stands for: five panels when a card has a note or an unrecorded
// list to hold and the card is alone on its sheet (two of five panels fit no
// A4 or Letter sheet), else four. Any other layout stands for itself.
CardLayoutKind chosenLayout(CardLayoutKind kind, int up, bool noteOrUnrecorded);

struct CardRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
};

struct CardPanel {
  PanelPart part;
  CardRect rect;
  CardRect text;  // the panel less its margins
};

// One page of the card, in points from the page's top left corner. The panels
// lie side by side as the layout's row lists them, as the card is printed; the
// spine's and the flap's texts run from top to bottom. A panel the layout has
// not is empty, at the card's corner.
struct CardPage {
  double width = 0;
  double height = 0;
  CardRect card;
  CardRect front, spine, flap, list, note;
  CardRect frontText, spineText, flapText, listText, noteText;  // each panel less its margins
  std::vector<CardPanel> panels;  // left to right
  std::vector<double> folds;      // where one panel meets the next, from the left
};

// The card in place `slot` (0 or 1, from the top) of a sheet holding `up`
// cards (1 or 2; two only on A4 or Letter, one above the other). With a bleed
// of `bleedMm` the card alone lies on a page larger by the bleed and its
// marks' room on each side; A4 and Letter keep their place for it. A card
// wider than a portrait sheet holds with its marks lies on it landscape.
CardPage cardPage(CardSheet sheet, int slot = 0, int up = 1, double bleedMm = 0,
                  CardLayoutKind layout = CardLayoutKind::J);

// Whether two cards of the layout fit the sheet, one above the other.
bool twoUpFits(CardSheet sheet, CardLayoutKind layout, double bleedMm = 0);


// Where the sheet's 100 mm ruler starts, under its last card.
struct RulerPlace {
  double x = 0;
  double y = 0;
};
RulerPlace rulerPlace(CardSheet sheet, int up, double bleedMm = 0, CardLayoutKind layout = CardLayoutKind::J);

// --- Shell labels ---

// A sheet of cassette shell labels: its size, its grid of labels, their size
// and where the first lies, and the pitch of the grid, in millimetres. One row
// of labelSheets is one sheet; the labels are numbered along each row.
struct LabelSheet {
  const char* name;
  double widthMm, heightMm;
  int columns, rows;
  double labelWidthMm, labelHeightMm;
  double leftMm, topMm;
  double columnPitchMm, rowPitchMm;
};

// The common cassette-label sheet: twelve labels of 88.9 × 42.2 mm, 2 × 6, on
// US Letter, 12.7 mm from its sides and between the columns.
inline constexpr LabelSheet labelSheets[] = {
    {"12 labels, 2 x 6", 215.9, 279.4, 2, 6, 88.9, 42.2, 12.7, 13.5, 101.6, 42.2},
};

// Label `index` (from 0, along each row) of the sheet, in points.
CardRect labelRect(const LabelSheet& sheet, int index);

// Text keeps this far from a label's edges; the middle band of the label is
// left free, where the shell's window shows the tape.
inline constexpr double labelMarginMm = 2.5;
inline constexpr double labelWindowShare = 0.36;  // of the label's height, centred

// --- Texts ---

// The front panel's tape line: a side length without a name as "片面 32:09";
// else the tape model's cardTapeName for the plan's longest side (the named
// tape, "C-60" even for a measured side of 32:09; without a tape the shortest
// tape on sale that holds the target and both sides), or "" when none does.
std::string tapeLine(const TapeModel& tape, int32_t targetSeconds, int64_t longestSide = 0, bool english = false);

// One of the card's own words from texts.txt, in UTF-8: its English, or its
// Japanese (held there in code page 932).
std::string cardWords(bool english, const char* japanese, const char* englishText);

// A text as the card sets it: each control character (C0, DEL and the C1
// controls U+0080-U+009F) a blank, as the importer writes them into a field.
// No font draws them, and one in a `;@title` would make the whole card
// impossible to draw. `utf8` is valid UTF-8.
std::string controlsAsBlanks(std::string_view utf8);

// --- The sides' times ---

// What a side takes: its tape time (lead-in, music, the gaps between tracks);
// the music alone when the plan uses no tape model. An empty side takes 0.
int64_t sideTotal(const std::vector<CardTrack>& side, const TapeModel& tape);

// Where each track starts on its side's clock: after the lead-in, the tracks
// before it and a gap after each of them.
std::vector<int64_t> startTimes(const std::vector<CardTrack>& side, const TapeModel& tape);

// The length a side's bar stands for: the tape's side, else the upper end of
// the window the plan was made for.
int64_t barLength(const CardContent& content);

// The share of the bar a side's time fills, from 0 to 1: a side over its
// length fills it all.
double usedShare(int64_t used, int64_t length);

// A side's bar in shares of the panel's width, from the left: the tape it
// uses, the tape it leaves, and what it runs past the tape's end. When a side
// of the card runs over (`longest`, the longer side's time, past `length`),
// both bars stand for the longest side, so the tape ends at one place on each
// and the overrun shows beyond it; else a bar is the length.
struct BarParts {
  double used = 0;
  double left = 0;
  double over = 0;
};
BarParts barParts(int64_t side, int64_t length, int64_t longest);

// --- Type sizes ---
// Sizes go in half points from the largest down to the smallest readable one;
// what does not fit at the smallest is shortened with an ellipsis.

inline constexpr double smallestTypeSize = 6.0;
inline constexpr double largestListSize = 9.0;
inline constexpr double linePitch = 1.25;    // the distance of two lines, in type sizes
inline constexpr double sideGap = 0.5;       // the space before each side's heading, in type sizes
inline constexpr double barDepth = 0.2;      // a side's bar, under its heading's line, in type sizes
inline constexpr double barSpace = 0.15;     // between the bar and the side's first row, in type sizes
inline constexpr double titleScale = 1.5;    // the front title's size, in list sizes
inline constexpr double columnGap = 0.6;     // between the columns of a row, in type sizes
// Of title and artist, what an artist may claim: on rows of one line a
// fifth, so the ellipsis cuts artists before titles; where rows take second
// lines a third, as a title takes a second line as readily as a name does.
inline constexpr double artistShare = 0.2;
inline constexpr double twoLineArtistShare = 1.0 / 3;
inline constexpr double measureSize = 10.0;  // the size the natural widths are measured at

// The largest size in [smallest, largest] at which a text whose natural width
// at measureSize is `natural` fits into `width`; `smallest` when none does.
double fitSize(double natural, double width, double largest, double smallest);

// Two lines hold a text up to this many widths of its column: a line broken
// between words leaves some of its width unused.
inline constexpr double twoLineWidths = 1.8;

// One row's title and artist, their natural widths at measureSize.
struct RowMeasure {
  double title = 0;
  double artist = 0;
};

// The front panel's list: the widest text of each column at measureSize.
struct ListMeasure {
  int rowsA = 0;  // rows of each side; an empty side shows one row
  int rowsB = 0;
  double number = 0;
  double title = 0;
  double artist = 0;  // of the rows that show their artist
  double time = 0;  // the tracks' times; the totals stand on the headings' lines
  double start = 0;  // the tracks' start times; 0: the card shows none
  // Each row's texts; a side given fewer rows than it has counts the rest as
  // its widest.
  std::vector<RowMeasure> a, b;
  // A side whose tracks share one artist says it once, not on every row: its
  // rows have no artist column and their titles take its width.
  bool artistsA = true, artistsB = true;
  double frontTitle = 0;    // the card's title; 0: fits on one line
  bool artistLine = false;  // a line under the title: the tape's one artist
};

// How the front title is set: at `size` on one line or, when it does not fit
// one at the list's size, on two.
struct TitleFit {
  double size = 0;
  int lines = 1;
};

// The title's size and lines for a list at `listSize`: one line at the largest
// size from titleScale times the list's down to the list's own; else two lines
// at the largest size from titleScale times the list's down to the smallest
// that holds it (shortened with an ellipsis when none does).
TitleFit fitTitle(double natural, double width, double listSize);

// The list's size and its columns' widths across `width`, and each row's lines.
struct ListFit {
  double size = 0;
  double number = 0;
  double title = 0;
  double artist = 0;
  double time = 0;
  double start = 0;  // 0: no start column, and no gap for it
  double gap = 0;
  TitleFit heading;                // the card's title
  std::vector<int> linesA, linesB;  // each row's lines (1 or 2); empty before fitTrackList
  double extra = 0;  // the height the title's second line and the artist line add
};

// The height the front panel's texts take at list size `size`: the title, the
// tape line, and each side's heading (with its bar) and rows (or lines of
// rows), and `extra` points more.
double frontHeight(double size, int rowsA, int rowsB, double extra = 0);

// The column widths at `size`: number, start and time at their natural widths, the
// title as wide as its widest text but for what the artist may claim (its
// widest text, at most `share` of the two), the artist the rest.
ListFit listColumns(const ListMeasure& measure, double size, double width, double share = artistShare);

// The width a row's title has: its column, and the artist's when the side
// shows no artists.
double titleWidth(const ListFit& fit, bool artists);

// The list's size and rows, using the panel's whole height: the largest size
// at which every row fits whole on one line; else the largest at which every
// row fits whole in two (a row takes two lines only where its title or its
// artist needs them); else at the smallest readable size, each row that needs
// it a second line while the panel has room, in side order, and the ellipsis
// shortens what is left, the artists first. No size above `largest`: the
// caller that finds a row's words need more lines than its widths promised
// asks again below the size it got.
ListFit fitTrackList(const ListMeasure& measure, double width, double height, double largest = largestListSize);

// The rows each side shows at list size `size` in a panel `height` deep, of
// which `extra` points are taken: all of them when they fit; else each side
// keeps up to half of the rows there
// are room for and the other side's spare half, so a long side A never
// pushes side B off the card. A side shown short ends in a row that counts
// the tracks left out. Never fewer than one row a side.
struct SideRows {
  int a = 0;
  int b = 0;
};
SideRows rowsShown(double size, double height, int rowsA, int rowsB, double extra = 0);

// The one artist of all these tracks; "" when they have several, or none.
std::string oneArtist(const std::vector<CardTrack>& tracks);

// How many lines of type size `size` a depth of `depth` points holds.
int linesIn(double depth, double size);
