/*
 * Writes a master: for each tape two side files, their tracks cut as separate files, the texts and
 * an MD5SUMS. The sources are checked before any file is added; then each side runs through one
 * MasterSink, which copies every frame to the side file and to the current track file while
 * counting both. Those counts become the report that the texts are made from, and the checksum
 * lines gather per tape until the last step writes them. The first failure or cancel ends the job
 * with the report as far as it got.
 */
#include "render/master_writer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "render/file_digest.h"
#include "render/side_renderer.h"
#include "render/sound_file.h"

namespace {

// Frames of tone made at a time, so a long tone needs no more memory than a short one.
constexpr int64_t kToneBlock = 4096;

// A file of the batch, named in failures by its path in the master.
struct OpenFile {
  // Negative while no file is open; put and finish test this for the track file, since a side
  // without tracks has none.
  int number = -1;
  std::string path;
};

// writeSide searches for this same "cannot write <path>: " wording in the stream's message, so
// change both together.
SideStop failed(const std::string& path, const std::string& reason) {
  return {RenderResult::Status::Failed, "cannot write " + path + ": " + reason};
}

// The name of `path` inside its tape's folder, as its MD5SUMS lists it.
std::string inTape(const std::string& path, const std::string& folder) { return path.substr(folder.size()); }

// The side file and the track files of one side: every frame goes to the side
// file and to the track being cut; a track's music starting closes the one
// before it, so the tone and the lead-in go with the first track, each gap
// with the track before it, and side A's padding with its last.
class MasterSink : public JobSideSink {
 public:
  // The sink keeps references only: the request, side, folder name and sums must outlive it.
  MasterSink(FolderBatch& folder, const MasterRequest& request, const MasterSide& side, const std::string& tapeFolder,
             std::string& sums, RenderJob& job)
      : JobSideSink(job), folder_(folder), request_(request), side_(side), tapeFolder_(tapeFolder), sums_(sums) {}

  // Must succeed before the first put, which uses the side writer unchecked. The first track's
  // file opens here too, ahead of the tone, so that the tone lands in it.
  bool open(std::string& reason) {
    if (!openFile(side_.audioPath, sideFile_, sideWriter_, reason)) return false;
    return side_.trackPaths.empty() || openFile(side_.trackPaths[0], trackFile_, trackWriter_, reason);
  }

  // The counts move only after both files took the block. written_ includes the tone, the gaps and
  // the padding, and so is the length of the side file.
  bool put(const float* stereo, int64_t frames, std::string& reason) override {
    if (!sideWriter_->write(stereo, frames, reason)) return fail(side_.audioPath);
    if (trackFile_.number >= 0 && !trackWriter_->write(stereo, frames, reason)) return fail(trackFile_.path);
    written_ += frames;
    trackFrames_ += frames;
    return true;
  }

  bool trackStarts(size_t index, std::string& reason) override {
    // Track 0's file is already open from open(). An index beyond the listed paths keeps writing
    // to the current file.
    if (index == 0 || index >= side_.trackPaths.size()) return true;
    if (!closeFile(trackFile_, trackWriter_, reason)) return false;
    // Pushed in track order, so entry t is the length of track t's file; the count then restarts
    // for the next one.
    fileFrames_.push_back(trackFrames_);
    trackFrames_ = 0;
    return openFile(side_.trackPaths[index], trackFile_, trackWriter_, reason);
  }

  // The last track file and the side file closed; each track file's frames.
  bool finish(std::vector<int64_t>& fileFrames, std::string& reason) {
    if (trackFile_.number >= 0) {
      if (!closeFile(trackFile_, trackWriter_, reason)) return false;
      fileFrames_.push_back(trackFrames_);
    }
    fileFrames = fileFrames_;
    // The side file closes last, so its checksum line follows those of its tracks.
    return closeFile(sideFile_, sideWriter_, reason);
  }

  int64_t written() const { return written_; }
  const std::string& failedPath() const { return failedPath_; }

 private:
  // Remembers which file failed, because put writes to two and its caller sees only false and a
  // reason. Returns false so that callers can return it directly.
  bool fail(const std::string& path) {
    failedPath_ = path;
    return false;
  }

  bool openFile(const std::string& path, OpenFile& file, std::unique_ptr<SoundWriter>& writer, std::string& reason) {
    file.path = path;
    // A negative number from the batch is a failure with its reason filled in; no writer is made
    // then.
    file.number = folder_.add(path, reason);
    if (file.number < 0) return fail(path);
    const SoundFormat form = request_.format == MasterFormat::Flac ? SoundFormat::Flac : SoundFormat::PcmWav;
    writer = std::make_unique<SoundWriter>();
    if (!writer->open(folder_.fd(file.number), form, masterSampleRate, masterBits(request_.format), reason)) {
      return fail(path);
    }
    return true;
  }

