/*
 * Draws cards and labels by calling into a separately loaded module. Both functions take the same
 * path: load the module, ask for the named entry under the expected stamp, then call it with the
 * addresses of the caller's arguments.
 */
#include "driver/card_loader.h"

#include "card/card_module_stamp.h"
#include "platform/loadable_module.h"

bool renderCardsThroughModule(const std::vector<CardContent>& cards, const CardPrint& print, std::string& bytes,
                              std::string& reason, CardFitReport* fit) {
  using Render = bool (*)(const std::vector<CardContent>*, const CardPrint*, std::string*, std::string*,
                          CardFitReport*);
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_CARD_MODULE, error);
  // A failed load is not tested separately: its error text is handed on, and a null entry is the
  // one sign of failure checked.
  void* entry = stampedEntry(module, "taplanCardModuleStamp", cardModuleStamp(), "taplanRenderCards", "card", error,
                             reason);
  if (entry == nullptr) return false;
  // The compiler cannot check this cast, so Render must match the module's function parameter for
  // parameter; change both together.
  return reinterpret_cast<Render>(entry)(&cards, &print, &bytes, &reason, fit);
}

bool renderLabelsThroughModule(const std::vector<CardContent>& tapes, const CardPrint& print, std::string& bytes,
                               std::string& reason) {
  using Render = bool (*)(const std::vector<CardContent>*, const CardPrint*, std::string*, std::string*);
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_CARD_MODULE, error);
  void* entry = stampedEntry(module, "taplanCardModuleStamp", cardModuleStamp(), "taplanRenderLabels", "card", error,
                             reason);
  if (entry == nullptr) return false;
  return reinterpret_cast<Render>(entry)(&tapes, &print, &bytes, &reason);
}
