// file_digest.h - the MD5 of a master's files, as md5sum prints it, through
// nettle, which no other file sees. Not a hash of our own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void add(std::string_view bytes);
  // The digest in lower-case hex; the sum starts again after it.
  std::string hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One line of MD5SUMS: "<hex>  <name>\n", the form `md5sum -c` checks.
inline std::string md5sumLine(const std::string& hex, const std::string& name) { return hex + "  " + name + "\n"; }
