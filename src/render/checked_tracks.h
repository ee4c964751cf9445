// checked_tracks.h - every track of a render job opened and checked before
// anything is written: its file found and read as audio, a cue sheet's track
// placed inside its file. Collects every problem rather than stopping at one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/render_request.h"
#include "render/sound_file.h"

struct CheckedTrack {
  std::string path;  // as opened: relative paths put under the source folder
  SoundInfo info;
  int64_t first = 0, end = 0;  // the frames of the file the track plays, [first, end)
  double seconds() const { return static_cast<double>(end - first) / info.sampleRate; }
};

// The file `source.path` names, relative paths taken from `sourceFolder`.
std::string sourcePath(const TrackSource& source, const std::string& sourceFolder);

// The frame of a file at `sampleRate` where a cue index point (CD frames) falls;
// exact where the rate is a multiple of 75, rounded down elsewhere.
int64_t frameAt(int64_t cdFrame, int sampleRate);

// One CheckedTrack per track of each side, in order; a problem for each that
// cannot be rendered (those tracks' entries are left empty).
std::vector<std::vector<CheckedTrack>> checkSources(const RenderRequest& request, std::vector<TrackProblem>& problems);
