#include "render/side_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <numbers>
#include <thread>

#include "render/checked_tracks.h"
#include "render/side_renderer.h"
#include "render/side_stream.h"

namespace {

constexpr double kStepSeconds = 0.1;  // the short-term loudness is read this often
constexpr int kWindowSteps = 30;      // short-term: the 3 s before
constexpr double kTieLu = 0.05;       // loudness this close to the loudest counts as as loud

// --- The K-weighting of EBU R128 (ITU-R BS.1770), at any rate ---

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double s1 = 0, s2 = 0;
  double run(double x) {
    const double y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
  }
};

// The head's high shelf, then the high pass, from their analogue prototypes.
std::array<Biquad, 2> kWeighting(int rate) {
  std::array<Biquad, 2> stages;
  {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad& b = stages[0];
    b.b0 = (vh + vb * k / q + k * k) / a0;
    b.b1 = 2.0 * (k * k - vh) / a0;
    b.b2 = (vh - vb * k / q + k * k) / a0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad& b = stages[1];
    b.b0 = 1.0, b.b1 = -2.0, b.b2 = 1.0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / q + k * k) / a0;
  }
  return stages;
}

// --- The true peak: the side oversampled (4 times below 96 kHz, twice below
// 192 kHz) by a polyphase windowed-sinc interpolator of 49 taps ---

constexpr int kTaps = 49;
constexpr int kHistory = (kTaps - 1) / 2;  // input frames before the newest one an output reads (at twice)
constexpr int kChunk = 16;                 // frames whose outputs are worked out, or passed over, together

// The interpolator's sums in the widest vectors the processor has, chosen
// when the module loads: most of the meter's work on loud music.
#if defined(__x86_64__)
#define WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_VECTORS
#endif

struct Interpolator {
  struct Tap {
    float c;
    int back;  // frames before the output's newest input
  };
  int factor = 1;
  std::vector<std::vector<Tap>> phases;
  float gain = 1;  // the most any output can be over the largest input it reads

  explicit Interpolator(int rate) {
    factor = rate < 96000 ? 4 : rate < 192000 ? 2 : 1;
    phases.assign(static_cast<size_t>(factor), {});
    if (factor == 1) {
      phases[0].push_back({1.0f, 0});
      return;
    }
    for (int j = 0; j < kTaps; ++j) {
      const double m = j - (kTaps - 1) / 2.0;
      double c = std::abs(m) > 1e-6 ? std::sin(m * std::numbers::pi / factor) / (m * std::numbers::pi / factor) : 1.0;
      c *= 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (kTaps - 1)));  // Hann
      if (std::abs(c) > 1e-6) phases[static_cast<size_t>(j % factor)].push_back({static_cast<float>(c), j / factor});
    }
    double most = 0;
    for (const auto& phase : phases) {
      double sum = 0;
      for (const Tap& tap : phase) sum += std::abs(tap.c);
      most = std::max(most, sum);
    }
    gain = static_cast<float>(most * 1.0001);  // and a hair for the rounding of floats
  }

  // The largest output magnitude of the kChunk inputs from x[from] (fewer
  // counted: `count`), each reading the frames before it; x holds kChunk
  // frames from `from` whatever `count` is.
  WIDE_VECTORS float peak(const float* x, int from, int count) const {
    float most = 0;
    for (const auto& phase : phases) {
      std::array<float, kChunk> y{};
      for (const Tap& tap : phase) {
        const float* in = x + from - tap.back;
        for (int i = 0; i < kChunk; ++i) y[static_cast<size_t>(i)] += tap.c * in[i];
      }
      for (int i = 0; i < count; ++i) most = std::max(most, std::abs(y[static_cast<size_t>(i)]));
    }
    return most;
  }
};

// One step of the side, per channel: kHistory frames before it, its own,
// and kChunk spare (a chunk past its end is read whole, its outputs not counted).
struct MeterStep {
  std::array<std::vector<float>, 2> samples;
  int64_t filled = 0;
  int64_t end = 0;  // the side's frames up to its end
};

constexpr size_t kSteps = 8;  // steps between the stream and the meter's thread

}  // namespace

// The side a step at a time: each step's K-weighted energy (the short-term
// loudness the sum of the last 3 s of them), the loudest run of steps, and
// the step with the highest true peak. A chunk of a step whose inputs could
// not make an output above the highest peak found is passed over unworked.
// The stream fills the steps; a thread of the meter's own works them out, in
// order, beside it, so the meter takes little more than the decoding's time.
struct SideLevelMeter::State {
  int rate = 44100;
  int64_t step = 0;
  std::array<std::array<Biquad, 2>, 2> weighting{};  // per channel
  std::unique_ptr<Interpolator> interpolator;
  std::vector<double> energies;  // the last kWindowSteps steps', a ring
  size_t next = 0;
  double window = 0;  // their sum
  double loudest = -std::numeric_limits<double>::infinity();
  int64_t runFirst = 0, runLast = 0;
  double peak = 0;
  int64_t peakFrame = 0;

  // The stream's side.
  std::vector<int64_t> starts;
  int64_t written = 0;
  size_t filling = 0;  // the step being filled

  // Between the two: steps filled and not yet worked out, and steps free.
  std::vector<MeterStep> steps;
  std::deque<size_t> ready, free;
  bool working = false, quit = false;
  std::mutex lock;
  std::condition_variable changed;
  std::thread worker;

  ~State() { stop(); }

