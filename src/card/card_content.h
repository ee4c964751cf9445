// card_content.h - what the insert card shows: the plan's sides and unrecorded
// tracks as UTF-8 texts, the target and where the plan came from. A plain value
// the caller fills in; it knows nothing of the plan record or of drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CardTrack {
  std::string title;   // UTF-8
  std::string artist;  // UTF-8
  int32_t seconds = 0;
};

// The page the card is drawn on: the card alone at its real size, or the same
// card on an A4 sheet with crop and fold marks and a 100 mm ruler.
enum class CardSheet { Card, A4 };

struct CardContent {
  std::string title;  // UTF-8; the front panel and the spine
  std::vector<CardTrack> sideA, sideB, unrecorded;
  int32_t targetSeconds = 0;
  int32_t toleranceSeconds = 0;
  bool plusOnly = false;  // the tolerance counts upwards only
  std::string origin;     // "seed 4711", "exact": shown on the back flap
};
