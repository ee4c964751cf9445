// plan_files.h - the rules for every file made from the plan (the insert card,
// the recording sheet): a regular file or a new name, followed through a link,
// never the data file under whatever name. Checked before the data file is
// read, and again as the file is written.
#pragma once

#include <string>

#include "driver/invocation.h"
#include "platform/atomic_file.h"

class Console;

WriteRules planFileRules(const Invocation& run);

// False, said on standard error, when `path` may not be written; `what` names
// the file in the message ("card", "sheet").
[[nodiscard]] bool planFileAllowed(const Invocation& run, const std::string& path, const char* what, Console& console);

// The message for a write that did not happen.
void notePlanFileRefusal(WriteStatus status, const std::string& path, const std::string& reason, const char* what,
                         Console& console);
