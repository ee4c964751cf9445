// quiet_stderr.h - standard error sent to /dev/null for a scope, for a library
// that prints its own diagnostics where the program already gives its own.
// Not for threads: the file descriptor is the process's.
#pragma once

class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};
