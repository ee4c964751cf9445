// card_loader.h - the insert card as the program draws it: through the card
// module, loaded on the first card, so a run without one never loads cairo,
// Pango or fontconfig.
#pragma once

#include <string>
#include <vector>

#include "card/card_content.h"
#include "card/card_renderer.h"

// As renderCardPdf; also false, with the reason, when the module is missing.
bool renderCardThroughModule(const CardContent& content, CardSheet sheet, std::string& pdf, std::string& reason,
                             CardFitReport* fit = nullptr);

// As renderCardPagesPdf: the cards of several tapes, one page each.
bool renderCardPagesThroughModule(const std::vector<CardContent>& pages, CardSheet sheet, std::string& pdf,
                                  std::string& reason, CardFitReport* fit = nullptr);
