/*
 * Finds the program's own folder, loads a module from a path below it with dlopen, and looks up
 * names in the result. A failed load shows as a null handle with the reason in error, and a later
 * symbol call leaves that reason in place.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

std::string executableFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  // readlink writes no ending NUL, so the length it returns bounds the string.
  const std::string exe(path.data(), static_cast<size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

void* LoadedModule::symbol(const char* name, std::string& error) const {
  if (handle == nullptr) return nullptr;
  // Clears any older dlerror text, so that what is read below belongs to this lookup.
  dlerror();
  void* address = dlsym(handle, name);
  if (address == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string(name) + " not found in " + path;
  }
  return address;
}

LoadedModule loadModule(const std::string& relativePath, std::string& error) {
  LoadedModule module;
  const std::string dir = executableFolder();
  if (dir.empty()) {
    error = "the program's own folder is unknown (/proc/self/exe)";
    return module;
  }
  module.path = dir + "/" + relativePath;
  // Its code is called from then on: never unloaded.
  module.handle = dlopen(module.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module.handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : module.path + " could not be loaded";
  }
  return module;
}
