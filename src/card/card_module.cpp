// card_module.cpp - the entry of the card module (taplan-card.so): its stamp,
// and the renderers of the cards and the shell labels behind C names, for the program to load when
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

extern "C" __attribute__((visibility("default"))) bool taplanRenderLabels(const std::vector<CardContent>* tapes,
                                                                          const CardPrint* print, std::string* bytes,
                                                                          std::string* reason) {
  return renderLabels(*tapes, *print, *bytes, *reason);
}
