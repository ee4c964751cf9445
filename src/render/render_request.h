// render_request.h - what the renderer is asked for and what it answers: the
// sides as plain lists of audio sources, the output settings, and per side and
// per track what was written. Plain values only: they cross into the render
// module, so nothing here calls into it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tracklist/line_up_tone.h"

// One track's audio: a whole file, or for a cue sheet's track the part of its
// file between two index points (CD frames, 75 a second; no end: to the file's end).
struct TrackSource {
  std::string path;  // relative paths are taken from RenderRequest::sourceFolder
  std::optional<int64_t> startFrame, endFrame;
  std::string title;
  int number = 0;
  double listedSeconds = 0;  // the time the list gives, to tell a replaced file
  std::string problem;       // what the list's source lines say is wrong ("" none)
  double gapBeforeSeconds = -1;  // the silence before it when its side has its own gaps; -1: the side's gap
};

// One side: written as `name` + ".flac" (or ".wav") and `name` + ".m3u8".
struct SideSource {
  std::string name;  // "A", "B", "1A", ...
  std::vector<TrackSource> tracks;
  double leadInSeconds = 0;
  double gapSeconds = 0;
  // --fade-end: the side ends at `endSeconds` on its clock (its capacity): the
  // track playing there fades out linearly over the last `fadeSeconds` before
  // it and stops, and nothing after it is played. 0: the side plays whole.
  double endSeconds = 0;
  double fadeSeconds = 0;
};

enum class RenderFormat { Flac, Wav };

// A side's two files in `folder`: its audio ("out/A.flac" or "out/A.wav"),
// then its playlist ("out/A.m3u8"). The one home of these names: the renderer
// writes them, the program checks them before anything is written.
inline std::array<std::string, 2> sideFileNames(const std::string& folder, const std::string& side,
                                                RenderFormat format) {
  const std::string at = folder.empty() ? "" : folder + (folder.back() == '/' ? "" : "/");
  return {at + side + (format == RenderFormat::Flac ? ".flac" : ".wav"), at + side + ".m3u8"};
}

struct RenderRequest {
  std::vector<SideSource> sides;
  std::string folder;        // where the side files go; it must exist
  std::string sourceFolder;  // what relative source paths are relative to ("" = the working folder)
  RenderFormat format = RenderFormat::Flac;
  bool normalize = false;
  std::vector<std::string> keepPaths;  // never written over (the data file); sources never are either
  bool toneFile = false;  // also the line-up tone as tone.flac beside the sides
  LineUpTone tone;
  bool levels = false;  // also each side's levels (--levels), measured on the stream written
};

// The line-up tone's file in `folder`.
inline std::string toneFileName(const std::string& folder) {
  return (folder.empty() ? "" : folder + (folder.back() == '/' ? "" : "/")) + "tone.flac";
}

struct RenderProgress {
  int side = 0;  // index into RenderRequest::sides
  int track = 0;           // index into its tracks
  bool measuring = false;  // the loudness pass of normalize, before the side is written
  int64_t doneFrames = 0;  // source frames read so far, of the whole job's
  int64_t totalFrames = 0;
};

// The caller's hooks: called between blocks of audio, from the rendering thread.
struct RenderControl {
  std::function<void(const RenderProgress&)> progress;
  const std::atomic<bool>* cancel = nullptr;  // set: stop at the next block, leave nothing behind
  // Where the side files are written: the program's own writer, whose signal
  // handlers know the temporaries (none: the renderer makes its own).
  FileBatch* files = nullptr;
};

// A track that stops the whole job before anything is written.
struct TrackProblem {
  int side = 0;
  int number = 0;
  std::string title;
  std::string path;    // as the list gives it
  std::string reason;  // "no audio source", "missing", "not audio: ...", "outside its file (4:10)"
  // The reason as a text of the notes' catalogue: `form`'s "%s" are
  // `details` in order (a system's message, a cue point), so the note can be
  // said in the notes' language; empty: `reason` is a fixed text, looked up whole.
  std::string form;
  std::vector<std::string> details;
};

struct TrackReport {
  int number = 0;
  std::string title;
  double listedSeconds = 0;
  double realSeconds = 0;     // of the audio written for it
  bool lengthDiffers = false; // by more than a second from the list's time
  double gainDb = 0;          // applied with normalize; 0 otherwise
};

struct SideReport {
  std::string name;
  std::string audioPath, playlistPath;
  int sampleRate = 0;
  int bits = 0;
  int64_t frames = 0;  // the side file's length, lead-in and gaps included
  double seconds = 0;
  std::vector<TrackReport> tracks;
};

// A place on a side: its frame on the side's clock, and the track it falls in
// (-1: the lead-in or a gap) with the frame within it.
struct SidePlace {
  int64_t frame = 0;
  int track = -1;
  int64_t inTrack = 0;
};

// --levels, per side: the loudest 3-second passage (its middle) and the true peak.
struct SideLevels {
  std::string name;
  int rate = 44100;
  double loudestLufs = 0;  // -infinity: a silent side
  SidePlace loudest;
  double peakDb = 0;       // dBTP; -infinity: a silent side
  SidePlace peak;
};

struct RenderResult {
  enum class Status { Written, Refused, Cancelled, Failed };
  Status status = Status::Failed;
  std::vector<TrackProblem> problems;  // Refused: every track that stopped it
  std::vector<SideReport> sides;       // the sides written (all of them when Written)
  std::vector<SideLevels> levels;      // with RenderRequest::levels, each side's when Written
  std::string error;                   // Refused by a destination, Failed: what went wrong
};

struct LevelsResult {
  RenderResult::Status status = RenderResult::Status::Failed;  // Written: measured
  std::vector<TrackProblem> problems;
  std::vector<SideLevels> sides;
  std::string error;
};
