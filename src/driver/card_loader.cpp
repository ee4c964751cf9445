#include "driver/card_loader.h"

#include "card/card_module_stamp.h"
#include "platform/loadable_module.h"

bool renderCardThroughModule(const CardContent& content, CardSheet sheet, std::string& pdf, std::string& reason,
                             CardFitReport* fit) {
  using Render = bool (*)(const CardContent*, CardSheet, std::string*, std::string*, CardFitReport*);
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_CARD_MODULE, error);
  void* entry = stampedEntry(module, "taplanCardModuleStamp", cardModuleStamp(), "taplanRenderCardPdf", "card", error, reason);
  if (entry == nullptr) return false;
  return reinterpret_cast<Render>(entry)(&content, sheet, &pdf, &reason, fit);
}

bool renderCardPagesThroughModule(const std::vector<CardContent>& pages, CardSheet sheet, std::string& pdf,
                                  std::string& reason, CardFitReport* fit) {
  using Render = bool (*)(const std::vector<CardContent>*, CardSheet, std::string*, std::string*, CardFitReport*);
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_CARD_MODULE, error);
  void* entry =
      stampedEntry(module, "taplanCardModuleStamp", cardModuleStamp(), "taplanRenderCardPagesPdf", "card", error, reason);
  if (entry == nullptr) return false;
  return reinterpret_cast<Render>(entry)(&pages, sheet, &pdf, &reason, fit);
}
