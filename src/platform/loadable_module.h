// loadable_module.h - a part of the program kept in a module of its own and
// loaded only when a run needs it, so that runs that do not need it never
// load its libraries. Knows nothing of what the module does.
#pragma once

#include <string>

// The address of `symbol` in the module file `name`, looked for beside the
// executable first (a build tree), then in `installedDir`. Null, with `error`
// saying why, when neither has it.
void* moduleSymbol(const std::string& name, const std::string& installedDir, const char* symbol, std::string& error);
