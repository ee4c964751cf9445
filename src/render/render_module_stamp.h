// render_module_stamp.h - what the program and the render module compare
// before any C++ object crosses between them: the version they were built
// from, the C++ ABI, and the sizes of the values that cross. Plain values only,
// so the comparison itself is safe whatever the module was built from.
#pragma once

#include <cstring>

#include "build_info.h"
#include "render/render_request.h"

struct RenderModuleStamp {
  char version[32] = {};
  long gxxAbi = 0;
  long cxx11Abi = 0;
  unsigned long requestSize = 0, controlSize = 0, resultSize = 0;
};

inline RenderModuleStamp renderModuleStamp() {
  RenderModuleStamp stamp;
  std::strncpy(stamp.version, TAPLAN_VERSION, sizeof stamp.version - 1);
#ifdef __GXX_ABI_VERSION
  stamp.gxxAbi = __GXX_ABI_VERSION;
#endif
#ifdef _GLIBCXX_USE_CXX11_ABI
  stamp.cxx11Abi = _GLIBCXX_USE_CXX11_ABI;
#endif
  stamp.requestSize = sizeof(RenderRequest) + sizeof(SideSource) + sizeof(TrackSource);
  stamp.controlSize = sizeof(RenderControl) + sizeof(RenderProgress);
  stamp.resultSize = sizeof(RenderResult) + sizeof(SideReport) + sizeof(TrackReport) + sizeof(TrackProblem);
  return stamp;
}

inline bool sameStamp(const RenderModuleStamp& a, const RenderModuleStamp& b) {
  return std::strncmp(a.version, b.version, sizeof a.version) == 0 && a.gxxAbi == b.gxxAbi &&
         a.cxx11Abi == b.cxx11Abi && a.requestSize == b.requestSize && a.controlSize == b.controlSize &&
         a.resultSize == b.resultSize;
}
