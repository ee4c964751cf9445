// png_tools.h - reading a PNG back into grey pixels, with cairo, for the card's
// PNG form: its size in pixels and where its ink is.
#pragma once

#include <string>

#include "support/pdf_tools.h"

namespace test {

// The PNG's pixels as grey, 0 black to 255 white; an empty image when the
// bytes are no PNG.
GreyImage pngGrey(const std::string& png);

}  // namespace test
