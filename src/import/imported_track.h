// imported_track.h - one track as the readers find it, before its fields are
// fitted to the data file's rules, and the log every reader reports into.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

struct ImportedTrack {
  std::string source;  // the input it came from, as the user named it, for messages
  std::string title;   // UTF-8, as found (still to be fitted)
  std::string artist;
  std::string date;    // YYYY-MM-DD, YYYY or empty
  int32_t seconds = 0;
};

// Messages for standard error, in the form "taplan-import: INPUT: what".
// A fault means an input (or part of it) could not be read; a note only tells.
class ImportLog {
 public:
  explicit ImportLog(std::ostream& out) : out_(out) {}
  void fault(const std::string& input, const std::string& message);
  void note(const std::string& input, const std::string& message);
  bool anyFault() const { return faults_ > 0; }
  int faultCount() const { return faults_; }

 private:
  std::ostream& out_;
  int faults_ = 0;
};

// Milliseconds to whole seconds, to the nearest (a half rounds up).
inline int32_t roundedSeconds(int64_t milliseconds) {
  return static_cast<int32_t>((milliseconds + 500) / 1000);
}
