/*
 * Renders the sides of a tape to audio files with a playlist each, and optionally a tone file, so
 * that either all appear or the run reports why not. Sources and destinations are checked first,
 * then the gains are settled over the whole tape, then each side is streamed through a sink into
 * temporaries of one file batch, which is committed last. One job, carrying the progress and the
 * cancel flag, is passed through both the measuring and the rendering. The order in which files
 * join the batch matters, because a failed commit is traced back to its path by index.
 */
#include "render/side_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "tracklist/line_up_tone.h"
#include "render/loudness.h"
#include "render/side_levels.h"
#include "render/side_playlist.h"
#include "render/render_messages.h"
#include "render/side_stream.h"
#include "platform/atomic_file.h"
#include "render/sound_file.h"

namespace {

constexpr double kReferenceLufs = -23.0;
constexpr double kPeakCeilingDb = -1.0;

using Step = StreamStep;

using Job = RenderJob;

// The job's progress and cancel as a stream sees them; what is streamed goes
// to `writer` (none: the loudness pass, which only reads) and, with --levels
// asked beside the render, through `levels` on its way.
class JobSink final : public JobSideSink {
 public:
  // Both pointers are borrowed and either may be null; what they point to must outlive the sink.
  JobSink(Job& job, SoundWriter* writer, SideLevelMeter* levels = nullptr)
      : JobSideSink(job), writer_(writer), levels_(levels) {}
  // Gets the blocks after gain, resampling and the side's cut, with the silences among them, so
  // the meter hears the same frames as the writer. A false from either one ends the stream as
  // PutFailed.
  bool put(const float* stereo, int64_t frames, std::string& reason) override {
    if (levels_ != nullptr && !levels_->add(stereo, frames, reason)) return false;
    return writer_ == nullptr || writer_->write(stereo, frames, reason);
  }
  // The stream calls this once the lead-in or gap has been put, so the next block the meter gets
  // opens with the track's music.
  bool trackStarts(size_t, std::string&) override {
    if (levels_ != nullptr) levels_->trackStarts();
    return true;
  }

 private:
  SoundWriter* writer_;
  SideLevelMeter* levels_;
};

// Reads the track at its own sample rate and without gain, so the figures describe the source and
// not the side. The sink has no writer because readTrackFrames uses it only for cancel and
// progress and never puts a frame through it.
Step measure(const CheckedTrack& track, Job& job, TrackLoudness& loudness, std::string& reason) {
  LoudnessMeter meter;
  if (!meter.open(track.info.sampleRate, reason)) return Step::Failed;
  JobSink hooks(job, nullptr);
  const Step step = readTrackFrames(track, hooks, reason, [&](float* stereo, int64_t frames) {
    meter.add(stereo, frames);
    return true;
  });
  // Filled in even when the read stopped early, so the values count only when the returned step is
  // Done.
  loudness = {meter.integratedLufs(), meter.truePeak()};
  return step;
}

using Stop = SideStop;

// Call it only for a step that is not Done: whatever is not Cancelled is reported as a failure of
// the source file.
Stop trackStop(Step step, const std::string& side, const TrackSource& source, const std::string& reason) {
  if (step == Step::Cancelled) return {RenderResult::Status::Cancelled, "stopped"};
  return {RenderResult::Status::Failed,
          renderTrackName(side, source.number, source.title) + " (" + source.path + "): " + reason};
}

Stop writeStop(const std::string& path, const std::string& reason) {
  return {RenderResult::Status::Failed, "cannot write " + path + ": " + reason};
}

}  // namespace

// PutFailed is the destination's fault and names `path`; the remaining failures name the source
// track. It is tested before side.tracks is indexed, since a lead-in that could not be put reports
// track 0 even on a side without tracks.
SideStop streamStop(const StreamedSide& streamed, const SideSource& side, const std::string& path) {
  if (streamed.step == Step::Done) return {};
  if (streamed.step == Step::PutFailed) return writeStop(path, streamed.reason);
  return trackStop(streamed.step, side.name, side.tracks[streamed.track], streamed.reason);
}

