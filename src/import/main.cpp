// main.cpp - taplan-import: runs the import, then writes what it made to
// standard output, checking that every byte got there.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "import/import_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ImportResult result = runImport(args, std::cin, std::cerr, "/dev/stdin");
  const std::string& out = result.standardOutput;
  errno = 0;
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  if (!written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::cerr << "taplan-import: write error: " << (errno != 0 ? std::strerror(errno) : "standard output") << "\n";
    return exit_code::import::writeFailed;
  }
  return result.code;
}
