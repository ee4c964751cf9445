// side_levels.h - where each side is loudest, for setting a deck's record
// level: the loudest 3-second short-term loudness (EBU R128) and the true
// peak, each with its place on the side's clock and in its track. One
// decoding pass per side, streamed as the render streams it; nothing written.
#pragma once

#include "render/render_request.h"

LevelsResult measureSideLevels(const RenderRequest& request, const RenderControl& control);
