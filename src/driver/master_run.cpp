/*
 * Turns a recorded plan into a request for the render module and puts the finished files in place.
 * Each tape gives two sides with their audio and track paths. The module encodes these, and hands
 * back frame counts from which the track lists and cue sheets are worded. The files gather in a
 * FolderBatch, and only a result of Written reaches its commit; the other outcomes print a reason
 * and return false. masterFolderAllowed makes the cheap folder checks on their own, so a caller
 * can refuse before the work starts.
 */
#include "driver/master_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "driver/render_loader.h"
#include "driver/render_run.h"
#include "platform/console.h"
#include "platform/folder_batch.h"
#include "render/render_messages.h"
#include "report/master_sheets.h"

namespace {

std::string audioForm(MasterFormat format) {
  switch (format) {
    case MasterFormat::Wav16: return "44.1 kHz, 16-bit WAV, stereo";
    case MasterFormat::Wav24: return "44.1 kHz, 24-bit WAV, stereo";
    case MasterFormat::Flac: return "44.1 kHz, 16-bit FLAC, stereo";
  }
  return "";
}

// Empty when the tone is off. At six significant digits %g needs at most 13 characters, so three
// numbers and the words between them stay under 60 of the 96.
std::string toneText(const MasterTone& tone) {
  if (!tone.on) return "";
  char text[96];
  std::snprintf(text, sizeof text, "%g Hz at %g dBFS, %g s", tone.hertz, tone.dbfs, tone.seconds);
  return text;
}

// `folder` is joined as it stands, so it must be empty or end in '/'. Track paths keep the order
// of side.tracks, and their numbers start at 1 on each side.
MasterSide masterSide(const SideSource& source, const std::string& letter, const std::string& folder,
                      const RecordedSide& side, MasterFormat format) {
  MasterSide out;
  out.side = source;
  const std::string extension = masterExtension(format);
  out.audioPath = folder + letter + extension;
  for (size_t t = 0; t < side.tracks.size(); ++t) {
    out.trackPaths.push_back(folder + "tracks/" +
                             masterTrackFileName(letter, static_cast<int>(t + 1), side.tracks[t].title, extension));
  }
  return out;
}

// Carries the frame counts over unchanged, so the sheets give positions as the module reported
// them, not as worked out from the plan's seconds.
MasterSideFrames sideFrames(const MasterSideReport& report) {
  MasterSideFrames frames{report.frames, report.toneFrames, report.padFrames, {}};
  for (const MasterTrackReport& track : report.tracks) frames.tracks.push_back({track.start, track.frames, track.fileFrames});
  return frames;
}

// Each tape folder's texts, from where the audio went.
std::vector<MasterText> masterTexts(const MasterRequest& request, const RecordedPlan& plan,
                                    const std::string& dataFileName, const std::vector<MasterTapeReport>& tapes) {
  std::vector<MasterText> texts;
  const std::string extension = masterExtension(request.format);
  // Reports and requested tapes are matched by index; the shorter list ends the loop, so neither
  // is read past its end.
  for (size_t t = 0; t < tapes.size() && t < request.tapes.size(); ++t) {
    // Filled by position: the order here must follow MasterSheet's fields.
    const MasterSheet sheet{plan,
                            dataFileName,
                            static_cast<int>(t),
                            masterSampleRate,
                            audioForm(request.format),
                            extension,
                            toneText(request.tone),
                            sideFrames(tapes[t].a),
                            sideFrames(tapes[t].b)};
    const std::string& folder = request.tapes[t].folder;
    texts.push_back({folder + "tracklist.txt", masterTrackListText(sheet)});
    texts.push_back({folder + "tracklist.csv", masterTrackListCsv(sheet)});
    texts.push_back({folder + "A.cue", masterCueSheet(sheet, "A", "A" + extension)});
    texts.push_back({folder + "B.cue", masterCueSheet(sheet, "B", "B" + extension)});
  }
  return texts;
}

}  // namespace

