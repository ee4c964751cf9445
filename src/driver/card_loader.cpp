#include "driver/card_loader.h"

#include "card/card_module_stamp.h"
#include "platform/loadable_module.h"

namespace {

// The module's entry `name`, called only once its stamp matches ours: before
// that, not one C++ object may cross. Null, with the reason, otherwise;
// `error` comes in as the load's.
void* checkedEntry(const LoadedModule& module, const char* name, std::string error, std::string& reason) {
  using Stamp = void (*)(CardModuleStamp*);
  void* stampSymbol = module.symbol("taplanCardModuleStamp", error);
  void* entry = stampSymbol != nullptr ? module.symbol(name, error) : nullptr;
  if (entry == nullptr) {
    reason = "the card module could not be loaded: " + error;
    return nullptr;
  }
  CardModuleStamp theirs;
  reinterpret_cast<Stamp>(stampSymbol)(&theirs);
  const CardModuleStamp ours = cardModuleStamp();
  if (!sameStamp(theirs, ours)) {
    theirs.version[sizeof theirs.version - 1] = '\0';
    reason = "the card module " + module.path + " was built from taplan " + theirs.version +
             (std::string(theirs.version) == ours.version ? " with another compiler" : "") + ", not from this taplan " +
             ours.version;
    return nullptr;
  }
  return entry;
}

}  // namespace

bool renderCardThroughModule(const CardContent& content, CardSheet sheet, std::string& pdf, std::string& reason) {
  using Render = bool (*)(const CardContent*, CardSheet, std::string*, std::string*);
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_CARD_MODULE, error);
  void* entry = checkedEntry(module, "taplanRenderCardPdf", error, reason);
  if (entry == nullptr) return false;
  return reinterpret_cast<Render>(entry)(&content, sheet, &pdf, &reason);
}

bool renderCardPagesThroughModule(const std::vector<CardContent>& pages, CardSheet sheet, std::string& pdf,
                                  std::string& reason) {
  using Render = bool (*)(const std::vector<CardContent>*, CardSheet, std::string*, std::string*);
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_CARD_MODULE, error);
  void* entry = checkedEntry(module, "taplanRenderCardPagesPdf", error, reason);
  if (entry == nullptr) return false;
  return reinterpret_cast<Render>(entry)(&pages, sheet, &pdf, &reason);
}
