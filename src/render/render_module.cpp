// render_module.cpp - the entry of the render module (taplan-render.so): its
// stamp, and the renderer behind one C name, for the program to load when a
// run renders its sides. Built from the same sources as the library the tests use.
#include "render/render_module_stamp.h"
#include "render/side_levels.h"
#include "render/master_writer.h"
#include "render/side_renderer.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) void taplanRenderModuleStamp(ModuleStamp* stamp) {
  *stamp = renderModuleStamp();
}

extern "C" __attribute__((visibility("default"))) void taplanRenderSides(const RenderRequest* request,
                                                                         const RenderControl* control,
                                                                         RenderResult* result) {
  // No exception leaves the module: the program may not expect one from a C name.
  try {
    *result = renderSides(*request, *control);
  } catch (const std::exception& error) {
    *result = RenderResult{};
    result->error = error.what();
  }
}

extern "C" __attribute__((visibility("default"))) void taplanMeasureLevels(const RenderRequest* request,
                                                                           const RenderControl* control,
                                                                           LevelsResult* result) {
  try {
    *result = measureSideLevels(*request, *control);
  } catch (const std::exception& error) {
    *result = LevelsResult{};
    result->error = error.what();
  }
}

extern "C" __attribute__((visibility("default"))) void taplanWriteMaster(const MasterRequest* request,
                                                                        const RenderControl* control,
                                                                        FolderBatch* folder, MasterResult* result) {
  try {
    *result = writeMaster(*request, *control, *folder);
  } catch (const std::exception& error) {
    *result = MasterResult{};
    result->error = error.what();
  }
}
