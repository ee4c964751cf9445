// side_renderer.h - the sides of a plan rendered as audio files to record
// from: lead-in, tracks and gaps, one stream per side, every track checked
// before anything is written. What the render module does.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "render/render_request.h"
#include "render/checked_tracks.h"

RenderResult renderSides(const RenderRequest& request, const RenderControl& control);

// --- The side's stream, which the master shares ---

// A render under way: the caller's hooks and how far it has come.
struct RenderJob {
  const RenderControl& control;
  RenderProgress progress;
  bool cancelled() const { return control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed); }
  void report() const {
    if (control.progress) control.progress(progress);
  }
};

// How a side ended, when it did not end written.
struct SideStop {
  RenderResult::Status status = RenderResult::Status::Written;
  std::string error;
  bool stopped() const { return status != RenderResult::Status::Written; }
};

// Where a side's audio goes as it is made: --render's one file, or the
// master's side file and its track files.
class SideSink {
 public:
  virtual ~SideSink() = default;
  // `frames` stereo frames at the side's rate.
  virtual bool write(const float* stereo, int64_t frames, std::string& reason) = 0;
  // Track `index`'s music begins with the next frame written (the lead-in
  // and the gaps before it have been written).
  virtual bool trackStarts(size_t index, std::string& reason) = 0;
};

// Where a track's music lies in its side's stream, in frames.
struct StreamedTrack {
  int64_t start = 0;
  int64_t frames = 0;
};

// The side as one stream at `rate` into `sink`: the lead-in, then each track
// (with `gains`, dB) and a gap between two; `placed` says where each track's
// music went. `path` names the file in a write's failure.
SideStop streamSide(const SideSource& side, const std::vector<CheckedTrack>& tracks, const std::vector<double>& gains,
                    int rate, RenderJob& job, SideSink& sink, const std::string& path,
                    std::vector<StreamedTrack>& placed);

// `frames` of silence into `sink`.
bool writeSilence(SideSink& sink, int64_t frames, std::string& reason);

// The side's sample rate: the one most of its tracks have, the higher on a tie.
int sideSampleRate(const std::vector<CheckedTrack>& tracks);
// 24 where a track has finer samples than 16 bits, else 16.
int sideBits(const std::vector<CheckedTrack>& tracks);

struct TrackLoudness {
  double lufs = 0;      // -infinity: silent
  double truePeak = 0;  // linear
};
// Each track's gain in dB bringing all to one loudness: the EBU R128 reference
// (-23 LUFS), or lower where a track's true peak would pass -1 dBFS there.
std::vector<double> normalGains(const std::vector<TrackLoudness>& tracks);
