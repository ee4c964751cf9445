// play_loader.h - the deck player reached through the play module, loaded on
// the first --play, so a run without it never loads ALSA.
#pragma once

#include "play/play_request.h"

// The module's entries; false, with the reason in `error`, when the module is
// missing or from another build.
bool loadPlayEntries(PlayEntries& entries, std::string& error);
