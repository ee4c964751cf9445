// import_run.h - one run of taplan-import as a list of steps: read the command
// line, read every input, choose the tracks, fit their fields, compose the
// data file and write it. The exit codes are the man page's.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/exit_codes.h"

struct ImportResult {
  int code = exit_code::import::ok;
  std::string standardOutput;  // for the caller to write (the data file, help or version)
};

// `args` without the program name; --text without a file reads `standardInput`;
// messages go to `errors`. `standardInputFile` names the file standard input
// is read from ("/dev/stdin"), so that -o never writes over it; empty for a
// stream that is no file.
ImportResult runImport(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& errors,
                       const std::string& standardInputFile = "");
// The same with nothing on standard input.
ImportResult runImport(const std::vector<std::string>& args, std::ostream& errors);
