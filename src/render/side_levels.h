// side_levels.h - where each side is loudest, for setting a deck's record
// level: the loudest 3-second short-term loudness (EBU R128) and the true
// peak, each with its place on the side's clock and in its track. The meter
// takes a side's stream as it goes by: the render's own when the side files
// are written beside it (one decoding pass), else a pass of its own; nothing
// written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/render_request.h"

// One side's frames, as they are streamed, into the meter.
class SideLevelMeter {
 public:
  SideLevelMeter();
  ~SideLevelMeter();
  SideLevelMeter(const SideLevelMeter&) = delete;
  SideLevelMeter& operator=(const SideLevelMeter&) = delete;

  // False, with the reason, when the meter cannot be made.
  bool open(int rate, std::string& reason);
  // `frames` stereo frames at the side's rate; false, with the reason, when the meter fails.
  bool add(const float* stereo, int64_t frames, std::string& reason);
  // The next frame added is a track's first (after the lead-in or its gap).
  void trackStarts();
  // The side's levels once all is added; `trackFrames[t]` each streamed track's length.
  SideLevels levels(const std::string& name, const std::vector<int64_t>& trackFrames);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Each side of the request through the meter, at the gains the render would
// give it (--normalize). Written: every side measured.
LevelsResult measureSideLevels(const RenderRequest& request, const RenderControl& control);
