// card_module_stamp.h - the card module's stamp: this build's, with the sizes
// of the values a card passes (see platform/module_stamp.h).
#pragma once

#include <vector>

#include "card/card_content.h"
#include "card/card_renderer.h"
#include "platform/module_stamp.h"

inline ModuleStamp cardModuleStamp() {
  return buildStamp(
      {sizeof(CardContent), sizeof(std::vector<CardContent>), sizeof(CardFitReport), sizeof(CardPrint)});
}
