// card_loader.h - the insert card as the program draws it: through the card
// module, loaded on the first card, so a run without one never loads cairo,
// Pango or fontconfig.
#pragma once

#include <string>
#include <vector>

#include "card/card_content.h"
#include "card/card_renderer.h"

// As renderCards; also false, with the reason, when the module is missing.
bool renderCardsThroughModule(const std::vector<CardContent>& cards, const CardPrint& print, std::string& bytes,
                              std::string& reason, CardFitReport* fit = nullptr);

// As renderLabels, through the same module.
bool renderLabelsThroughModule(const std::vector<CardContent>& tapes, const CardPrint& print, std::string& bytes,
                               std::string& reason);
