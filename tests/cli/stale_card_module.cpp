// stale_card_module.cpp - a card module as an older build of the program
// would have left it: another version in its stamp. The program must refuse
// it before calling anything else in it.
#include <cstdlib>
#include <cstring>

#include "card/card_module_stamp.h"

extern "C" __attribute__((visibility("default"))) void taplanCardModuleStamp(ModuleStamp* stamp) {
  *stamp = cardModuleStamp();
  std::strncpy(stamp->version, "0.99", sizeof stamp->version - 1);
}

extern "C" __attribute__((visibility("default"))) bool taplanRenderCards(const void*, const void*, void*, void*, void*) {
  std::abort();  // never reached: the stamp differs
}
