#include "render/side_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "render/loudness.h"
#include "render/side_playlist.h"
#include "render/render_messages.h"
#include "render/resampler.h"
#include "platform/atomic_file.h"
#include "render/sound_file.h"

namespace {

constexpr int64_t kBlock = 16384;  // frames read at a time: a few hundred KB in all
constexpr double kReferenceLufs = -23.0;
constexpr double kPeakCeilingDb = -1.0;

// WriteFailed: the side's file could not take the audio (a full disk), which
// is the destination's fault, not the track's.
enum class Step { Done, Cancelled, Failed, WriteFailed };

using Job = RenderJob;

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

// Reads the track's frames in blocks, as stereo, into `use(float*, frames)`.
template <class Use>
Step readTrack(const CheckedTrack& track, Job& job, std::string& reason, Use use) {
  SoundReader reader;
  if (!reader.open(track.path, reason)) return Step::Failed;
  // The buffers are sized by what the check saw: a file replaced since is refused.
  if (reader.info().channels != track.info.channels || reader.info().sampleRate != track.info.sampleRate) {
    reason = "the file changed while the tape was rendered";
    return Step::Failed;
  }
  if (track.first > 0 && !reader.seek(track.first)) {
    reason = "cannot go to the track's start: " + reader.error();
    return Step::Failed;
  }
  // Fewer frames a block for many channels, so a block stays a few hundred KB.
  const auto channels = static_cast<size_t>(track.info.channels);
  const int64_t block = std::max<int64_t>(256, kBlock * 2 / static_cast<int64_t>(std::max<size_t>(channels, 2)));
  std::vector<float> raw(static_cast<size_t>(block) * channels), stereo(static_cast<size_t>(block) * 2);
  int64_t left = track.end - track.first;
  while (left > 0) {
    if (job.cancelled()) return Step::Cancelled;
    const int64_t got = reader.read(raw.data(), std::min(left, block));
    if (got <= 0) break;
    toStereo(raw.data(), track.info.channels, got, stereo.data());
    if (!use(stereo.data(), got)) return Step::Failed;
    left -= got;
    job.progress.doneFrames += got;
    job.report();
  }
  // A decoder may find a little less than a header promised; a second less is
  // a file cut short or damaged.
  if (left > track.info.sampleRate) {
    const std::string why = reader.error();
    reason = "its audio ends " + std::to_string(left / track.info.sampleRate) + " s early" +
             (why.empty() || why == "No Error." ? "" : " (" + why + ")");
    return Step::Failed;
  }
  return Step::Done;
}

Step measure(const CheckedTrack& track, Job& job, TrackLoudness& loudness, std::string& reason) {
  LoudnessMeter meter;
  if (!meter.open(track.info.sampleRate, reason)) return Step::Failed;
  const Step step = readTrack(track, job, reason, [&](float* stereo, int64_t frames) {
    meter.add(stereo, frames);
    return true;
  });
  loudness = {meter.integratedLufs(), meter.truePeak()};
  return step;
}

}  // namespace

bool writeSilence(SideSink& sink, int64_t frames, std::string& reason) {
  static const std::vector<float> zeros(static_cast<size_t>(kBlock) * 2, 0.0f);
  for (int64_t left = frames; left > 0; left -= kBlock) {
    if (!sink.write(zeros.data(), std::min(left, kBlock), reason)) return false;
  }
  return true;
}