namespace {

// What a side file may be written over: an earlier render's files, never a
// source being read nor the data file (nor a name leading to them).
WriteRules sideFileRules(const RenderRequest& request, const std::vector<std::vector<CheckedTrack>>& checked) {
  WriteRules rules;
  rules.replaceExisting = true;
  rules.inputs = request.keepPaths;
  // The sources of all sides go into one list, so side A's file cannot replace a track that side B
  // has yet to read.
  for (const auto& side : checked) {
    for (const CheckedTrack& track : side) rules.inputs.push_back(track.path);
  }
  return rules;
}

// Why `path` may not be written: "cannot write out/A.flac: it is a folder, not
// a regular file".
std::string refusalOf(const std::string& path, WriteStatus status, const std::string& reason) {
  // The reasons for these three statuses read as predicates and need a subject; the others are
  // appended as they come.
  const bool following = status == WriteStatus::NotRegular || status == WriteStatus::SameAsInput ||
                         status == WriteStatus::DanglingLink;
  return "cannot write " + path + ": " + (following ? "it " : "") + reason;
}

// Each side's file names, checked against the destination's rules; "" or why not.
std::string planSides(const RenderRequest& request, const WriteRules& rules, std::vector<SideReport>& planned) {
  // Runs before any temporary is made, so a bad name or destination on the last side stops the
  // render before the first one is streamed.
  for (const SideSource& side : request.sides) {
    // The name becomes part of a path: a slash would lead into another folder and a leading dot
    // would hide the file. The empty test must come first, as front() needs a character.
    if (side.name.empty() || side.name.find('/') != std::string::npos || side.name.front() == '.') {
      return "'" + side.name + "' cannot name a side's file";
    }
    // Equal names would give equal paths, and one side would take the other's place.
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
  // Shaped like `checked` and filled with 0 dB even when nothing is measured, because renderSide
  // indexes gains[t] without checking.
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
  // Loudness was gathered side by side in one flat list, since the target depends on every track
  // of the tape. The loop below deals the gains out in the same order: with 2 tracks on the first
  // side, all[2] belongs to the second side's first track.
  const std::vector<double> all = normalGains(loudness);
  size_t next = 0;
  for (auto& side : gains) {
    for (double& gain : side) gain = all[next++];
  }
  return {};
}

// One side into its temporaries, `audio` and `playlist`; `report` gets its form,
// length and tracks, and `levels` (when asked) the side's levels.
Stop renderSide(const RenderRequest& request, const SideSource& side, const std::vector<CheckedTrack>& tracks,
                const std::vector<double>& gains, const WriteRules& rules, Job& job, SideReport& report,
                FileBatch& files, std::vector<SideLevels>& levels) {
  report.sampleRate = sideSampleRate(tracks);
  report.bits = sideBits(tracks);
  const int rate = report.sampleRate;
  SoundWriter writer;
  std::string reason;
  WriteStatus status = WriteStatus::Written;
  // The audio file must join the batch before the playlist, and both before the next side's files;
  // renderSides finds a failed file by that order.
  const int audio = files.add(report.audioPath, rules, status, reason);
  if (audio < 0) return {RenderResult::Status::Failed, refusalOf(report.audioPath, status, reason)};
  if (!writer.open(files.fd(audio), request.format == RenderFormat::Flac ? SoundFormat::Flac : SoundFormat::Wav, rate,
                   report.bits, reason)) {
    return writeStop(report.audioPath, reason);
  }
  SideLevelMeter meter;
  if (request.levels && !meter.open(rate, reason)) return {RenderResult::Status::Failed, reason};
  JobSink sink(job, &writer, request.levels ? &meter : nullptr);
  const StreamedSide streamed = streamSide(side, tracks, gains, rate, 0, sink);
  if (const Stop stop = streamStop(streamed, side, report.audioPath); stop.stopped()) return stop;
  if (request.levels) levels.push_back(meter.levels(side.name, streamed.trackFrames));
  std::vector<PlaylistEntry> entries;
  // A side ended at its capacity (--fade-end) holds only the tracks it reached.
  for (size_t t = 0; t < tracks.size() && t < streamed.trackFrames.size(); ++t) {
    const TrackSource& source = side.tracks[t];
    const CheckedTrack& track = tracks[t];
    const int64_t trackFrames = streamed.trackFrames[t];
    TrackReport line;
    line.number = source.number;
    line.title = source.title;
    line.listedSeconds = source.listedSeconds;
    // Counted in frames of the side's rate after resampling and any cut, so this is the length
    // heard on the side, not the source's.
    line.realSeconds = static_cast<double>(trackFrames) / rate;
    // The track cut at the capacity is meant to be short of its listed time.
    line.lengthDiffers = streamed.fadedTrack != t && std::abs(line.realSeconds - line.listedSeconds) > 1.0;
    line.gainDb = gains[t];
    report.tracks.push_back(line);
    // track.first and track.end count in the file's own rate, which may differ from the side's.
    // Frame 441000 of a 44100 Hz file is 10 s, also on a 48000 Hz side.
    const double fileRate = track.info.sampleRate;
    // A start is given when the source has either mark, an end only when it has an end mark. The
    // -1 stands for none, and playlistText then writes no option line.
    PlaylistEntry entry{track.path, source.title, line.realSeconds,
                        source.startFrame || source.endFrame ? static_cast<double>(track.first) / fileRate : -1,
                        source.endFrame ? static_cast<double>(track.end) / fileRate : -1};
    if (streamed.fadedTrack == t) {
      // Played to the cut, in the file's own seconds.
      entry.fadeSeconds = side.fadeSeconds;
      // Replaces a cue sheet's end, which lies beyond the cut. A track that begins 120 s into its
      // file and plays for 95.5 s stops at 215.5 s.
      entry.endSeconds = static_cast<double>(track.first) / fileRate + line.realSeconds;
    }
    entries.push_back(entry);
  }
  // The writer has to finish before the batch is committed, or the file renamed into place might
  // lack its last samples.
  if (!writer.finish(reason)) return writeStop(report.audioPath, reason);
  // Includes the lead-in and the gaps, so it exceeds the sum of the track lengths when there is
  // silence.
  report.frames = streamed.frames;
  report.seconds = static_cast<double>(report.frames) / rate;

  const int playlist = files.add(report.playlistPath, rules, status, reason);
  if (playlist < 0) return {RenderResult::Status::Failed, refusalOf(report.playlistPath, status, reason)};
  if (!files.write(playlist, playlistText(entries, request.folder.empty() ? "." : request.folder), reason)) {
    return writeStop(report.playlistPath, reason);
  }
  return {};
}

// The line-up tone, kToneFileSeconds of it at 44.1 kHz in 16 bits, into its
// temporary beside the sides'.
Stop renderTone(const RenderRequest& request, const WriteRules& rules, FileBatch& files) {
  const std::string path = toneFileName(request.folder);
  std::string reason;
  WriteStatus status = WriteStatus::Written;
  // Added after all sides, which puts the tone last in the batch, where renderSides expects it.
  const int file = files.add(path, rules, status, reason);
  if (file < 0) return {RenderResult::Status::Failed, refusalOf(path, status, reason)};
  SoundWriter writer;
  constexpr int rate = 44100;
  if (!writer.open(files.fd(file), SoundFormat::Flac, rate, 16, reason)) return writeStop(path, reason);
  // One second of stereo, reused for each pass; the start position passed to toneSamples counts
  // from the file's beginning, so second 3 starts at frame 132300.
  std::vector<float> block(static_cast<size_t>(rate) * 2);
  for (int64_t second = 0; second < kToneFileSeconds; ++second) {
    toneSamples(request.tone, rate, second * rate, rate, block.data());
    if (!writer.write(block.data(), rate, reason)) return writeStop(path, reason);
  }
  if (!writer.finish(reason)) return writeStop(path, reason);
  return {};
}

}  // namespace

// The map runs from the lowest rate up, and >= lets a later equal count win: two tracks at 44100
// and two at 96000 give 96000. With no tracks it stays 44100.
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
    // A silent track's -infinity would drag the target down with it, and a zero peak has no
    // logarithm.
    if (!std::isfinite(t.lufs) || t.truePeak <= 0) continue;
    target = std::min(target, t.lufs + kPeakCeilingDb - 20.0 * std::log10(t.truePeak));
  }
  std::vector<double> gains;
  // Silent tracks get 0 dB, as the difference would be infinite; the result keeps one gain per
  // track, in input order.
  for (const TrackLoudness& t : tracks) gains.push_back(std::isfinite(t.lufs) ? target - t.lufs : 0.0);
  return gains;
}

