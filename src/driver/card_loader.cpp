#include "driver/card_loader.h"

#include "platform/loadable_module.h"

bool renderCardThroughModule(const CardContent& content, CardSheet sheet, std::string& pdf, std::string& reason) {
  using Render = bool (*)(const CardContent*, CardSheet, std::string*, std::string*);
  std::string error;
  void* symbol = moduleSymbol("taplan-card.so", TAPLAN_MODULE_DIR, "taplanRenderCardPdf", error);
  if (symbol == nullptr) {
    reason = "the card module could not be loaded: " + error;
    return false;
  }
  return reinterpret_cast<Render>(symbol)(&content, sheet, &pdf, &reason);
}
