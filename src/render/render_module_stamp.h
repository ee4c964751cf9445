// render_module_stamp.h - the render module's stamp: this build's, with the
// sizes of the values a render passes (see platform/module_stamp.h).
#pragma once

#include "platform/module_stamp.h"
#include "platform/folder_batch.h"
#include "render/master_request.h"
#include "render/render_request.h"

inline ModuleStamp renderModuleStamp() {
  return buildStamp({sizeof(RenderRequest), sizeof(SideSource), sizeof(TrackSource), sizeof(RenderControl),
                     sizeof(RenderProgress), sizeof(RenderResult), sizeof(SideReport), sizeof(TrackReport),
                     sizeof(TrackProblem), sizeof(SideLevels), sizeof(MasterRequest), sizeof(MasterTape), sizeof(MasterSide),
                     sizeof(MasterResult), sizeof(MasterTapeReport), sizeof(MasterTrackReport), sizeof(FolderBatch)});
}
