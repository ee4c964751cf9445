// card_content.h - what the insert card shows: the plan's sides and the
// unrecorded tracks to list as UTF-8 texts, the tape they are recorded on, the
// user's note, where the plan came from and which tape of a set it is. A plain value the caller fills in;
// it knows nothing of the plan record or of drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tracklist/tape_model.h"

struct CardTrack {
  std::string title;   // UTF-8
  std::string artist;  // UTF-8
  int32_t seconds = 0;
};

// The page the card is drawn on: the card alone at its real size, with fold
// lines and corner marks, or the same card on an A4 or US Letter sheet with
// crop and fold marks and a 100 mm ruler.
enum class CardSheet { Card, A4, Letter };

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
};
