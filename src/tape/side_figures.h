// side_figures.h - what one side takes of the tape (music, gaps, lead-in, tape
// time, tape left) and the lines the report prints of it. Plans nothing.
#pragma once

#include <cstdint>
#include <string>

#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

struct SideFigures {
  int16_t tracks = 0;
  int64_t music = 0;
  int64_t gaps = 0;    // gap x (tracks - 1)
  int64_t leadIn = 0;  // 0 on an empty side
  int64_t tapeTime = 0;
  bool hasTape = false;
  int64_t left = 0;      // the side's length - tape time (with a tape)
  int64_t overrun = 0;   // how far the tape time passes the capacity, or 0
};

SideFigures sideFigures(const TapeModel& tape, const TapePlan& plan, const TrackList& side, int16_t count);

// "tape C-60: side 30:00, margin 0:30, capacity 29:30; lead-in 0:05, gap 0:03"
// ("tape: side 31:50 ..." when only --side gives the length)
std::string tapeLine(const TapeModel& tape);

// "music 28:10 + gaps 0:24 (8 x 0:03) + lead-in 0:05 = tape time 28:39; tape left 1:21 of 30:00"
std::string sideLine(const TapeModel& tape, const SideFigures& side);
