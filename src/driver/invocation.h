// invocation.h - what one run of the program asks for: the plan's own settings,
// and besides them the data file, the output form and encodings, which planner
// makes the plan, and the files to write from it. Set once from the command
// line, read-only afterwards.
#pragma once

#include <string>
#include <vector>

#include "card/card_content.h"
#include "platform/data_file.h"
#include "platform/message_catalogue.h"
#include "platform/text_sink.h"
#include "render/master_request.h"
#include "render/render_request.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/run_options.h"
#include "tracklist/track_pins.h"

// The seeds --best sweeps when it names no number: every seed -R can give.
inline constexpr int allSeeds = 65536;

// --card and its options.
struct CardRequest {
  std::string path;  // empty: no card
  std::string title;  // UTF-8
  bool titleGiven = false;
  CardSheet sheet = CardSheet::Card;  // --card-size
  bool sheetGiven = false;
  int up = 1;                         // --card-up: cards a sheet
  CardLayoutKind layout = CardLayoutKind::J;  // --card-layout
  int dpi = 300;                      // --card-dpi: a PNG's pixels an inch
  double bleedMm = 0;                 // --card-bleed
  std::string note;                   // --card-note, UTF-8
  bool unrecorded = false;            // --card-unrecorded: list them on the back flap
  bool startTimes = false;            // --card-times
  bool cover = false;                 // --card-cover: a picture on the front panel
  std::string coverFile;              // --card-cover=FILE; empty: the list's ;@cover
  std::string labelsPath;             // --labels: the shell labels (empty: none)
};

// --render and its options.
struct SideAudioRequest {
  std::string folder;                        // empty: no side files
  RenderFormat format = RenderFormat::Flac;  // --render-format
  bool normalize = false;                    // --normalize
  int fadeEnd = 0;  // --fade-end: seconds a side's last track fades out over to end at the capacity (0: none)
};

// --play and its options.
struct DeckRequest {
  bool asked = false;
  int tape = 0;        // --play=2B: the tape (0: as the side names it, or the first)
  char side = 0;       // 'A' or 'B' (0: the first side)
  int fromTrack = 0;   // --play-from: the data file's track number (0: the side's start)
  std::string device;  // --play-device (empty: ALSA's default)
  int countdown = 5;   // --countdown, in seconds
  bool tone = false;   // --tone: the line-up tone before each side, and with --render as tone.flac
  LineUpTone toneForm;
};

// --master and its options.
struct MasterOptions {
  std::string folder;                          // empty: no master
  MasterFormat format = MasterFormat::Wav16;   // --master-format
  MasterTone tone;                             // --master-tone[=FREQ:LEVEL]
  bool aLonger = false;                        // --a-longer: side A padded to side B's length
};

struct Invocation {
  RunOptions plan;  // what decides the plan
  DataFileArgument dataFile;
  bool csvOutput = false;  // -D: print in data form
  bool seedGiven = false;  // -R with a number (it seeds the generator at once)
  InputEncoding inputEncoding = InputEncoding::Auto;     // --encoding
  OutputEncoding outputEncoding = OutputEncoding::Auto;  // --output-encoding
  bool exact = false;  // --exact: the best plan that fits, found exactly
  bool edit = false;     // --edit: the plan on the screen, in the terminal editor
  std::string editFile;  // the list it edits, as typed
  int bestSeeds = 0;   // --best[=N]: sweep seeds 0 .. N-1 (0: no sweep)
  CardRequest card;
  bool keepOrder = false;  // --keep-order: the sides in the album's own order
  int tapes = -1;          // --tapes[=N]: -1 one tape, 0 the fewest, else N
  bool sideGiven = false;  // --side: the side length is not the tape name's
  bool autoTape = false;   // --tape=auto: the tape is chosen once the tracks are read
  std::string sheetPath;   // --sheet: the recording sheet (empty: none)
  SideAudioRequest render;
  DeckRequest play;
  bool levels = false;  // --levels: each side's loudest passage and true peak
  MasterOptions master;
  int32_t maxSideSeconds = 0;  // --max-side: no side longer (0: no limit)
  std::string fillerPath;      // --filler: the pool the sides' spare tape is topped up from (empty: none)
  int32_t spreadGapsMax = -1;  // --spread-gaps[=MAX]: the longest a spread gap may be (-1: not spread)
  bool albumsWhole = false;    // --albums-whole: with --tapes, --keep-order or --exact, no album split
  bool asWritten = false;    // --as-written: the sides as the data file (written with -D) has them
  bool keepSources = false;  // --keep-sources: -D writes each track's source lines above it
  std::vector<PinRequest> pins;  // --pin, --first, --last, --skip, in the order given
  Language language = Language::Auto;  // --lang: standard output's texts and the notes
};
