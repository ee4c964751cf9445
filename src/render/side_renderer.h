// side_renderer.h - the sides of a plan rendered as audio files to record
// from: lead-in, tracks and gaps, one stream per side, every track checked
// before anything is written. What the render module does.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "render/render_request.h"
#include "render/checked_tracks.h"
#include "render/side_stream.h"

RenderResult renderSides(const RenderRequest& request, const RenderControl& control);

// --- What the master shares with the render (the stream itself: side_stream.h) ---

// A render under way: the caller's hooks and how far it has come.
struct RenderJob {
  const RenderControl& control;
  RenderProgress progress;
  bool cancelled() const { return control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed); }
  void report() const {
    if (control.progress) control.progress(progress);
  }
};

// A sink that tells the job how far the stream has come and asks it whether
// to stop; what the frames become is the deriving sink's.
class JobSideSink : public SideSink {
 public:
  explicit JobSideSink(RenderJob& job) : job_(job) {}
  bool beforeTrack(size_t t) override {
    job_.progress.track = static_cast<int>(t);
    return true;
  }
  void read(int64_t frames) override {
    job_.progress.doneFrames += frames;
    job_.report();
  }
  bool cancelled() const override { return job_.cancelled(); }

 protected:
  RenderJob& job_;
};

// How a side ended, when it did not end written.
struct SideStop {
  RenderResult::Status status = RenderResult::Status::Written;
  std::string error;
  bool stopped() const { return status != RenderResult::Status::Written; }
};

// How a stream of `side` ended, as a render says it: written (Done), stopped,
// a track that could not be read, or `path` that could not be written.
SideStop streamStop(const StreamedSide& streamed, const SideSource& side, const std::string& path);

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

// Each track's gain in dB as the render applies it, gains[side][track]: with
// request.normalize the tape's tracks measured to one loudness, else all 0.
// False, with the reason, when a track cannot be read or `cancel` is set.
bool tapeGainsOf(const RenderRequest& request, const std::vector<std::vector<CheckedTrack>>& checked,
                 const std::atomic<bool>* cancel, std::vector<std::vector<double>>& gains, std::string& error);
