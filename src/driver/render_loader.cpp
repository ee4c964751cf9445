/*
 * Runs three render tasks in a module that is loaded at run time. Each function loads the module,
 * asks stampedEntry for one symbol under the expected stamp, casts the address to a signature
 * spelled out locally, and has the module fill a result owned by the caller. When no symbol comes
 * back, the result returns early and the module's function is not called.
 */
#include "driver/render_loader.h"

#include "platform/loadable_module.h"
#include "render/render_module_stamp.h"

RenderResult renderSidesThroughModule(const RenderRequest& request, const RenderControl& control) {
  using Render = void (*)(const RenderRequest*, const RenderControl*, RenderResult*);
  RenderResult result;
  // Set before loading, so the early return already reports a failure.
  result.status = RenderResult::Status::Failed;
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_RENDER_MODULE, error);
  void* renderSymbol = stampedEntry(module, "taplanRenderModuleStamp", renderModuleStamp(), "taplanRenderSides",
                                    "render", error, result.error);
  if (renderSymbol == nullptr) return result;
  // The compiler cannot check this cast: parameter order and types must match the exported
  // function exactly, or the call is undefined behaviour.
  reinterpret_cast<Render>(renderSymbol)(&request, &control, &result);
  return result;
}

LevelsResult measureLevelsThroughModule(const RenderRequest& request, const RenderControl& control) {
  using Measure = void (*)(const RenderRequest*, const RenderControl*, LevelsResult*);
  LevelsResult result;
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_RENDER_MODULE, error);
  void* symbol = stampedEntry(module, "taplanRenderModuleStamp", renderModuleStamp(), "taplanMeasureLevels",
                              "render", error, result.error);
  // The status stays as LevelsResult constructs it; measurePlanLevels takes success from Written
  // alone.
  if (symbol == nullptr) return result;
  reinterpret_cast<Measure>(symbol)(&request, &control, &result);
  return result;
}

MasterResult writeMasterThroughModule(const MasterRequest& request, const RenderControl& control,
                                      FolderBatch& folder) {
  using Write = void (*)(const MasterRequest*, const RenderControl*, FolderBatch*, MasterResult*);
  MasterResult result;
  result.status = RenderResult::Status::Failed;
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_RENDER_MODULE, error);
  void* symbol = stampedEntry(module, "taplanRenderModuleStamp", renderModuleStamp(), "taplanWriteMaster", "render",
                              error, result.error);
  if (symbol == nullptr) return result;
  reinterpret_cast<Write>(symbol)(&request, &control, &folder, &result);
  return result;
}
