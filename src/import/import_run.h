// import_run.h - one run of taplan-import as a list of steps: read the command
// line, read every input, choose the tracks, fit their fields, compose the
// data file and write it. The exit codes are the man page's.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace exitcode {
inline constexpr int ok = 0;
inline constexpr int tooManyTracks = 1;  // or a choice that picks none
inline constexpr int usage = 2;
inline constexpr int inputFault = 3;     // written, but some input failed
inline constexpr int noTracks = 4;
inline constexpr int writeFailed = 5;
inline constexpr int noDisc = 6;         // --cd: no drive, no disc or an unreadable one; nothing written
}  // namespace exitcode

struct ImportResult {
  int code = exitcode::ok;
  std::string standardOutput;  // for the caller to write (the data file, help or version)
};

// `args` without the program name; --text without a file reads `standardInput`;
// messages go to `errors`.
ImportResult runImport(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& errors);
// The same with nothing on standard input.
ImportResult runImport(const std::vector<std::string>& args, std::ostream& errors);
