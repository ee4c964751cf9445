#include "driver/card_loader.h"

#include "card/card_module_stamp.h"
#include "platform/loadable_module.h"

bool renderCardThroughModule(const CardContent& content, CardSheet sheet, std::string& pdf, std::string& reason) {
  using Stamp = void (*)(CardModuleStamp*);
  using Render = bool (*)(const CardContent*, CardSheet, std::string*, std::string*);
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_CARD_MODULE, error);
  void* stampSymbol = module.symbol("taplanCardModuleStamp", error);
  void* renderSymbol = stampSymbol != nullptr ? module.symbol("taplanRenderCardPdf", error) : nullptr;
  if (renderSymbol == nullptr) {
    reason = "the card module could not be loaded: " + error;
    return false;
  }
  CardModuleStamp theirs;
  reinterpret_cast<Stamp>(stampSymbol)(&theirs);
  const CardModuleStamp ours = cardModuleStamp();
  if (!sameStamp(theirs, ours)) {
    theirs.version[sizeof theirs.version - 1] = '\0';
    reason = "the card module " + module.path + " was built from taplan " + theirs.version +
             (std::string(theirs.version) == ours.version ? " with another compiler" : "") + ", not from this taplan " +
             ours.version;
    return false;
  }
  return reinterpret_cast<Render>(renderSymbol)(&content, sheet, &pdf, &reason);
}
