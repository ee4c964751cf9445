// import_outcome.h - taplan-import run in process, as the import tests drive
// it: its exit code, what it writes to standard output and its messages.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "import/import_run.h"

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// `args` without the program name; `standardInput` is what --text reads.
inline Outcome importRun(const std::vector<std::string>& args, const std::string& standardInput = "") {
  std::istringstream in(standardInput);
  std::ostringstream errors;
  const ImportResult result = runImport(args, in, errors);
  return {result.code, result.standardOutput, errors.str()};
}
