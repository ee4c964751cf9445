#include "render/side_stream.h"

#include <algorithm>
#include <cmath>

#include "render/resampler.h"
#include "render/sound_file.h"

namespace {

constexpr int64_t kBlock = 16384;  // frames read at a time: a few hundred KB in all

// Mono on both sides; more channels folded onto two, the even-numbered ones to
// the left and the odd to the right, each averaged, so nothing clips.
void toStereo(const float* in, int channels, int64_t frames, float* out) {
  const auto n = static_cast<size_t>(frames);
  if (channels == 2) {
    std::copy(in, in + n * 2, out);
  } else if (channels == 1) {
    for (size_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = in[i];
  } else {
    const auto c = static_cast<size_t>(channels);
    const float left = 1.0f / static_cast<float>((c + 1) / 2), right = 1.0f / static_cast<float>(c / 2);
    for (size_t i = 0; i < n; ++i) {
      float l = 0, r = 0;
      for (size_t k = 0; k < c; ++k) (k % 2 == 0 ? l : r) += in[i * c + k];
      out[2 * i] = l * left;
      out[2 * i + 1] = r * right;
    }
  }
}

// Where the side's end cuts it, in frames of the stream: the fade starts at
// `from` and the stream stops at `end`; none when `end` is negative.
struct SideCut {
  int64_t from = 0, end = -1;
  bool cuts() const { return end >= 0; }
};

// The track onto the side at `rate`, with `gainDb`, its first frame at `at` in
// the stream; `written` counts its frames, `cut` says the side's end came in it.
StreamStep streamTrack(const CheckedTrack& track, int rate, double gainDb, const SideCut& sideCut, int64_t at,
                       SideSink& sink, int64_t& written, bool& cut, std::string& reason) {
  Resampler resampler;
  const bool resampling = track.info.sampleRate != rate;
  if (resampling && !resampler.open(track.info.sampleRate, rate, reason)) return StreamStep::Failed;
  const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  std::vector<float> resampled;
  bool putFailed = false;
  const auto put = [&](float* stereo, int64_t frames) {
    if (gainDb != 0) {
      for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) stereo[i] *= gain;
    }
    if (sideCut.cuts()) {
      const int64_t here = at + written;
      if (here + frames >= sideCut.end) {
        frames = std::max<int64_t>(0, sideCut.end - here);
        cut = true;
      }
      // Linear to silence: the frame at p has (end - p) / length of its level,
      // so the last one kept has one step of it and the end is silence.
      const auto length = static_cast<double>(sideCut.end - sideCut.from);
      for (int64_t f = std::max<int64_t>(0, sideCut.from - here); f < frames; ++f) {
        const auto level = static_cast<float>(static_cast<double>(sideCut.end - (here + f)) / length);
        stereo[2 * f] *= level;
        stereo[2 * f + 1] *= level;
      }
    }
    written += frames;
    putFailed = frames > 0 && !sink.put(stereo, frames, reason);
    return !putFailed && !cut;
  };
  const StreamStep step = readTrackFrames(track, sink, reason, [&](float* stereo, int64_t frames) {
    if (!resampling) return put(stereo, frames);
    if (!resampler.process(stereo, frames, resampled, reason)) return false;
    return put(resampled.data(), static_cast<int64_t>(resampled.size() / 2));
  });
  if (putFailed) return StreamStep::PutFailed;
  if (cut) return StreamStep::Done;
  if (step != StreamStep::Done || !resampling) return step;
  if (!resampler.finish(resampled, reason)) return StreamStep::Failed;
  return put(resampled.data(), static_cast<int64_t>(resampled.size() / 2)) ? StreamStep::Done : StreamStep::PutFailed;
}

}  // namespace

int64_t silenceFrames(double seconds, int rate) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<int64_t>(std::llround(std::min(seconds, 86400.0) * rate));
}

int64_t gapFramesBefore(const SideSource& side, size_t t, int rate) {
  if (t == 0) return 0;
  const double own = t < side.tracks.size() ? side.tracks[t].gapBeforeSeconds : -1;
  return silenceFrames(own >= 0 ? own : side.gapSeconds, rate);
}

namespace {

// The side's end in frames of a stream that begins at track `first`: from the
// lead-in for the first; from a later one, its start taken where the list's
// times put it (the lead-in, the times before it and their gaps), as the
// plan's clock does.
SideCut sideCutFrom(const SideSource& side, size_t first, int rate) {
  SideCut cut;
  if (!std::isfinite(side.endSeconds) || side.endSeconds <= 0) return cut;
  int64_t before = 0;
  if (first > 0) {
    before = silenceFrames(side.leadInSeconds, rate);
    for (size_t t = 0; t < first && t < side.tracks.size(); ++t) {
      before += silenceFrames(side.tracks[t].listedSeconds, rate) + gapFramesBefore(side, t, rate);
    }
    before += gapFramesBefore(side, first, rate);
  }
  const int64_t end = silenceFrames(side.endSeconds, rate) - before;
  cut.end = std::max<int64_t>(0, end);
  cut.from = std::max<int64_t>(0, cut.end - std::max<int64_t>(1, silenceFrames(side.fadeSeconds, rate)));
  return cut;
}

}  // namespace

