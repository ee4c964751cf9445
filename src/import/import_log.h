// import_log.h - the messages every reader reports into, for standard error,
// each naming its input, each one line with its control bytes shown, never
// obeyed; and whether any of them was a fault.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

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

// Text from tags, names and sheets as a message may show it: line ends and
// tabs as \n \r \t, other control bytes in caret form (Esc as ^[, DEL as ^?),
// C1 controls as \u0080-\u009f and bytes that are not UTF-8 as \xNN, so a
// message stays one line and a terminal obeys none of it.
std::string shownInMessage(std::string_view text);
