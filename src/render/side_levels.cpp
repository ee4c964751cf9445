#include "render/side_levels.h"

#include <ebur128.h>

#include <cmath>
#include <limits>

#include "render/checked_tracks.h"
#include "render/side_renderer.h"
#include "render/side_stream.h"

namespace {

constexpr double kStepSeconds = 0.1;  // the short-term loudness is read this often
constexpr double kTieLu = 0.05;       // loudness this close to the loudest counts as as loud

// The side through the meter, a step at a time: the short-term loudness's
// loudest run of steps, and the step with the highest true peak.
class LevelSink final : public SideSink {
 public:
  LevelSink(ebur128_state* meter, int rate, size_t first, const std::atomic<bool>* cancel)
      : meter_(meter), step_(static_cast<int64_t>(std::llround(rate * kStepSeconds))), first_(first),
        cancel_(cancel) {}

  bool put(const float* stereo, int64_t frames, std::string& reason) override {
    while (frames > 0) {
      const int64_t n = std::min(frames, step_ - filled_);
      if (ebur128_add_frames_float(meter_, stereo, static_cast<size_t>(n)) != EBUR128_SUCCESS) {
        reason = "the loudness meter failed";
        return false;
      }
      for (unsigned channel = 0; channel < 2; ++channel) {
        double value = 0;
        if (ebur128_prev_true_peak(meter_, channel, &value) == EBUR128_SUCCESS && value > stepPeak_) stepPeak_ = value;
      }
      stereo += n * 2;
      frames -= n;
      filled_ += n;
      written_ += n;
      if (filled_ == step_) endStep();
    }
    return true;
  }

  // The gap before the track (the side's, or its own) has been put.
  bool trackStarts(size_t, std::string&) override {
    starts_.push_back(written_);
    return true;
  }

  bool cancelled() const override { return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed); }

  void endStep() {
    double lufs = -std::numeric_limits<double>::infinity();
    if (ebur128_loudness_shortterm(meter_, &lufs) != EBUR128_SUCCESS) lufs = -std::numeric_limits<double>::infinity();
    if (std::isfinite(lufs)) {
      if (!std::isfinite(loudest) || lufs > loudest + kTieLu) {
        loudest = lufs;
        runFirst_ = runLast_ = written_;
      } else if (lufs >= loudest - kTieLu && runLast_ == written_ - filled_) {
        runLast_ = written_;  // as loud, and right after the run
        loudest = std::max(loudest, lufs);
      }
    }
    if (stepPeak_ > peak) {
      peak = stepPeak_;
      peakFrame = written_ - filled_;
    }
    stepPeak_ = 0;
    filled_ = 0;
  }

  // The side's last, shorter step.
  void finish() {
    if (filled_ > 0) endStep();
  }

  // The loudest passage's middle: each step's loudness is of the 3 s before it.
  int64_t loudestFrame(int rate) const {
    const int64_t middle = (runFirst_ + runLast_) / 2 - static_cast<int64_t>(std::llround(1.5 * rate));
    return std::max<int64_t>(0, middle);
  }

  SidePlace placeOf(int64_t frame, const std::vector<int64_t>& lengths) const {
    SidePlace place;
    place.frame = frame;
    for (size_t t = 0; t < starts_.size() && t < lengths.size(); ++t) {
      if (frame >= starts_[t] && frame < starts_[t] + lengths[t]) {
        place.track = static_cast<int>(first_ + t);
        place.inTrack = frame - starts_[t];
      }
    }
    return place;
  }

  double loudest = -std::numeric_limits<double>::infinity();
  double peak = 0;
  int64_t peakFrame = 0;

 private:
  ebur128_state* meter_;
  int64_t step_;
  size_t first_;
  const std::atomic<bool>* cancel_;
  int64_t filled_ = 0, written_ = 0;
  double stepPeak_ = 0;
  int64_t runFirst_ = 0, runLast_ = 0;
  std::vector<int64_t> starts_;
};

struct MeterCloser {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

}  // namespace

LevelsResult measureSideLevels(const RenderRequest& request, const RenderControl& control) {
  LevelsResult result;
  result.status = RenderResult::Status::Refused;
  const auto checked = checkSources(request, result.problems);
  if (!result.problems.empty()) return result;
  for (size_t s = 0; s < checked.size(); ++s) {
    const SideSource& side = request.sides[s];
    const int rate = sideSampleRate(checked[s]);
    std::unique_ptr<ebur128_state, MeterCloser> meter(
        ebur128_init(2, static_cast<unsigned long>(rate), EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK));
    if (meter == nullptr) {
      result.status = RenderResult::Status::Failed;
      result.error = "the loudness meter could not be made";
      return result;
    }
    LevelSink sink(meter.get(), rate, 0, control.cancel);
    const StreamedSide streamed = streamSide(side, checked[s], {}, rate, 0, sink);
    if (streamed.step == StreamStep::Cancelled) {
      result.status = RenderResult::Status::Cancelled;
      return result;
    }
    if (streamed.step != StreamStep::Done) {
      result.status = RenderResult::Status::Failed;
      const TrackSource& track = side.tracks[streamed.track];
      result.error = "side " + side.name + ", track " + std::to_string(track.number) + ": " + streamed.reason;
      return result;
    }
    sink.finish();
    SideLevels levels;
    levels.name = side.name;
    levels.rate = rate;
    levels.loudestLufs = sink.loudest;
    levels.loudest = sink.placeOf(sink.loudestFrame(rate), streamed.trackFrames);
    levels.peakDb = sink.peak > 0 ? 20 * std::log10(sink.peak) : -std::numeric_limits<double>::infinity();
    levels.peak = sink.placeOf(sink.peakFrame, streamed.trackFrames);
    result.sides.push_back(levels);
  }
  result.status = RenderResult::Status::Written;
  return result;
}
