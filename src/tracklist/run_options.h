// run_options.h - the settings of one run, set once from the command line and
// read-only afterwards (the optimiser keeps its own lowered side A start).
#pragma once

#include <cstdint>
#include <string>

#include "platform/data_file.h"
#include "platform/text_sink.h"

// The tolerance of a run that names none.
inline constexpr int32_t defaultToleranceSeconds = 10;

struct RunOptions {
  int32_t toleranceSeconds = defaultToleranceSeconds;
  int32_t targetSeconds = 0;     // 0 or less: half the total of all tracks
  std::string dataFileName = "CDDATA.TXT";  // as shown: code page 932, upper-cased
  std::string dataFilePath = "CDDATA.TXT";  // what is opened: the argument's own bytes, upper-cased
  std::string dataFileTyped = "CDDATA.TXT"; // the argument as typed
  bool csvOutput = false;        // -D: print in data form
  bool noOptimize = false;       // -N
  bool entryOrderFirst = false;  // -T
  bool noSideASearch = false;    // -P
  bool forceStart = false;       // -S
  bool plusOnly = false;         // -+
  int16_t sideAStart = 0;        // -A
  int16_t sideBStart = 0;        // -B
  bool seedGiven = false;        // -R with a number (it seeds the generator at once)

  // Long options
  InputEncoding inputEncoding = InputEncoding::Auto;     // --encoding
  OutputEncoding outputEncoding = OutputEncoding::Auto;  // --output-encoding
  bool exact = false;  // --exact: the best plan that fits, found exactly
  int bestSeeds = 0;   // --best[=N]: sweep seeds 0 .. N-1 (0: no sweep)
  std::string cardPath;    // --card FILE: also write the insert card (empty: none)
  std::string cardTitle;   // --card-title TEXT (UTF-8)
  bool cardTitleGiven = false;
  bool cardOnA4 = false;   // --card-size=A4
};

// The seeds --best sweeps when it names no number: every seed -R can give.
inline constexpr int allSeeds = 65536;
