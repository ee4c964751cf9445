// command_line.h - the arguments into the invocation: positional tolerance,
// target and data file name, '-' or '/' options, the echo line, the usage screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "driver/long_options.h"
#include "driver/invocation.h"

class Console;
class RandomGenerator;

enum class ParseResult { Run, UsageShown };

// One DOS switch: '-' or '/' and its letter, in either case.
struct DosSwitch {
  char letter;
  bool numbered;      // takes its number in the same argument: -R5
  // Its line of the usage screen (in the run's language: the text is chosen at
  // start-up); null: none.
  const char* const* usage;
  const char* help;   // in English, for the documents' tests and the completion
  // Takes the switch into the run; `given` says whether a number followed.
  void (*apply)(bool given, int32_t number, Invocation& run, RandomGenerator& random);
};

// Every DOS switch, in the order of the usage screen.
std::span<const DosSwitch> dosSwitchTable();

// Reads every argument left to right. -R seeds `random` at once; -D switches
// the console to the data form at once; -? prints the usage screen and stops
// reading (the caller ends the run with code 99).
// Arguments the long options took are skipped; those after "--" are all
// positional. An argument that begins with '/' and holds a second '/' is an
// absolute path, never an option. Under a UTF-8 locale an argument that is
// valid UTF-8 with non-ASCII bytes is shown as that text (converted to code
// page 932); the data file is still opened by the argument's own bytes.
ParseResult parseCommandLine(int argc, const char* const* argv, const LongOptionScan& longOptions,
                             Invocation& run, RandomGenerator& random, Console& console);

// Prints the usage screen.
void showUsage(Console& console);

// --help: the usage screen and the long options, in `encoding`; auto is the
// user's language's encoding when that is UTF-8, else code page 932 as -?.
void showHelp(Console& console, OutputEncoding encoding);

// Upper-cases ASCII letters in place, stepping over Shift-JIS double-byte characters.
void upcaseText(std::string& text);

// Upper-cases ASCII letters only, every other byte as it stands (for UTF-8).
void upcaseAscii(std::string& text);