namespace {

// The track onto the side at `rate`, with `gainDb`; `written` counts its frames.
Step renderTrack(const CheckedTrack& track, int rate, double gainDb, Job& job, SideSink& writer, int64_t& written,
                 std::string& reason) {
  Resampler resampler;
  const bool resampling = track.info.sampleRate != rate;
  if (resampling && !resampler.open(track.info.sampleRate, rate, reason)) return Step::Failed;
  const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  std::vector<float> resampled;
  bool writeFailed = false;
  const auto put = [&](float* stereo, int64_t frames) {
    if (gainDb != 0) {
      for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) stereo[i] *= gain;
    }
    written += frames;
    writeFailed = !writer.write(stereo, frames, reason);
    return !writeFailed;
  };
  const Step step = readTrack(track, job, reason, [&](float* stereo, int64_t frames) {
    if (!resampling) return put(stereo, frames);
    if (!resampler.process(stereo, frames, resampled, reason)) return false;
    return put(resampled.data(), static_cast<int64_t>(resampled.size() / 2));
  });
  if (writeFailed) return Step::WriteFailed;
  if (step != Step::Done || !resampling) return step;
  if (!resampler.finish(resampled, reason)) return Step::Failed;
  return put(resampled.data(), static_cast<int64_t>(resampled.size() / 2)) ? Step::Done : Step::WriteFailed;
}


using Stop = SideStop;

Stop trackStop(Step step, const std::string& side, const TrackSource& source, const std::string& reason) {
  if (step == Step::Cancelled) return {RenderResult::Status::Cancelled, "stopped"};
  return {RenderResult::Status::Failed,
          renderTrackName(side, source.number, source.title) + " (" + source.path + "): " + reason};
}

Stop writeStop(const std::string& path, const std::string& reason) {
  return {RenderResult::Status::Failed, "cannot write " + path + ": " + reason};
}

// What a side file may be written over: an earlier render's files, never a
// source being read nor the data file (nor a name leading to them).
WriteRules sideFileRules(const RenderRequest& request, const std::vector<std::vector<CheckedTrack>>& checked) {
  WriteRules rules;
  rules.replaceExisting = true;
  rules.inputs = request.keepPaths;
  for (const auto& side : checked) {
    for (const CheckedTrack& track : side) rules.inputs.push_back(track.path);
  }
  return rules;
}

// Why `path` may not be written: "cannot write out/A.flac: it is a folder, not
// a regular file".
std::string refusalOf(const std::string& path, WriteStatus status, const std::string& reason) {
  const bool following = status == WriteStatus::NotRegular || status == WriteStatus::SameAsInput ||
                         status == WriteStatus::DanglingLink;
  return "cannot write " + path + ": " + (following ? "it " : "") + reason;
}

// Each side's file names, checked against the destination's rules; "" or why not.
std::string planSides(const RenderRequest& request, const WriteRules& rules, std::vector<SideReport>& planned) {
  for (const SideSource& side : request.sides) {
    if (side.name.empty() || side.name.find('/') != std::string::npos || side.name.front() == '.') {
      return "'" + side.name + "' cannot name a side's file";
    }
    for (const SideReport& other : planned) {
      if (other.name == side.name) return "two sides are named " + side.name;
    }
    SideReport report;
    report.name = side.name;
    const auto [audio, playlist] = sideFileNames(request.folder, side.name, request.format);
    report.audioPath = audio;
    report.playlistPath = playlist;
    for (const std::string* path : {&report.audioPath, &report.playlistPath}) {
      std::string reason;
      if (const std::optional<WriteStatus> refused = checkDestination(*path, rules, reason)) {
        return refusalOf(*path, *refused, reason);
      }
    }
    planned.push_back(std::move(report));
  }
  return {};
}

// Every track of the tape measured, for one level on both sides; gains[side][track].
Stop tapeGains(const RenderRequest& request, const std::vector<std::vector<CheckedTrack>>& checked, Job& job,
               std::vector<std::vector<double>>& gains) {
  gains.assign(checked.size(), {});
  for (size_t s = 0; s < checked.size(); ++s) gains[s].assign(checked[s].size(), 0.0);
  if (!request.normalize) return {};
  std::vector<TrackLoudness> loudness;
  job.progress.measuring = true;
  for (size_t s = 0; s < checked.size(); ++s) {
    job.progress.side = static_cast<int>(s);
    for (size_t t = 0; t < checked[s].size(); ++t) {
      job.progress.track = static_cast<int>(t);
      std::string reason;
      loudness.emplace_back();
      const Step step = measure(checked[s][t], job, loudness.back(), reason);
      if (step != Step::Done) return trackStop(step, request.sides[s].name, request.sides[s].tracks[t], reason);
    }
  }
  job.progress.measuring = false;
  const std::vector<double> all = normalGains(loudness);
  size_t next = 0;
  for (auto& side : gains) {
    for (double& gain : side) gain = all[next++];
  }
  return {};
}

