// card_module.cpp - the entry of the card module (taplan-card.so): its stamp,
// and the renderers of one tape and of several behind C names, for the program to load when a run asks
// for a card. Built from the same sources as the card library the tests use.
#include "card/card_module_stamp.h"
#include "card/card_renderer.h"

extern "C" __attribute__((visibility("default"))) void taplanCardModuleStamp(ModuleStamp* stamp) {
  *stamp = cardModuleStamp();
}

extern "C" __attribute__((visibility("default"))) bool taplanRenderCardPdf(const CardContent* content, CardSheet sheet,
                                                                           std::string* pdf, std::string* reason,
                                                                           CardFitReport* fit) {
  return renderCardPdf(*content, sheet, *pdf, *reason, fit);
}

extern "C" __attribute__((visibility("default"))) bool taplanRenderCardPagesPdf(const std::vector<CardContent>* pages,
                                                                                CardSheet sheet, std::string* pdf,
                                                                                std::string* reason,
                                                                                CardFitReport* fit) {
  return renderCardPagesPdf(*pages, sheet, *pdf, *reason, fit);
}
