#include "render/checked_tracks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "tracklist/time_text.h"

namespace {

constexpr int64_t kLastCdFrame = int64_t{75} * 3600 * 24 * 366;

// "4:10.30": a cue sheet's own form, minutes, seconds and frames.
std::string cueText(int64_t cdFrame) {
  char frames[4];
  std::snprintf(frames, sizeof frames, "%02d", static_cast<int>(cdFrame % 75));
  return clockText(cdFrame / 75) + "." + frames;
}

// Why the track cannot be rendered, or "".
std::string check(const TrackSource& source, const std::string& path, CheckedTrack& track) {
  if (!source.problem.empty()) return source.problem;
  if (source.path.empty()) return "no audio source";
  if (source.path.find_first_of("\r\n") != std::string::npos) return "its file name holds a line break";
  // A %00 of the source line: the system would take the name only up to it.
  if (source.path.find('\0') != std::string::npos) return "its file name holds a NUL byte";
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return "missing";
  if (error) return "cannot be read: " + error.message();
  if (status.type() != std::filesystem::file_type::regular) return "not a file";
  // libsndfile says "format not recognised" for a file it may not open, too.
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
  } else {
    return std::string("cannot be read: ") + std::strerror(errno);
  }
  SoundReader reader;
  std::string reason;
  if (!reader.open(path, reason)) return "not audio that can be read (" + reason + ")";
  track.info = reader.info();
  const SoundInfo& info = track.info;
  if (info.frames <= 0 || info.channels <= 0 || info.sampleRate <= 0) return "holds no audio";
  // A point past any file's end (a year of audio) is outside it, and keeps
  // the arithmetic below far from overflowing.
  const auto beyond = [](const std::optional<int64_t>& point) {
    return point && (*point < 0 || *point > kLastCdFrame);
  };
  if (beyond(source.startFrame) || beyond(source.endFrame)) return "outside its file (an index point past any end)";
  track.first = source.startFrame ? frameAt(*source.startFrame, info.sampleRate) : 0;
  track.end = source.endFrame ? frameAt(*source.endFrame, info.sampleRate) : info.frames;
  const std::string span = (source.startFrame ? cueText(*source.startFrame) : "0:00.00") + " to " +
                           (source.endFrame ? cueText(*source.endFrame) : "the end");
  if (track.first < 0 || track.first >= info.frames || track.end > info.frames) {
    return "outside its file (" + span + ", the file ends at " + cueText(info.frames * 75 / info.sampleRate) + ")";
  }
  if (track.end <= track.first) return "holds no audio (" + span + ")";
  return {};
}

}  // namespace

std::string sourcePath(const TrackSource& source, const std::string& sourceFolder) {
  if (source.path.empty() || source.path.front() == '/' || sourceFolder.empty()) return source.path;
  return sourceFolder + (sourceFolder.back() == '/' ? "" : "/") + source.path;
}

int64_t frameAt(int64_t cdFrame, int sampleRate) { return cdFrame * sampleRate / 75; }

std::vector<std::vector<CheckedTrack>> checkSources(const RenderRequest& request, std::vector<TrackProblem>& problems) {
  std::vector<std::vector<CheckedTrack>> checked(request.sides.size());
  for (size_t s = 0; s < request.sides.size(); ++s) {
    for (const TrackSource& source : request.sides[s].tracks) {
      CheckedTrack track;
      track.path = sourcePath(source, request.sourceFolder);
      const std::string reason = check(source, track.path, track);
      if (!reason.empty()) {
        problems.push_back({static_cast<int>(s), source.number, source.title, source.path, reason});
        track = CheckedTrack{};
      }
      checked[s].push_back(std::move(track));
    }
  }
  return checked;
}
