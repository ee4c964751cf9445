// card_module_stamp.h - what the program and the card module compare before
// any C++ object crosses between them: the version they were built from, and
// the C++ ABI that decides how a CardContent and a vector of them are laid
// out. Plain values only, so that the comparison is safe whatever the module
// was built from.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "build_info.h"
#include "card/card_content.h"

struct CardModuleStamp {
  char version[32] = {};
  long gxxAbi = 0;
  long cxx11Abi = 0;
  unsigned long contentSize = 0;
  unsigned long pagesSize = 0;  // the vector of contents a card of several tapes passes
};

inline CardModuleStamp cardModuleStamp() {
  CardModuleStamp stamp;
  std::strncpy(stamp.version, TAPLAN_VERSION, sizeof stamp.version - 1);
#ifdef __GXX_ABI_VERSION
  stamp.gxxAbi = __GXX_ABI_VERSION;
#endif
#ifdef _GLIBCXX_USE_CXX11_ABI
  stamp.cxx11Abi = _GLIBCXX_USE_CXX11_ABI;
#endif
  stamp.contentSize = sizeof(CardContent);
  stamp.pagesSize = sizeof(std::vector<CardContent>);
  return stamp;
}

inline bool sameStamp(const CardModuleStamp& a, const CardModuleStamp& b) {
  return std::strncmp(a.version, b.version, sizeof a.version) == 0 && a.gxxAbi == b.gxxAbi &&
         a.cxx11Abi == b.cxx11Abi && a.contentSize == b.contentSize && a.pagesSize == b.pagesSize;
}
