// command_line.h - the arguments into run options: positional tolerance,
// target and data file name, '-' or '/' options, the echo line, the usage screen.
#pragma once

#include <string>

#include "tracklist/run_options.h"

class Console;
class RandomGenerator;

enum class ParseResult { Run, UsageShown };

// Reads every argument left to right. -R seeds `random` at once; -D switches
// the console to the data form at once; -? prints the usage screen and stops
// reading (the caller ends the run with code 99).
ParseResult parseCommandLine(int argc, const char* const* argv, RunOptions& options,
                             RandomGenerator& random, Console& console);

// Prints the usage screen.
void showUsage(Console& console);

// Upper-cases ASCII letters in place, stepping over Shift-JIS double-byte characters.
void upcaseText(std::string& text);