// Runs the same measuring as the render, with a control that carries only the cancel flag, so no
// progress is reported. The job refers to `control`, which must therefore live as long as it does.
bool tapeGainsOf(const RenderRequest& request, const std::vector<std::vector<CheckedTrack>>& checked,
                 const std::atomic<bool>* cancel, std::vector<std::vector<double>>& gains, std::string& error) {
  RenderControl control;
  control.cancel = cancel;
  Job job{control, {}};
  const Stop stop = tapeGains(request, checked, job, gains);
  error = stop.error;
  return !stop.stopped();
}

RenderResult renderSides(const RenderRequest& request, const RenderControl& control) {
  RenderResult result;
  // Stands for each return before the job begins; from then on `end` sets the status.
  result.status = RenderResult::Status::Refused;
  const auto checked = checkSources(request, result.problems);
  if (!result.problems.empty()) return result;
  std::vector<SideReport> planned;
  const WriteRules rules = sideFileRules(request, checked);
  result.error = planSides(request, rules, planned);
  if (result.error.empty() && request.toneFile) {
    const std::string tone = toneFileName(request.folder);
    std::string reason;
    if (const std::optional<WriteStatus> refused = checkDestination(tone, rules, reason)) {
      result.error = refusalOf(tone, *refused, reason);
    }
  }
  if (!result.error.empty()) return result;

  Job job{control, {}};
  for (const auto& side : checked) {
    for (const CheckedTrack& track : side) {
      // Progress counts source frames read. Normalizing reads each track twice, once to measure
      // and once to render, so a track of 1000000 frames adds 2000000.
      job.progress.totalFrames += (track.end - track.first) * (request.normalize ? 2 : 1);
    }
  }
  // Levels are added as each side is finished, so a stop on a later side would otherwise leave the
  // earlier ones in a result that wrote nothing.
  const auto end = [&](const Stop& stop) {
    result.status = stop.status;
    result.error = stop.error;
    if (stop.stopped()) result.levels.clear();
    return result;
  };
  std::vector<std::vector<double>> gains;
  if (const Stop stop = tapeGains(request, checked, job, gains); stop.stopped()) return end(stop);

  // Each side into its temporaries; renamed only when all are whole.
  FileBatch own;
  FileBatch& files = control.files != nullptr ? *control.files : own;
  // Drops what a caller's batch may still hold, so that the indexes used after the commit count
  // from this run's first file.
  files.discard();
  for (size_t s = 0; s < checked.size(); ++s) {
    job.progress.side = static_cast<int>(s);
    const Stop stop =
        renderSide(request, request.sides[s], checked[s], gains[s], rules, job, planned[s], files, result.levels);
    if (stop.stopped()) {
      files.discard();
      return end(stop);
    }
  }
  if (request.toneFile) {
    if (const Stop stop = renderTone(request, rules, files); stop.stopped()) {
      files.discard();
      return end(stop);
    }
  }
  // The last look at the cancel flag before the commit; here the temporaries can still be thrown
  // away whole.
  if (job.cancelled()) {
    files.discard();
    return end({RenderResult::Status::Cancelled, "stopped"});
  }
  int failed = -1;
  std::string reason;
  // Side s holds index 2s for its audio and 2s + 1 for its playlist, and the tone follows them.
  // With two sides, a failed 3 is the second side's playlist, while 4 gives 4 / 2 = 2, past the
  // last side, and so means the tone.
  if (!files.commit(failed, reason)) {
    if (static_cast<size_t>(failed / 2) >= planned.size()) return end(writeStop(toneFileName(request.folder), reason));
    const SideReport& side = planned[static_cast<size_t>(failed / 2)];
    return end(writeStop(failed % 2 == 0 ? side.audioPath : side.playlistPath, reason));
  }
  // Reports are handed over only after the commit, so a result lists sides only when their files
  // are in place.
  result.sides = planned;
  return end({});
}
