#include "render/side_levels.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/checked_tracks.h"
#include "render/side_renderer.h"
#include "render/side_stream.h"

namespace {

constexpr double kStepSeconds = 0.1;  // the short-term loudness is read this often
constexpr double kTieLu = 0.05;       // loudness this close to the loudest counts as as loud

struct MeterCloser {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

}  // namespace

// The side through the meter, a step at a time: the short-term loudness's
// loudest run of steps, and the step with the highest true peak.
struct SideLevelMeter::State {
  std::unique_ptr<ebur128_state, MeterCloser> meter;
  int rate = 44100;
  int64_t step = 0;
  int64_t filled = 0, written = 0;
  double stepPeak = 0;
  double loudest = -std::numeric_limits<double>::infinity();
  int64_t runFirst = 0, runLast = 0;
  double peak = 0;
  int64_t peakFrame = 0;
  std::vector<int64_t> starts;

  void endStep() {
    double lufs = -std::numeric_limits<double>::infinity();
    if (ebur128_loudness_shortterm(meter.get(), &lufs) != EBUR128_SUCCESS) lufs = -std::numeric_limits<double>::infinity();
    if (std::isfinite(lufs)) {
      if (!std::isfinite(loudest) || lufs > loudest + kTieLu) {
        loudest = lufs;
        runFirst = runLast = written;
      } else if (lufs >= loudest - kTieLu && runLast == written - filled) {
        runLast = written;  // as loud, and right after the run
        loudest = std::max(loudest, lufs);
      }
    }
    if (stepPeak > peak) {
      peak = stepPeak;
      peakFrame = written - filled;
    }
    stepPeak = 0;
    filled = 0;
  }

  // The loudest passage's middle: each step's loudness is of the 3 s before it.
  int64_t loudestFrame() const {
    const int64_t middle = (runFirst + runLast) / 2 - static_cast<int64_t>(std::llround(1.5 * rate));
    return std::max<int64_t>(0, middle);
  }

  SidePlace placeOf(int64_t frame, const std::vector<int64_t>& lengths) const {
    SidePlace place;
    place.frame = frame;
    for (size_t t = 0; t < starts.size() && t < lengths.size(); ++t) {
      if (frame >= starts[t] && frame < starts[t] + lengths[t]) {
        place.track = static_cast<int>(t);
        place.inTrack = frame - starts[t];
      }
    }
    return place;
  }
};

SideLevelMeter::SideLevelMeter() : state_(std::make_unique<State>()) {}
SideLevelMeter::~SideLevelMeter() = default;

bool SideLevelMeter::open(int rate, std::string& reason) {
  State& s = *state_;
  s = State{};
  s.rate = std::max(rate, 1);
  s.step = std::max<int64_t>(1, std::llround(s.rate * kStepSeconds));
  s.meter.reset(ebur128_init(2, static_cast<unsigned long>(s.rate), EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK));
  if (s.meter == nullptr) reason = "the loudness meter could not be made";
  return s.meter != nullptr;
}

bool SideLevelMeter::add(const float* stereo, int64_t frames, std::string& reason) {
  State& s = *state_;
  while (frames > 0) {
    const int64_t n = std::min(frames, s.step - s.filled);
    if (ebur128_add_frames_float(s.meter.get(), stereo, static_cast<size_t>(n)) != EBUR128_SUCCESS) {
      reason = "the loudness meter failed";
      return false;
    }
    for (unsigned channel = 0; channel < 2; ++channel) {
      double value = 0;
      if (ebur128_prev_true_peak(s.meter.get(), channel, &value) == EBUR128_SUCCESS && value > s.stepPeak) {
        s.stepPeak = value;
      }
    }
    stereo += n * 2;
    frames -= n;
    s.filled += n;
    s.written += n;
    if (s.filled == s.step) s.endStep();
  }
  return true;
}

void SideLevelMeter::trackStarts() { state_->starts.push_back(state_->written); }

SideLevels SideLevelMeter::levels(const std::string& name, const std::vector<int64_t>& trackFrames) {
  State& s = *state_;
  if (s.filled > 0) s.endStep();  // the side's last, shorter step
  SideLevels levels;
  levels.name = name;
  levels.rate = s.rate;
  levels.loudestLufs = s.loudest;
  levels.loudest = s.placeOf(s.loudestFrame(), trackFrames);
  levels.peakDb = s.peak > 0 ? 20 * std::log10(s.peak) : -std::numeric_limits<double>::infinity();
  levels.peak = s.placeOf(s.peakFrame, trackFrames);
  return levels;
}

namespace {

// A side streamed into the meter alone, with the job's progress and cancel.
class LevelSink final : public JobSideSink {
 public:
  LevelSink(RenderJob& job, SideLevelMeter& meter) : JobSideSink(job), meter_(meter) {}
  bool put(const float* stereo, int64_t frames, std::string& reason) override {
    return meter_.add(stereo, frames, reason);
  }
  bool trackStarts(size_t, std::string&) override {
    meter_.trackStarts();
    return true;
  }

 private:
  SideLevelMeter& meter_;
};

}  // namespace

LevelsResult measureSideLevels(const RenderRequest& request, const RenderControl& control) {
  LevelsResult result;
  result.status = RenderResult::Status::Refused;
  const auto checked = checkSources(request, result.problems);
  if (!result.problems.empty()) return result;
  const auto stop = [&](const SideStop& why) {
    result.status = why.status;
    result.error = why.error;
    return result;
  };
  // The side as it will be recorded: at the render's gains.
  std::vector<std::vector<double>> gains;
  std::string error;
  if (!tapeGainsOf(request, checked, control.cancel, gains, error)) {
    const bool cancelled = control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed);
    return stop({cancelled ? RenderResult::Status::Cancelled : RenderResult::Status::Failed, error});
  }
  RenderJob job{control, {}};
  job.progress.measuring = true;
  for (const auto& side : checked) {
    for (const CheckedTrack& track : side) job.progress.totalFrames += track.end - track.first;
  }
  for (size_t s = 0; s < checked.size(); ++s) {
    const SideSource& side = request.sides[s];
    job.progress.side = static_cast<int>(s);
    SideLevelMeter meter;
    if (!meter.open(sideSampleRate(checked[s]), error)) return stop({RenderResult::Status::Failed, error});
    LevelSink sink(job, meter);
    const StreamedSide streamed = streamSide(side, checked[s], gains[s], sideSampleRate(checked[s]), 0, sink);
    if (streamed.step == StreamStep::PutFailed) return stop({RenderResult::Status::Failed, streamed.reason});
    if (const SideStop why = streamStop(streamed, side, ""); why.stopped()) return stop(why);
    result.sides.push_back(meter.levels(side.name, streamed.trackFrames));
  }
  result.status = RenderResult::Status::Written;
  return result;
}