bool masterFolderAllowed(const Invocation& run, Console& console) {
  std::string reason;
  if (!FolderBatch::allowed(run.master.folder, reason)) {
    console.note("no master written: '%s' %s", run.master.folder.c_str(), reason.c_str());
    return false;
  }
  // The side files would be in it before the master: it is written whole or not at all.
  const auto where = [](std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // With an error code a path that cannot be resolved comes back empty instead of throwing. The
    // slashes go first because "out/" and "out" could otherwise compare as different paths.
    std::error_code error;
    return std::filesystem::weakly_canonical(folder, error);
  };
  if (!run.render.folder.empty() && where(run.render.folder) == where(run.master.folder)) {
    console.note("no master written: '%s' is also --render's folder", run.master.folder.c_str());
    return false;
  }
  return true;
}

bool writePlanMaster(const Invocation& run, const RecordedPlan& plan, const TrackSources& sources, Console& console,
                     Keyboard& keyboard) {
  // Two entries a tape, A before B: the second tape (t = 1) reads entries 2 and 3 below.
  const std::vector<SideSource> sides = sidesOfPlan(plan);
  MasterRequest request;
  request.sourceFolder = sources.folder();
  request.format = run.master.format;
  request.tone = run.master.tone;
  request.aLonger = run.master.aLonger;
  for (size_t t = 0; t < plan.tapes.size(); ++t) {
    // One tape puts its files straight into the master's folder; several get "1/", "2/" and so on.
    const std::string folder = plan.severalTapes() ? std::to_string(t + 1) + "/" : "";
    request.tapes.push_back({folder, masterSide(sides[2 * t], "A", folder, plan.tapes[t].sideA, request.format),
                             masterSide(sides[2 * t + 1], "B", folder, plan.tapes[t].sideB, request.format)});
  }
  // The texts need frame counts known only after rendering, hence a callback. It refers to
  // `request` and other locals, so it must not be called after this function returns.
  request.texts = [&](const std::vector<MasterTapeReport>& tapes) {
    return masterTexts(request, plan, run.dataFile.typed, tapes);
  };

  const std::string& dir = run.master.folder;
  std::string reason;
  // Asked again because the folder may have changed since the first check.
  if (!FolderBatch::allowed(dir, reason)) {
    console.note("no master written: '%s' %s", dir.c_str(), reason.c_str());
    return false;
  }
  FolderBatch folder;
  if (!folder.open(dir, reason)) {
    console.note("no master written: cannot make a folder beside '%s': %s", dir.c_str(), reason.c_str());
    return false;
  }
  // The same request in the renderer's terms; it also words the track problems below, so it has to
  // outlive the render.
  const RenderRequest named = masterSides(request);
  MasterResult result;
  underRenderControl(named, console, keyboard,
                     [&](RenderControl& control) { result = writeMasterThroughModule(request, control, folder); });
  switch (result.status) {
    case RenderResult::Status::Written:
      // Until this succeeds nothing stands under the requested name, so a failure here counts as
      // no master at all.
      if (!folder.commit(reason)) {
        console.note("no master written: cannot put it in place as '%s': %s", dir.c_str(), reason.c_str());
        return false;
      }
      for (size_t t = 0; t < result.tapes.size(); ++t) {
        // Only side A's padding is reported. At 44.1 kHz, 88200 frames print as 2.00 s.
        if (result.tapes[t].a.padFrames <= 0) continue;
        console.note("master%s: side A padded with %.2f s of silence to side B's length",
                     plan.severalTapes() ? (" of tape " + std::to_string(t + 1)).c_str() : "",
                     static_cast<double>(result.tapes[t].a.padFrames) / masterSampleRate);
      }
      return true;
    case RenderResult::Status::Refused:
      for (const TrackProblem& problem : result.problems) {
        console.note("%s", localeText(problemLine(named, problem)).c_str());
      }
      // The count is passed twice: first to choose singular or plural, then to fill %zu.
      console.notePlural(result.problems.size(), "no master written: %zu track cannot be read",
                         "no master written: %zu tracks cannot be read", result.problems.size());
      return false;
    case RenderResult::Status::Cancelled:
      console.note("%s", "the master was stopped: none written");
      return false;
    // Leaves the switch for the shared failure note, which prints the module's own error.
    case RenderResult::Status::Failed:
      break;
  }
  console.note("no master written: %s", localeText(result.error).c_str());
  return false;
}