// Silence of `seconds` as frames at `rate`; nothing for a time that is none.
int64_t silenceFrames(double seconds, int rate) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<int64_t>(std::llround(std::min(seconds, 86400.0) * rate));
}

// The side file of --render: the whole stream into one writer.
class WriterSink : public SideSink {
 public:
  explicit WriterSink(SoundWriter& writer) : writer_(writer) {}
  bool write(const float* stereo, int64_t frames, std::string& reason) override {
    return writer_.write(stereo, frames, reason);
  }
  bool trackStarts(size_t, std::string&) override { return true; }

 private:
  SoundWriter& writer_;
};

// One side into its temporaries, `audio` and `playlist`; `report` gets its form,
// length and tracks.
Stop renderSide(const RenderRequest& request, const SideSource& side, const std::vector<CheckedTrack>& tracks,
                const std::vector<double>& gains, const WriteRules& rules, Job& job, SideReport& report,
                FileBatch& files) {
  report.sampleRate = sideSampleRate(tracks);
  report.bits = sideBits(tracks);
  const int rate = report.sampleRate;
  SoundWriter writer;
  std::string reason;
  WriteStatus status = WriteStatus::Written;
  const int audio = files.add(report.audioPath, rules, status, reason);
  if (audio < 0) return {RenderResult::Status::Failed, refusalOf(report.audioPath, status, reason)};
  if (!writer.open(files.fd(audio), request.format == RenderFormat::Flac ? SoundFormat::Flac : SoundFormat::Wav, rate,
                   report.bits, reason)) {
    return writeStop(report.audioPath, reason);
  }
  WriterSink sink(writer);
  std::vector<StreamedTrack> placed;
  if (const Stop stop = streamSide(side, tracks, gains, rate, job, sink, report.audioPath, placed); stop.stopped()) {
    return stop;
  }
  std::vector<PlaylistEntry> entries;
  for (size_t t = 0; t < tracks.size(); ++t) {
    const TrackSource& source = side.tracks[t];
    const CheckedTrack& track = tracks[t];
    TrackReport line;
    line.number = source.number;
    line.title = source.title;
    line.listedSeconds = source.listedSeconds;
    line.realSeconds = static_cast<double>(placed[t].frames) / rate;
    line.lengthDiffers = std::abs(line.realSeconds - line.listedSeconds) > 1.0;
    line.gainDb = gains[t];
    report.tracks.push_back(line);
    const double fileRate = track.info.sampleRate;
    entries.push_back({track.path, source.title, line.realSeconds,
                       source.startFrame || source.endFrame ? static_cast<double>(track.first) / fileRate : -1,
                       source.endFrame ? static_cast<double>(track.end) / fileRate : -1});
  }
  if (!writer.finish(reason)) return writeStop(report.audioPath, reason);
  report.frames = placed.empty() ? silenceFrames(side.leadInSeconds, rate) : placed.back().start + placed.back().frames;
  report.seconds = static_cast<double>(report.frames) / rate;

  const int playlist = files.add(report.playlistPath, rules, status, reason);
  if (playlist < 0) return {RenderResult::Status::Failed, refusalOf(report.playlistPath, status, reason)};
  if (!files.write(playlist, playlistText(entries, request.folder.empty() ? "." : request.folder), reason)) {
    return writeStop(report.playlistPath, reason);
  }
  return {};
}

}  // namespace

