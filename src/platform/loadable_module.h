// loadable_module.h - a part of the program kept in a module of its own and
// loaded only when a run needs it, so that runs that do not need it never
// load its libraries. Knows nothing of what the module does.
#pragma once

#include <string>

struct LoadedModule {
  std::string path;       // where it was looked for
  void* handle = nullptr; // null: not loaded
  // The address of `name` in the module; null, with `error` saying why.
  void* symbol(const char* name, std::string& error) const;
};

// Loads the module at `relativePath` from the folder of the running
// executable (found through /proc/self/exe, so an installed program and a
// build tree both find their own). Kept loaded for the rest of the process.
LoadedModule loadModule(const std::string& relativePath, std::string& error);

// The folder of the running executable (through /proc/self/exe); empty when
// it cannot be known. Installed files are found from it.
std::string executableFolder();
