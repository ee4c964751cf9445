// card_module.cpp - the entry of the card module (taplan-card.so): its stamp,
// and the renderer of the cards behind a C name, for the program to load when
// a run asks for a card. Built from the same sources as the card library the
// tests use.
#include "card/card_module_stamp.h"
#include "card/card_renderer.h"

extern "C" __attribute__((visibility("default"))) void taplanCardModuleStamp(ModuleStamp* stamp) {
  *stamp = cardModuleStamp();
}

extern "C" __attribute__((visibility("default"))) bool taplanRenderCards(const std::vector<CardContent>* cards,
                                                                         const CardPrint* print, std::string* bytes,
                                                                         std::string* reason, CardFitReport* fit) {
  return renderCards(*cards, *print, *bytes, *reason, fit);
}
