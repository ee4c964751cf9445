// import_log.h - the messages every reader reports into, for standard error,
// each naming its input; and whether any of them was a fault.
#pragma once

#include <ostream>
#include <string>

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
