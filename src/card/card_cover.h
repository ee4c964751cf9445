// card_cover.h - the cover on the card's front panel: a JPEG or a PNG read
// into a cairo surface and drawn to fill a rectangle, centred and cropped,
// never stretched; and the wash that keeps the panel's texts readable over
// it. Knows the picture and the rectangle only, not which panel or layout.
#pragma once

#include <cairo.h>

#include <string>

#include "card/card_content.h"
#include "card/card_layout.h"

// Draws the cover over `area` (points) and gives its pixels an inch there.
// False, with `reason` a lower-case English phrase, when the bytes are no
// JPEG or PNG the card reads; nothing is drawn then.
bool drawCover(cairo_t* cr, const CardCover& cover, const CardRect& area, double& ppi, std::string& reason);

// A white wash over `area`, so the texts set there read over the picture.
void washForText(cairo_t* cr, const CardRect& area);
