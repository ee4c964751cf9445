/*
 * Plays checked tracks through a SoundDevice and derives the playing position from the frames
 * written less those still queued. DeckPlayer::open() fills the checked tracks and gains that
 * playSide() and playTone() rely on, and leaves the device closed. Each of those then opens it in
 * the format it needs and closes it before returning. In playSide(), streamSide() drives a
 * DeckSink, which converts and writes the samples and updates the PlayPosition inside the result
 * being built.
 */
#include "play/deck_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "tracklist/line_up_tone.h"
#include "render/side_renderer.h"
#include "render/side_stream.h"
#include "render/sound_file.h"

namespace {

// A null flag means the caller offers no way to stop. Relaxed order is enough because no other
// data is published through the flag.
bool stopAsked(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The side's blocks to the device, a period at a time, so the position the
// caller is told stays within a few hundredths of a second of what was heard.
class DeckSink final : public SideSink {
 public:
  DeckSink(SoundDevice& device, const PlayControl& control, PlayPosition& at, std::vector<int64_t> starts,
           int first, int bits)
      : device_(device), control_(control), at_(at), starts_(std::move(starts)), first_(first), bits_(bits),
        base_(at.played) {}

  bool put(const float* stereo, int64_t frames, std::string& reason) override {
    // A stop request is noticed between chunks, so it waits for one write at most. With a period
    // of 300, 1000 frames go out as 300, 300, 300 and 100.
    const int64_t chunk = std::max<int64_t>(256, device_.period());
    steps_.resize(static_cast<size_t>(chunk) * 2);
    for (int64_t done = 0; done < frames; done += chunk) {
      if (stopAsked(control_.cancel)) {
        reason = "stopped";
        return false;
      }
      const int64_t n = std::min(chunk, frames - done);
      toSampleSteps(stereo + done * 2, static_cast<size_t>(n) * 2, bits_, steps_.data());
      if (!device_.write(steps_.data(), n, reason)) return false;
      written_ += n;
      tell();
    }
    return true;
  }

  // The track playback began with is not asked about, since the caller chose it. A pause first
  // lets the queued sound finish, so paused() is called in silence; its answer decides whether the
  // side goes on.
  bool beforeTrack(size_t t) override {
    if (static_cast<int>(t) == first_ || !control_.atTrack) return true;
    switch (control_.atTrack(static_cast<int>(t))) {
      case AtTrack::Go: return true;
      case AtTrack::Stop: return false;
      case AtTrack::Pause: break;
    }
    playOut();
    if (stopAsked(control_.cancel)) return false;
    std::string reason;
    device_.drain(reason);
    return !control_.paused || control_.paused(static_cast<int>(t));
  }

  bool cancelled() const override { return stopAsked(control_.cancel); }

  // Waits while the device plays what it holds, telling the position.
  void playOut() {
    // The three-second limit keeps a device whose delay never reaches zero from hanging the
    // player.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!stopAsked(control_.cancel) && device_.delay() > 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      tell();
    }
    tell();
  }

  void tell() {
    // With base_ 480000, 4096 frames written and 1024 still queued, the position is 483072. The
    // clamp keeps it from falling before the starting point when the reported delay exceeds what
    // was written.
    at_.played = base_ + std::max<int64_t>(0, written_ - device_.delay());
    size_t t = static_cast<size_t>(first_);
    while (t + 1 < starts_.size() - 1 && starts_[t + 1] <= at_.played) ++t;
    at_.track = static_cast<int>(t);
    at_.trackStart = starts_[t];
    // Runs to the next track's start, so it includes the gap between them. An empty side has only
    // its end in starts_, which gives 0.
    at_.trackLength = t + 1 < starts_.size() ? starts_[t + 1] - starts_[t] : 0;
    if (control_.progress) control_.progress(at_);
  }

 private:
  SoundDevice& device_;
  const PlayControl& control_;
  PlayPosition& at_;
  std::vector<int64_t> starts_;  // each track's start, then the side's end
  int first_;
  int bits_;
  // Side position where this playback began, taken from at.played at construction; playSide() must
  // set that first.
  int64_t base_;
  int64_t written_ = 0;
  std::vector<int32_t> steps_;
};

}  // namespace

std::unique_ptr<DeckPlayer> DeckPlayer::open(const PlayRequest& request, PlayOpened& opened) {
  RenderRequest render;
  render.sides = request.sides;
  render.sourceFolder = request.sourceFolder;
  auto player = std::make_unique<DeckPlayer>();
  player->request_ = request;
  render.normalize = request.normalize;
  player->checked_ = checkSources(render, opened.problems);
  if (!opened.problems.empty()) return nullptr;
  // Measured before anything plays: with --normalize every track is read once first.
  if (!tapeGainsOf(render, player->checked_, nullptr, player->gains_, opened.error)) return nullptr;
  const auto& first = player->checked_.empty() ? std::vector<CheckedTrack>{} : player->checked_.front();
  // A trial opening in the first side's format, so a device that can't be used is reported before
  // playback. It is closed again because playSide() opens it at each side's own rate.
  if (!player->device_.open(request.device, sideSampleRate(first), sideBits(first), opened.error)) return nullptr;
  player->device_.close();
  return player;
}

