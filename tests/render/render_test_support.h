// render_test_support.h - requests made short for the render tests.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "render/render_request.h"

namespace test {

inline TrackSource track(const std::string& path, int number, double listed = 0,
                         std::optional<int64_t> start = std::nullopt, std::optional<int64_t> end = std::nullopt) {
  TrackSource t;
  t.path = path;
  t.number = number;
  t.title = "Track " + std::to_string(number);
  t.listedSeconds = listed;
  t.startFrame = start;
  t.endFrame = end;
  return t;
}

inline SideSource side(const std::string& name, std::vector<TrackSource> tracks, double leadIn = 0, double gap = 0) {
  return {name, std::move(tracks), leadIn, gap};
}

// The names in a folder, hidden ones (a temporary left behind) too.
inline std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace test
