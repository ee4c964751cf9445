// module_stamp.h - what the program and one of its modules compare before any
// C++ object crosses between them: the version both were built from, the C++
// ABI, and the sizes of the values that cross. Plain values only, so the
// comparison itself is safe whatever the module was built from.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "build_info.h"
#include "platform/loadable_module.h"

struct ModuleStamp {
  char version[32] = {};
  long gxxAbi = 0;
  long cxx11Abi = 0;
  unsigned long sizes[12] = {};  // of the values that cross, in the order the module's header lists them
};

// This build's stamp, with the sizes of the values its module passes.
inline ModuleStamp buildStamp(std::initializer_list<unsigned long> sizes) {
  ModuleStamp stamp;
  std::strncpy(stamp.version, TAPLAN_VERSION, sizeof stamp.version - 1);
#ifdef __GXX_ABI_VERSION
  stamp.gxxAbi = __GXX_ABI_VERSION;
#endif
#ifdef _GLIBCXX_USE_CXX11_ABI
  stamp.cxx11Abi = _GLIBCXX_USE_CXX11_ABI;
#endif
  unsigned k = 0;
  for (const unsigned long size : sizes) {
    if (k < sizeof stamp.sizes / sizeof stamp.sizes[0]) stamp.sizes[k++] = size;
  }
  return stamp;
}

inline bool sameStamp(const ModuleStamp& a, const ModuleStamp& b) {
  return std::strncmp(a.version, b.version, sizeof a.version) == 0 && a.gxxAbi == b.gxxAbi &&
         a.cxx11Abi == b.cxx11Abi && std::memcmp(a.sizes, b.sizes, sizeof a.sizes) == 0;
}

// The module's entry `name`, found only once the module's stamp (its
// `stampName` function) matches `ours`: before that, not one C++ object may
// cross. Null, with `reason` in words naming the `what` ("card"), otherwise;
// `error` comes in as the load's.
inline void* stampedEntry(const LoadedModule& module, const char* stampName, const ModuleStamp& ours,
                          const char* name, const char* what, std::string error, std::string& reason) {
  using Stamp = void (*)(ModuleStamp*);
  void* stampSymbol = module.symbol(stampName, error);
  void* entry = stampSymbol != nullptr ? module.symbol(name, error) : nullptr;
  if (entry == nullptr) {
    reason = std::string("the ") + what + " module could not be loaded: " + error;
    // Its file or a library it links is missing: the Debian package recommends them.
    if (module.handle == nullptr) reason += " (from the Debian package: apt-get install --install-recommends taplan)";
    return nullptr;
  }
  ModuleStamp theirs;
  reinterpret_cast<Stamp>(stampSymbol)(&theirs);
  if (!sameStamp(theirs, ours)) {
    theirs.version[sizeof theirs.version - 1] = '\0';
    reason = std::string("the ") + what + " module " + module.path + " was built from taplan " + theirs.version +
             (std::string(theirs.version) == ours.version ? " with another compiler" : "") +
             ", not from this taplan " + ours.version;
    return nullptr;
  }
  return entry;
}