  // Finished, summed from what is on the disk, listed in the tape's MD5SUMS.
  bool closeFile(OpenFile& file, std::unique_ptr<SoundWriter>& writer, std::string& reason) {
    // The writer finishes before the file is read back, so the checksum covers the complete file
    // and not one still being written.
    if (!writer->finish(reason)) return fail(file.path);
    Md5 sum;
    if (!folder_.readBack(file.number, [&](std::string_view bytes) { sum.add(bytes); }, reason)) return fail(file.path);
    // In tape folder "1/", the file "1/A.wav" is listed as "A.wav", so the sums can be checked
    // from inside that folder.
    sums_ += md5sumLine(sum.hex(), inTape(file.path, tapeFolder_));
    if (!folder_.finish(file.number, reason)) return fail(file.path);
    file.number = -1;
    return true;
  }

  FolderBatch& folder_;
  const MasterRequest& request_;
  const MasterSide& side_;
  const std::string& tapeFolder_;
  std::string& sums_;
  OpenFile sideFile_, trackFile_;
  std::unique_ptr<SoundWriter> sideWriter_, trackWriter_;
  int64_t written_ = 0, trackFrames_ = 0;
  std::vector<int64_t> fileFrames_;
  std::string failedPath_;
};

// The tone and its silence, when asked, into `sink`.
bool writeTone(const MasterTone& tone, SideSink& sink, int64_t& frames, std::string& reason) {
  frames = 0;
  if (!tone.on) return true;
  // With the defaults, 30 s gives 1323000 frames and the 5 s of silence 220500, so `frames` ends
  // as 1543500.
  const auto toneFrames = static_cast<int64_t>(std::llround(tone.seconds * masterSampleRate));
  std::vector<float> block(static_cast<size_t>(kToneBlock) * 2);
  for (int64_t at = 0; at < toneFrames; at += kToneBlock) {
    // The last block is cut to what remains: 1323000 frames make 322 full blocks and one of 4088.
    const int64_t count = std::min(kToneBlock, toneFrames - at);
    toneBlock(tone, at, count, block.data());
    if (!sink.put(block.data(), count, reason)) return false;
  }
  const auto silence = static_cast<int64_t>(std::llround(tone.silenceSeconds * masterSampleRate));
  if (!writeSilence(sink, silence, reason)) return false;
  frames = toneFrames + silence;
  return true;
}

// One side of the master: tone, the render's stream, padding to `padTo`
// frames (0: none); `report` says where everything went.
SideStop writeSide(const MasterRequest& request, const MasterSide& side, const std::vector<CheckedTrack>& tracks,
                   const std::string& tapeFolder, int64_t padTo, RenderJob& job, FolderBatch& folder,
                   std::string& sums, MasterSideReport& report) {
  MasterSink sink(folder, request, side, tapeFolder, sums, job);
  std::string reason;
  if (!sink.open(reason)) return failed(sink.failedPath(), reason);
  // Reads the reason when called, not here. If the sink recorded no path, the side file is named.
  const auto writeFailed = [&] { return failed(sink.failedPath().empty() ? side.audioPath : sink.failedPath(), reason); };
  if (!writeTone(request.tone, sink, report.toneFrames, reason)) return writeFailed();
  const std::vector<double> gains(tracks.size(), 0.0);
  const StreamedSide streamed = streamSide(side.side, tracks, gains, masterSampleRate, 0, sink);
  SideStop stop = streamStop(streamed, side.side, side.audioPath);
  if (stop.stopped()) {
    // The stream names the side file; a track file may be the one that failed.
    const std::string named = "cannot write " + side.audioPath + ": ";
    // Only a message with the write prefix is renamed; other stops, such as a cancel, keep their
    // own text.
    if (!sink.failedPath().empty() && stop.error.starts_with(named)) {
      stop.error = failed(sink.failedPath(), stop.error.substr(named.size())).error;
    }
    return stop;
  }
  // Compared with everything written so far, tone included. If B has 9000 frames and A 8500, A
  // gets 500; if A is already longer, the difference is negative and becomes 0.
  report.padFrames = std::max<int64_t>(0, padTo - sink.written());
  // Must come before finish, while the last track file is still open to take the padding along
  // with the side file.
  if (!writeSilence(sink, report.padFrames, reason)) return writeFailed();
  std::vector<int64_t> fileFrames;
  if (!sink.finish(fileFrames, reason)) return writeFailed();
  report.frames = sink.written();
  // Track files lie end to end from frame 0, so each starts where the lengths before it add up to.
  int64_t fileStart = 0;
  for (size_t t = 0; t < streamed.trackStarts.size(); ++t) {
    const int64_t length = t < fileFrames.size() ? fileFrames[t] : 0;
    // The stream's starts do not count the tone, so it is added: after 1543500 tone frames, music
    // at 88200 in the stream starts at 1631700 in the side file.
    report.tracks.push_back({report.toneFrames + streamed.trackStarts[t], streamed.trackFrames[t], fileStart, length});
    fileStart += length;
  }
  return {};
}

}  // namespace