std::vector<int64_t> DeckPlayer::trackStarts(int side, int64_t& sideLength) const {
  const auto s = static_cast<size_t>(side);
  const std::vector<CheckedTrack>& tracks = checked_[s];
  const SideSource& source = request_.sides[s];
  const int rate = sideSampleRate(tracks);
  std::vector<int64_t> starts;
  int64_t at = silenceFrames(source.leadInSeconds, rate);
  for (size_t t = 0; t < tracks.size(); ++t) {
    at += gapFramesBefore(source, t, rate);
    starts.push_back(at);
    const CheckedTrack& track = tracks[t];
    // Converts the track's length to the side's rate: 441000 frames at 44100 Hz take 480000 on a
    // 48000 Hz side. The lower bound of 1 avoids dividing by zero.
    at += static_cast<int64_t>(std::llround(static_cast<double>(track.end - track.first) * rate /
                                            std::max(track.info.sampleRate, 1)));
  }
  // --fade-end: the side stops at its end.
  if (source.endSeconds > 0) at = std::min(at, silenceFrames(source.endSeconds, rate));
  starts.push_back(at);
  sideLength = at;
  return starts;
}

SidePlayed DeckPlayer::playSide(int side, int first, const PlayControl& control) {
  SidePlayed played;
  const auto s = static_cast<size_t>(side);
  // Track 0 is accepted even on a side with no tracks.
  if (side < 0 || s >= checked_.size() || first < 0 ||
      (static_cast<size_t>(first) >= checked_[s].size() && first != 0)) {
    played.error = "no such side or track";
    return played;
  }
  const std::vector<CheckedTrack>& tracks = checked_[s];
  const int rate = sideSampleRate(tracks), bits = sideBits(tracks);
  PlayPosition& at = played.at;
  at.side = side;
  at.rate = rate;
  std::vector<int64_t> starts = trackStarts(side, at.sideLength);
  // Starting at track 0 includes the lead-in, so the clock begins at 0; a later track begins at
  // its own start.
  at.played = first == 0 ? 0 : starts[static_cast<size_t>(first)];
  if (!device_.open(request_.device, rate, bits, played.error)) return played;
  DeckSink sink(device_, control, at, starts, first, bits);
  sink.tell();
  const StreamedSide streamed = streamSide(request_.sides[s], tracks, gains_[s], rate, static_cast<size_t>(first), sink);
  played.underruns = device_.underruns();
  // Tested before other failures, because put() also returns false on a stop request and that must
  // not be reported as a device error.
  if (stopAsked(control.cancel) || streamed.step == StreamStep::Cancelled) {
    // The position depends on the device's delay, so it is told before drop() discards the queue.
    sink.tell();
    device_.drop();
    device_.close();
    played.status = SidePlayed::Status::Stopped;
    return played;
  }
  if (streamed.step != StreamStep::Done) {
    sink.tell();
    device_.drop();
    device_.close();
    const TrackSource& track = request_.sides[s].tracks[streamed.track];
    played.error = streamed.step == StreamStep::PutFailed
                       ? "the sound device failed: " + streamed.reason
                       : "track " + std::to_string(track.number) + " \"" + track.title + "\": " + streamed.reason;
    return played;
  }
  sink.playOut();
  std::string reason;
  if (!device_.drain(reason)) {
    played.error = "the sound device failed: " + reason;
    device_.close();
    return played;
  }
  device_.close();
  played.underruns = device_.underruns();
  played.status = SidePlayed::Status::Played;
  return played;
}

std::string DeckPlayer::playTone(double hertz, double dbfs, const std::atomic<bool>& cancel) {
  const LineUpTone tone{hertz, dbfs};
  const auto& first = checked_.empty() ? std::vector<CheckedTrack>{} : checked_.front();
  const int rate = sideSampleRate(first), bits = sideBits(first);
  std::string reason;
  if (!device_.open(request_.device, rate, bits, reason)) return reason;
  const int64_t chunk = std::max<int64_t>(256, device_.period());
  std::vector<int32_t> steps(static_cast<size_t>(chunk) * 2);
  std::vector<float> samples(steps.size());
  // The running frame offset goes to toneSamples(), so each chunk continues the sine where the
  // last one ended.
  for (int64_t at = 0; !cancel.load(std::memory_order_relaxed); at += chunk) {
    toneSamples(tone, rate, at, chunk, samples.data());
    toSampleSteps(samples.data(), samples.size(), bits, steps.data());
    if (!device_.write(steps.data(), chunk, reason)) {
      device_.close();
      return "the sound device failed: " + reason;
    }
  }
  device_.drop();
  device_.close();
  return {};
}
