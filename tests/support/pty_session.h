// pty_session.h - a real executable run on a pseudo-terminal, for the tests of
// what a user at the keyboard sees and types: read until a text shows, type
// keys, wait for the end. Standard output and standard error both reach the
// terminal; nothing here times a test (the waits only bound a hung run).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

class PtySession {
 public:
  // Starts `exe` with `args` in `folder`, with `env` ("NAME=value") added to
  // a plain environment (LC_ALL=C.UTF-8).
  PtySession(const std::string& exe, const std::vector<std::string>& args, const std::string& folder,
             const std::vector<std::string>& env = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads until `text` has been shown since the last wait; false when the run
  // ended (or 20 s passed) first.
  bool waitFor(const std::string& text);
  void type(const std::string& keys);
  // Reads to the end; the exit code, or 1000 + the signal.
  int finish();
  // Everything shown so far.
  const std::string& shown() const { return shown_; }

 private:
  bool readSome(int milliseconds);
  pid_t pid_ = -1;
  int master_ = -1;
  std::string shown_;
  size_t seen_ = 0;
  int code_ = -1;
};

}  // namespace test