void toneBlock(const MasterTone& tone, int64_t from, int64_t frames, float* stereo) {
  // Decibels to a linear factor: -14 gives 10^-0.7, about 0.2 of full scale.
  const double amplitude = std::pow(10.0, tone.dbfs / 20.0);
  const double step = 2 * std::numbers::pi * tone.hertz / masterSampleRate;
  for (int64_t i = 0; i < frames; ++i) {
    // The phase comes from the frame's place in the whole tone, not in the block, so consecutive
    // blocks join without a click. `stereo` needs room for 2 * frames values.
    const auto sample = static_cast<float>(amplitude * std::sin(step * static_cast<double>(from + i)));
    stereo[2 * i] = stereo[2 * i + 1] = sample;
  }
}

MasterResult writeMaster(const MasterRequest& request, const RenderControl& control, FolderBatch& folder) {
  MasterResult result;
  result.status = RenderResult::Status::Refused;
  const RenderRequest sides = masterSides(request);
  const auto checked = checkSources(sides, result.problems);
  // Nothing has been added to the folder yet, so a refused request leaves no files behind.
  if (!result.problems.empty()) return result;

  RenderJob job{control, {}};
  for (const auto& side : checked) {
    // Counts source frames at each file's own rate; tone, gaps and padding are not in the total.
    for (const CheckedTrack& track : side) job.progress.totalFrames += track.end - track.first;
  }
  // Each way out after the checks passes through here, replacing the Refused set at the top.
  const auto end = [&](const SideStop& stop) {
    result.status = stop.status;
    result.error = stop.error;
    return result;
  };
  std::vector<std::string> sums(request.tapes.size());
  result.tapes.resize(request.tapes.size());
  for (size_t t = 0; t < request.tapes.size(); ++t) {
    const MasterTape& tape = request.tapes[t];
    MasterTapeReport& report = result.tapes[t];
    if (!tape.folder.empty()) {
      std::string reason;
      // The batch takes the name without its final slash, "1" for "1/", so a non-empty tape folder
      // must end in one.
      if (!folder.addFolder(tape.folder.substr(0, tape.folder.size() - 1), reason)) return end(failed(tape.folder, reason));
    }
    // Side B first where side A is padded to its length.
    std::string sumsB;
    job.progress.side = static_cast<int>(2 * t + 1);
    // Sides are numbered across tapes, A at 2t and B at 2t + 1, matching the order masterSides
    // gave the checks.
    if (const SideStop stop = writeSide(request, tape.b, checked[2 * t + 1], tape.folder, 0, job, folder, sumsB, report.b);
        stop.stopped()) {
      return end(stop);
    }
    job.progress.side = static_cast<int>(2 * t);
    // B's length is known only because B is already written; it includes B's tone, as A's own
    // count does.
    const int64_t padTo = request.aLonger ? report.b.frames : 0;
    if (const SideStop stop = writeSide(request, tape.a, checked[2 * t], tape.folder, padTo, job, folder, sums[t], report.a);
        stop.stopped()) {
      return end(stop);
    }
    // B's lines were kept apart so that A's come first in the list despite the writing order.
    sums[t] += sumsB;
  }
  // The last look at the cancel flag in this function: past this point the texts and sums are
  // written to the end.
  if (job.cancelled()) return end({RenderResult::Status::Cancelled, "stopped"});

  const std::vector<MasterText> texts = request.texts ? request.texts(result.tapes) : std::vector<MasterText>{};
  for (const MasterText& text : texts) {
    std::string reason;
    const int file = folder.add(text.path, reason);
    if (file < 0 || !folder.write(file, text.bytes, reason) || !folder.finish(file, reason)) {
      return end(failed(text.path, reason));
    }
    for (size_t t = 0; t < request.tapes.size(); ++t) {
      const std::string& at = request.tapes[t].folder;
      // An empty folder matches every path, so a single tape takes all the texts. With "1/" and
      // "2/", the text "2/list.txt" skips the first and is listed in the second.
      if (text.path.compare(0, at.size(), at) != 0) continue;
      Md5 sum;
      sum.add(text.bytes);
      sums[t] += md5sumLine(sum.hex(), inTape(text.path, at));
      break;
    }
  }
  // Last, because each list needs the lines of the audio and the texts. MD5SUMS does not list
  // itself.
  for (size_t t = 0; t < request.tapes.size(); ++t) {
    const std::string path = request.tapes[t].folder + "MD5SUMS";
    std::string reason;
    const int file = folder.add(path, reason);
    if (file < 0 || !folder.write(file, sums[t], reason) || !folder.finish(file, reason)) {
      return end(failed(path, reason));
    }
  }
  return end({});
}