  void start() {
    worker = std::thread([this] {
      std::unique_lock<std::mutex> held(lock);
      for (;;) {
        changed.wait(held, [&] { return quit || !ready.empty(); });
        if (ready.empty()) return;
        const size_t s = ready.front();
        ready.pop_front();
        working = true;
        held.unlock();
        endStep(steps[s]);
        held.lock();
        working = false;
        free.push_back(s);
        changed.notify_all();
      }
    });
  }

  void stop() {
    if (!worker.joinable()) return;
    {
      const std::lock_guard<std::mutex> held(lock);
      quit = true;
    }
    changed.notify_all();
    worker.join();
  }

  // The step filled goes to the worker; the next starts with its last frames.
  void handOver() {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [&] { return !free.empty(); });
    const size_t to = free.front();
    free.pop_front();
    MeterStep& full = steps[filling];
    MeterStep& fresh = steps[to];
    for (size_t c = 0; c < 2; ++c) {
      std::copy_n(full.samples[c].begin() + full.filled, kHistory, fresh.samples[c].begin());
    }
    fresh.filled = 0;
    full.end = written;
    ready.push_back(filling);
    filling = to;
    changed.notify_all();
  }

  // Waits until every step handed over is worked out.
  void drain() {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [&] { return ready.empty() && !working; });
  }

  void endStep(const MeterStep& at) {
    const int64_t filled = at.filled;
    // Both channels in one loop: four filters' chains of work side by side.
    double left = 0, right = 0;
    {
      std::array<Biquad, 2> l = weighting[0], r = weighting[1];
      const float* xl = at.samples[0].data() + kHistory;
      const float* xr = at.samples[1].data() + kHistory;
      for (int64_t f = 0; f < filled; ++f) {
        const double yl = l[1].run(l[0].run(xl[f]));
        const double yr = r[1].run(r[0].run(xr[f]));
        left += yl * yl;
        right += yr * yr;
      }
      weighting = {l, r};
    }
    const double energy = left + right;
    window += energy - energies[next];
    energies[next] = energy;
    next = (next + 1) % energies.size();
    // Summing in a ring leaves crumbs: made afresh now and then.
    if (next == 0) {
      window = 0;
      for (const double e : energies) window += e;
    }
    const double mean = window / static_cast<double>(step * kWindowSteps);
    const double lufs = mean > 0 ? -0.691 + 10 * std::log10(mean) : -std::numeric_limits<double>::infinity();
    if (std::isfinite(lufs)) {
      if (!std::isfinite(loudest) || lufs > loudest + kTieLu) {
        loudest = lufs;
        runFirst = runLast = at.end;
      } else if (lufs >= loudest - kTieLu && runLast == at.end - filled) {
        runLast = at.end;  // as loud, and right after the run
        loudest = std::max(loudest, lufs);
      }
    }
    const double stepPeak = truePeak(at);
    if (stepPeak > peak) {
      peak = stepPeak;
      peakFrame = at.end - filled;
    }
  }

  double truePeak(const MeterStep& at) const {
    float most = 0;
    const float gain = interpolator->gain;
    const auto end = static_cast<int>(kHistory + at.filled);
    for (size_t c = 0; c < 2; ++c) {
      const float* x = at.samples[c].data();
      for (int from = kHistory; from < end; from += kChunk) {
        const int count = std::min(kChunk, end - from);
        float largest = 0;
        for (int n = from - kHistory; n < from + count; ++n) largest = std::max(largest, std::abs(x[n]));
        if (largest * gain <= std::max(most, static_cast<float>(peak))) continue;
        most = std::max(most, interpolator->peak(x, from, count));
      }
    }
    return most;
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

SideLevelMeter::SideLevelMeter() = default;
SideLevelMeter::~SideLevelMeter() = default;

bool SideLevelMeter::open(int rate, std::string& reason) {
  state_.reset();
  if (rate <= 0) {
    reason = "no sample rate to measure at";
    return false;
  }
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.rate = rate;
  s.step = std::max<int64_t>(1, std::llround(rate * kStepSeconds));
  s.weighting = {kWeighting(rate), kWeighting(rate)};
  s.interpolator = std::make_unique<Interpolator>(rate);
  s.energies.assign(kWindowSteps, 0.0);
  s.steps.resize(kSteps);
  for (size_t i = 0; i < kSteps; ++i) {
    for (std::vector<float>& x : s.steps[i].samples) x.assign(static_cast<size_t>(kHistory + s.step + kChunk), 0.0f);
    if (i > 0) s.free.push_back(i);
  }
  s.start();
  return true;
}

bool SideLevelMeter::add(const float* stereo, int64_t frames, std::string& reason) {
  if (state_ == nullptr) {
    reason = "the loudness meter is not open";
    return false;
  }
  State& s = *state_;
  while (frames > 0) {
    MeterStep& at = s.steps[s.filling];
    const int64_t n = std::min(frames, s.step - at.filled);
    float* left = at.samples[0].data() + kHistory + at.filled;
    float* right = at.samples[1].data() + kHistory + at.filled;
    for (int64_t f = 0; f < n; ++f) {
      left[f] = stereo[2 * f];
      right[f] = stereo[2 * f + 1];
    }
    stereo += n * 2;
    frames -= n;
    at.filled += n;
    s.written += n;
    if (at.filled == s.step) s.handOver();
  }
  return true;
}

void SideLevelMeter::trackStarts() {
  if (state_ != nullptr) state_->starts.push_back(state_->written);
}

SideLevels SideLevelMeter::levels(const std::string& name, const std::vector<int64_t>& trackFrames) {
  SideLevels levels;
  levels.name = name;
  if (state_ == nullptr) return levels;
  State& s = *state_;
  if (s.steps[s.filling].filled > 0) s.handOver();  // the side's last, shorter step
  s.drain();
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
