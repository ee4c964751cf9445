// invocation.h - what one run of the program asks for: the plan's own settings,
// and besides them the data file, the output form and encodings, which planner
// makes the plan, and the files to write from it. Set once from the command
// line, read-only afterwards.
#pragma once

#include <string>

#include "platform/data_file.h"
#include "platform/text_sink.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/run_options.h"

// The seeds --best sweeps when it names no number: every seed -R can give.
inline constexpr int allSeeds = 65536;

// --card and its options.
struct CardRequest {
  std::string path;  // empty: no card
  std::string title;  // UTF-8
  bool titleGiven = false;
  bool onA4 = false;  // --card-size=A4
};

struct Invocation {
  RunOptions plan;  // what decides the plan
  DataFileArgument dataFile;
  bool csvOutput = false;  // -D: print in data form
  bool seedGiven = false;  // -R with a number (it seeds the generator at once)
  InputEncoding inputEncoding = InputEncoding::Auto;     // --encoding
  OutputEncoding outputEncoding = OutputEncoding::Auto;  // --output-encoding
  bool exact = false;  // --exact: the best plan that fits, found exactly
  int bestSeeds = 0;   // --best[=N]: sweep seeds 0 .. N-1 (0: no sweep)
  CardRequest card;
  bool sideGiven = false;  // --side: the side length is not the tape name's
  std::string sheetPath;   // --sheet: the recording sheet (empty: none)
};
