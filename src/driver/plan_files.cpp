#include "driver/plan_files.h"

#include <optional>

#include "platform/console.h"
#include "platform/file_names.h"

WriteRules planFileRules(const Invocation& run) {
  WriteRules rules;
  rules.replaceExisting = true;
  rules.inputs.push_back(resolveDataFileName(run.dataFile.typed, run.dataFile.path));
  return rules;
}

bool planFileAllowed(const Invocation& run, const std::string& path, const char* what, Console& console) {
  std::string reason;
  if (const std::optional<WriteStatus> refused = checkDestination(path, planFileRules(run), reason)) {
    notePlanFileRefusal(*refused, path, reason, what, console);
    return false;
  }
  return true;
}

void notePlanFileRefusal(WriteStatus status, const std::string& path, const std::string& reason, const char* what,
                         Console& console) {
  if (status == WriteStatus::NotRegular || status == WriteStatus::SameAsInput ||
      status == WriteStatus::DanglingLink) {
    console.note("the %s's file '%s' %s: no %s written", what, path.c_str(), reason.c_str(), what);
  } else {
    console.note("cannot write the %s to '%s': %s", what, path.c_str(), reason.c_str());
  }
}
