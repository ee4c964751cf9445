#include "import/import_log.h"

void ImportLog::fault(const std::string& input, const std::string& message) {
  ++faults_;
  out_ << "taplan-import: " << input << ": " << message << '\n';
}

void ImportLog::note(const std::string& input, const std::string& message) {
  out_ << "taplan-import: " << input << ": " << message << '\n';
}
