// play_module_stamp.h - the play module's stamp: this build's, with the sizes
// of the values a session passes (see platform/module_stamp.h).
#pragma once

#include "platform/module_stamp.h"
#include "play/play_request.h"

inline ModuleStamp playModuleStamp() {
  return buildStamp({sizeof(PlayRequest), sizeof(SideSource), sizeof(TrackSource), sizeof(PlayControl),
                     sizeof(PlayPosition), sizeof(SidePlayed), sizeof(PlayOpened), sizeof(PlayEntries),
                     sizeof(TrackProblem)});
}
