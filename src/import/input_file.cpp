/*
 * Opens files in binary mode, so the bytes arrive unchanged, and turns a failed open into a reason
 * for the caller's message.
 */
#include "import/input_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason) {
  // Cleared first, or an older error could be reported as this file's reason.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = "read error";
    return std::nullopt;
  }
  return bytes;
}

bool canOpen(const std::string& path, std::string& reason) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (in) return true;
  reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
  return false;
}
