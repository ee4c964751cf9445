// render_loader.h - the sides rendered as audio through the render module,
// loaded on the first render, so a run without --render never loads
// libsndfile, libsoxr or libebur128.
#pragma once

#include "platform/folder_batch.h"
#include "render/master_request.h"
#include "render/render_request.h"

// As the module's renderSides; when the module is missing or from another
// build, Status::Failed with the reason in `error`, and nothing written.
RenderResult renderSidesThroughModule(const RenderRequest& request, const RenderControl& control);

// As the module's measureSideLevels (--levels); Status::Failed with the
// reason when the module cannot be had.
LevelsResult measureLevelsThroughModule(const RenderRequest& request, const RenderControl& control);

// As the module's writeMaster, into `folder` (opened, not committed); when the
// module is missing or from another build, Status::Failed with the reason.
MasterResult writeMasterThroughModule(const MasterRequest& request, const RenderControl& control, FolderBatch& folder);