SideStop streamSide(const SideSource& side, const std::vector<CheckedTrack>& tracks, const std::vector<double>& gains,
                    int rate, RenderJob& job, SideSink& sink, const std::string& path,
                    std::vector<StreamedTrack>& placed) {
  placed.clear();
  std::string reason;
  int64_t frames = silenceFrames(side.leadInSeconds, rate);
  if (!writeSilence(sink, frames, reason)) return writeStop(path, reason);
  for (size_t t = 0; t < tracks.size(); ++t) {
    if (t > 0) {
      const TrackSource& source = side.tracks[t];
      const int64_t gap = silenceFrames(source.gapBeforeSeconds >= 0 ? source.gapBeforeSeconds : side.gapSeconds, rate);
      if (!writeSilence(sink, gap, reason)) return writeStop(path, reason);
      frames += gap;
    }
    if (!sink.trackStarts(t, reason)) return writeStop(path, reason);
    job.progress.track = static_cast<int>(t);
    int64_t trackFrames = 0;
    const Step step = renderTrack(tracks[t], rate, gains[t], job, sink, trackFrames, reason);
    if (step == Step::WriteFailed) return writeStop(path, reason);
    if (step != Step::Done) return trackStop(step, side.name, side.tracks[t], reason);
    placed.push_back({frames, trackFrames});
    frames += trackFrames;
  }
  return {};
}

int sideSampleRate(const std::vector<CheckedTrack>& tracks) {
  std::map<int, int> count;
  for (const CheckedTrack& track : tracks) ++count[track.info.sampleRate];
  int rate = 44100, most = 0;
  for (const auto& [r, n] : count) {
    if (n >= most) rate = r, most = n;  // ascending: a tie goes to the higher
  }
  return rate;
}

int sideBits(const std::vector<CheckedTrack>& tracks) {
  for (const CheckedTrack& track : tracks) {
    if (track.info.bits > 16) return 24;
  }
  return 16;
}

std::vector<double> normalGains(const std::vector<TrackLoudness>& tracks) {
  double target = kReferenceLufs;
  for (const TrackLoudness& t : tracks) {
    if (!std::isfinite(t.lufs) || t.truePeak <= 0) continue;
    target = std::min(target, t.lufs + kPeakCeilingDb - 20.0 * std::log10(t.truePeak));
  }
  std::vector<double> gains;
  for (const TrackLoudness& t : tracks) gains.push_back(std::isfinite(t.lufs) ? target - t.lufs : 0.0);
  return gains;
}

RenderResult renderSides(const RenderRequest& request, const RenderControl& control) {
  RenderResult result;
  result.status = RenderResult::Status::Refused;
  const auto checked = checkSources(request, result.problems);
  if (!result.problems.empty()) return result;
  std::vector<SideReport> planned;
  const WriteRules rules = sideFileRules(request, checked);
  result.error = planSides(request, rules, planned);
  if (!result.error.empty()) return result;

  Job job{control, {}};
  for (const auto& side : checked) {
    for (const CheckedTrack& track : side) {
      job.progress.totalFrames += (track.end - track.first) * (request.normalize ? 2 : 1);
    }
  }
  const auto end = [&](const Stop& stop) {
    result.status = stop.status;
    result.error = stop.error;
    return result;
  };
  std::vector<std::vector<double>> gains;
  if (const Stop stop = tapeGains(request, checked, job, gains); stop.stopped()) return end(stop);

  // Each side into its temporaries; renamed only when all are whole.
  FileBatch own;
  FileBatch& files = control.files != nullptr ? *control.files : own;
  files.discard();
  for (size_t s = 0; s < checked.size(); ++s) {
    job.progress.side = static_cast<int>(s);
    const Stop stop = renderSide(request, request.sides[s], checked[s], gains[s], rules, job, planned[s], files);
    if (stop.stopped()) {
      files.discard();
      return end(stop);
    }
  }
  if (job.cancelled()) {
    files.discard();
    return end({RenderResult::Status::Cancelled, "stopped"});
  }
  int failed = -1;
  std::string reason;
  if (!files.commit(failed, reason)) {
    const SideReport& side = planned[static_cast<size_t>(failed / 2)];
    return end(writeStop(failed % 2 == 0 ? side.audioPath : side.playlistPath, reason));
  }
  result.sides = planned;
  return end({});
}
