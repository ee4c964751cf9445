// card_content.h - what the insert card shows: the plan's sides and the
// unrecorded tracks to list as UTF-8 texts, the tape they are recorded on, the
// user's note, where the plan came from and which tape of a set it is; and how
// the cards are printed (sheet, cards a sheet, form, dpi, bleed, layout). Plain values
// the caller fills in; they know nothing of the plan record or of drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tracklist/tape_model.h"

struct CardTrack {
  std::string title;   // UTF-8
  std::string artist;  // UTF-8
  int32_t seconds = 0;
  // On its side's clock as the plan placed it (its own gaps counted); -1:
  // from the tape's lead-in and gap. The unrecorded have none.
  int64_t start = -1, end = -1;
};

// The page the card is drawn on: the card alone at its real size, with fold
// lines and corner marks, or the same card on an A4 or US Letter sheet with
// crop and fold marks and a 100 mm ruler.
enum class CardSheet { Card, A4, Letter };

// The file's form: a PDF (a page a sheet), an SVG or a PNG (one sheet each).
enum class CardFormat { Pdf, Svg, Png };

// The card's layout (card_layout.h holds each one's panels): the J-card of
// three panels; a long card of four panels (a flap for the track list) or five
// (and one for the note), Long choosing; the U-card of a shell without flap.
enum class CardLayoutKind { J, Long, Long4, Long5, U };

// How the cards are printed: on which sheet, how many a sheet (two only on
// A4 or Letter: a sheet per tape pair, or a lone tape twice), in which form,
// and a PNG's pixels an inch.
struct CardPrint {
  CardSheet sheet = CardSheet::Card;
  int up = 1;
  CardFormat format = CardFormat::Pdf;
  int dpi = 300;
  // For a print shop: the trim's bleed all round, in mm (0: none). The card
  // alone then gets a page with room for its crop marks outside the bleed.
  double bleedMm = 0;
  CardLayoutKind layout = CardLayoutKind::J;
};

// The picture on the front panel (--card-cover): a JPEG's or PNG's bytes as
// read, and its name for the notes. No bytes: no cover.
struct CardCover {
  std::string name;
  std::string bytes;
};

// What a print asks of a cover, in pixels an inch: below this its pixels show.
inline constexpr int coverWantedDpi = 300;

struct CardContent {
  std::string title;  // UTF-8; the front panel and the spine
  std::vector<CardTrack> sideA, sideB;
  std::vector<CardTrack> unrecorded;  // listed on the back flap; empty: none listed
  // Without a tape the target names the tape and, with the tolerance, gives
  // the length the sides' bars are drawn against: the window's upper end.
  int32_t targetSeconds = 0;
  int32_t toleranceSeconds = 0;
  TapeModel tape;         // the tape's name, its side, the lead-in and gaps
  bool startTimes = false;  // each track's start on its side
  std::string note;       // UTF-8, the back flap's first text; a newline starts a paragraph
  std::string origin;     // "seed 4711", "exact": small, at the flap's foot
  // One tape of several: "1/3" on the front and the spine; "" for a lone tape.
  std::string pageLabel;
  bool english = false;  // --lang=en: the card's own words in English
  CardCover cover;
};
