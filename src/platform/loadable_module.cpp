#include "platform/loadable_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

namespace {

std::string executableDir() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  const std::string exe(path.data(), static_cast<size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

}  // namespace

void* moduleSymbol(const std::string& name, const std::string& installedDir, const char* symbol, std::string& error) {
  error.clear();
  for (const std::string& dir : {executableDir(), installedDir}) {
    if (dir.empty()) continue;
    // Kept loaded for the rest of the process: its code is called from then on.
    void* module = dlopen((dir + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      error = dlerror();  // the last place looked at says most
      continue;
    }
    if (void* address = dlsym(module, symbol)) return address;
    error = dlerror();
  }
  if (error.empty()) error = name + " not found";
  return nullptr;
}
