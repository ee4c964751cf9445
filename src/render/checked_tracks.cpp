#include "render/checked_tracks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/message_catalogue.h"
#include "render/render_messages.h"
#include "tracklist/time_text.h"

namespace {

constexpr int64_t kLastCdFrame = int64_t{75} * 3600 * 24 * 366;

// "4:10.30": a cue sheet's own form, minutes, seconds and frames.
std::string cueText(int64_t cdFrame) {
  char frames[4];
  std::snprintf(frames, sizeof frames, "%02d", static_cast<int>(cdFrame % 75));
  return clockText(cdFrame / 75) + "." + frames;
}

// Why a track cannot be rendered: an English text of the notes' catalogue
// whose "%s" are `details` in order; an empty form, none.
struct Reason {
  std::string form;
  std::vector<std::string> details;
};

// Why the track cannot be rendered, or an empty form.
Reason check(const TrackSource& source, const std::string& path, CheckedTrack& track) {
  if (!source.problem.empty()) return {"", {source.problem}};
  if (source.path.empty()) return {N_("no audio source"), {}};
  if (source.path.find_first_of("\r\n") != std::string::npos) return {N_("its file name holds a line break"), {}};
  // A %00 of the source line: the system would take the name only up to it.
  if (source.path.find('\0') != std::string::npos) return {N_("its file name holds a NUL byte"), {}};
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return {N_("missing"), {}};
  if (error) return {N_("cannot be read: %s"), {error.message()}};
  if (status.type() != std::filesystem::file_type::regular) return {N_("not a file"), {}};
  // libsndfile says "format not recognised" for a file it may not open, too.
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
  } else {
    return {N_("cannot be read: %s"), {std::strerror(errno)}};
  }
  SoundReader reader;
  std::string reason;
  if (!reader.open(path, reason)) return {N_("not audio that can be read (%s)"), {reason}};
  track.info = reader.info();
  const SoundInfo& info = track.info;
  if (info.frames <= 0 || info.channels <= 0 || info.sampleRate <= 0) return {N_("holds no audio"), {}};
  // A point past any file's end (a year of audio) is outside it, and keeps
  // the arithmetic below far from overflowing.
  const auto beyond = [](const std::optional<int64_t>& point) {
    return point && (*point < 0 || *point > kLastCdFrame);
  };
  if (beyond(source.startFrame) || beyond(source.endFrame)) {
    return {N_("outside its file (an index point past any end)"), {}};
  }
  track.first = source.startFrame ? frameAt(*source.startFrame, info.sampleRate) : 0;
  track.end = source.endFrame ? frameAt(*source.endFrame, info.sampleRate) : info.frames;
  const std::string start = source.startFrame ? cueText(*source.startFrame) : "0:00.00";
  if (track.first < 0 || track.first >= info.frames || track.end > info.frames) {
    const std::string fileEnd = cueText(info.frames * 75 / info.sampleRate);
    if (!source.endFrame) return {N_("outside its file (%s to the end, the file ends at %s)"), {start, fileEnd}};
    return {N_("outside its file (%s to %s, the file ends at %s)"), {start, cueText(*source.endFrame), fileEnd}};
  }
  if (track.end <= track.first) {
    if (!source.endFrame) return {N_("holds no audio (%s to the end)"), {start}};
    return {N_("holds no audio (%s to %s)"), {start, cueText(*source.endFrame)}};
  }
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
      Reason reason = check(source, track.path, track);
      if (!reason.form.empty() || !reason.details.empty()) {
        const std::string english = reason.form.empty() ? reason.details.front() : withDetails(reason.form, reason.details);
        if (reason.form.empty()) reason.details.clear();
        problems.push_back({static_cast<int>(s), source.number, source.title, source.path, english, reason.form,
                            std::move(reason.details)});
        track = CheckedTrack{};
      }
      checked[s].push_back(std::move(track));
    }
  }
  return checked;
}
