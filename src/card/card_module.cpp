// card_module.cpp - the entry of the card module (taplan-card.so): the
// renderer behind one C name, for the program to load when a run asks for a
// card. Built from the same sources as the card library the tests use.
#include "card/card_renderer.h"

extern "C" __attribute__((visibility("default"))) bool taplanRenderCardPdf(const CardContent* content, CardSheet sheet,
                                                                           std::string* pdf, std::string* reason) {
  return renderCardPdf(*content, sheet, *pdf, *reason);
}
