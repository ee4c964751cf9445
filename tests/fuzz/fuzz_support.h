// fuzz_support.h - shared pieces of the fuzz targets: a scratch data file and
// the splitting of fuzz input into argument vectors.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scripted_keyboard.h"
#include "support/string_sink.h"
#include "support/test_support.h"

namespace fuzz {

// A private scratch folder, made once per process; the data file goes there
// under the default name so the program finds it.
inline const std::string& scratchDir() {
  static const test::TempDir dir;
  static const test::WorkingDirectory inside(dir.path());
  return dir.path();
}

inline void writeDataFile(const std::string& name, const uint8_t* data, size_t size) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t put = write(fd, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<size_t>(put);
  }
  close(fd);
}

// Arguments are NUL-separated texts; the program name comes first.
inline std::vector<std::string> splitArgs(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"taplan"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

inline std::vector<const char*> argvOf(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return argv;
}

}  // namespace fuzz