bool writeSilence(SideSink& sink, int64_t frames, std::string& reason) {
  static const std::vector<float> zeros(static_cast<size_t>(kBlock) * 2, 0.0f);
  for (int64_t left = frames; left > 0; left -= kBlock) {
    if (!sink.put(zeros.data(), std::min(left, kBlock), reason)) return false;
  }
  return true;
}

StreamStep readTrackFrames(const CheckedTrack& track, SideSink& hooks, std::string& reason,
                           const std::function<bool(float*, int64_t)>& use) {
  SoundReader reader;
  if (!reader.open(track.path, reason)) return StreamStep::Failed;
  // The buffers are sized by what the check saw: a file replaced since is refused.
  if (reader.info().channels != track.info.channels || reader.info().sampleRate != track.info.sampleRate) {
    reason = "the file changed while the tape was rendered";
    return StreamStep::Failed;
  }
  if (track.first > 0 && !reader.seek(track.first)) {
    reason = "cannot go to the track's start: " + reader.error();
    return StreamStep::Failed;
  }
  // Fewer frames a block for many channels, so a block stays a few hundred KB.
  const auto channels = static_cast<size_t>(track.info.channels);
  const int64_t block = std::max<int64_t>(256, kBlock * 2 / static_cast<int64_t>(std::max<size_t>(channels, 2)));
  std::vector<float> raw(static_cast<size_t>(block) * channels), stereo(static_cast<size_t>(block) * 2);
  int64_t left = track.end - track.first;
  while (left > 0) {
    if (hooks.cancelled()) return StreamStep::Cancelled;
    const int64_t got = reader.read(raw.data(), std::min(left, block));
    if (got <= 0) break;
    toStereo(raw.data(), track.info.channels, got, stereo.data());
    if (!use(stereo.data(), got)) return StreamStep::Failed;
    left -= got;
    hooks.read(got);
  }
  // A decoder may find a little less than a header promised; a second less is
  // a file cut short or damaged.
  if (left > track.info.sampleRate) {
    const std::string why = reader.error();
    reason = "its audio ends " + std::to_string(left / track.info.sampleRate) + " s early" +
             (why.empty() || why == "No Error." ? "" : " (" + why + ")");
    return StreamStep::Failed;
  }
  return StreamStep::Done;
}

StreamedSide streamSide(const SideSource& side, const std::vector<CheckedTrack>& tracks,
                        const std::vector<double>& gains, int rate, size_t first, SideSink& sink) {
  StreamedSide out;
  int64_t at = 0;
  const auto stop = [&](StreamStep step, size_t t) {
    out.step = step;
    out.track = t;
    out.frames = at;
    return out;
  };
  const auto done = [&] {
    out.frames = at;
    return out;
  };
  const SideCut cut = sideCutFrom(side, first, rate);
  at = first == 0 ? silenceFrames(side.leadInSeconds, rate) : 0;
  if (cut.cuts()) at = std::min(at, cut.end);
  if (first == 0 && !writeSilence(sink, at, out.reason)) return stop(StreamStep::PutFailed, 0);
  for (size_t t = first; t < tracks.size(); ++t) {
    // The side's end before the track's music: the side ends in the silence.
    if (cut.cuts() && at >= cut.end) return done();
    if (!sink.beforeTrack(t)) return stop(StreamStep::Cancelled, t);
    if (t > first) {
      int64_t gap = gapFramesBefore(side, t, rate);
      if (cut.cuts()) gap = std::min(gap, cut.end - at);
      if (!writeSilence(sink, gap, out.reason)) return stop(StreamStep::PutFailed, t);
      at += gap;
      if (cut.cuts() && at >= cut.end) return done();
    }
    if (!sink.trackStarts(t, out.reason)) return stop(StreamStep::PutFailed, t);
    out.trackStarts.push_back(at);
    int64_t frames = 0;
    bool ended = false;
    const StreamStep step = streamTrack(tracks[t], rate, t < gains.size() ? gains[t] : 0.0, cut, at, sink, frames,
                                        ended, out.reason);
    out.trackFrames.push_back(frames);
    at += frames;
    if (step != StreamStep::Done) return stop(step, t);
    if (ended) {
      out.fadedTrack = t;
      return done();
    }
  }
  return done();
}
