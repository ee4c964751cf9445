#include "driver/render_loader.h"

#include "platform/loadable_module.h"
#include "render/render_module_stamp.h"

RenderResult renderSidesThroughModule(const RenderRequest& request, const RenderControl& control) {
  using Stamp = void (*)(RenderModuleStamp*);
  using Render = void (*)(const RenderRequest*, const RenderControl*, RenderResult*);
  RenderResult result;
  result.status = RenderResult::Status::Failed;
  std::string error;
  const LoadedModule module = loadModule(TAPLAN_RENDER_MODULE, error);
  void* stampSymbol = module.symbol("taplanRenderModuleStamp", error);
  void* renderSymbol = stampSymbol != nullptr ? module.symbol("taplanRenderSides", error) : nullptr;
  if (renderSymbol == nullptr) {
    result.error = "the render module could not be loaded: " + error;
    return result;
  }
  RenderModuleStamp theirs;
  reinterpret_cast<Stamp>(stampSymbol)(&theirs);
  const RenderModuleStamp ours = renderModuleStamp();
  if (!sameStamp(theirs, ours)) {
    theirs.version[sizeof theirs.version - 1] = '\0';
    result.error = "the render module " + module.path + " was built from taplan " + theirs.version +
                   (std::string(theirs.version) == ours.version ? " with another compiler" : "") +
                   ", not from this taplan " + ours.version;
    return result;
  }
  reinterpret_cast<Render>(renderSymbol)(&request, &control, &result);
  return result;
}
