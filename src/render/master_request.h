// master_request.h - what the master writer is asked for and what it answers:
// each tape's two sides with the names of their side and track files inside
// the master's folder, the audio's form, the line-up tone and side A's
// padding; per side and track the frames written. Plain values only: they
// cross into the render module, so nothing here calls into it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/render_request.h"

// The master's audio: always 44.1 kHz stereo.
enum class MasterFormat { Wav16, Wav24, Flac };
inline constexpr int masterSampleRate = 44100;

inline const char* masterExtension(MasterFormat format) { return format == MasterFormat::Flac ? ".flac" : ".wav"; }
inline int masterBits(MasterFormat format) { return format == MasterFormat::Wav24 ? 24 : 16; }

// --master-tone: a sine at the head of each side file, then silence.
struct MasterTone {
  bool on = false;
  double hertz = 1000;
  double dbfs = -14;
  double seconds = 30;
  double silenceSeconds = 5;
};

struct MasterSide {
  SideSource side;                      // its tracks, lead-in and gap; named as the messages name it ("A", "1A")
  std::string audioPath;                // inside the master's folder: "A.wav", "1/A.wav"
  std::vector<std::string> trackPaths;  // one per track: "tracks/A_01 Title.wav", "1/tracks/..."
};

struct MasterTape {
  std::string folder;  // inside the master's folder: "" for one tape, "1/", "2/" ...
  MasterSide a, b;
};

// Where a track lies in its side file, in frames at the master's rate.
struct MasterTrackReport {
  int64_t start = 0;       // its music's first frame in the side file (the tone before it counted)
  int64_t frames = 0;      // its music
  int64_t fileStart = 0;   // its track file's first frame in the side file
  int64_t fileFrames = 0;  // its track file: from its music's start (the first from the side's) to the next's
};

struct MasterSideReport {
  int64_t frames = 0;      // the side file's length
  int64_t toneFrames = 0;  // the tone and its silence at the head
  int64_t padFrames = 0;   // silence added at the end (side A to side B's length)
  std::vector<MasterTrackReport> tracks;
};

struct MasterTapeReport {
  MasterSideReport a, b;
};

// A text file of a tape's folder (the track list, a cue sheet), held whole.
struct MasterText {
  std::string path;  // inside the master's folder, as the audio's
  std::string bytes;
};

struct MasterRequest {
  std::vector<MasterTape> tapes;
  std::string sourceFolder;  // what relative source paths are relative to
  MasterFormat format = MasterFormat::Wav16;
  MasterTone tone;
  bool aLonger = false;  // side A padded with silence at its end to side B's length
  // Called once the audio is written, before the checksums: the texts made
  // from what was written. Every file of a tape's folder, these included, is
  // listed in its MD5SUMS.
  std::function<std::vector<MasterText>(const std::vector<MasterTapeReport>&)> texts;
};

struct MasterResult {
  RenderResult::Status status = RenderResult::Status::Failed;
  std::vector<TrackProblem> problems;  // Refused: every track that stopped it (side: index into the sides in order)
  std::vector<MasterTapeReport> tapes;
  std::string error;
};

// The sides of a request in order (A and B of each tape), as the render's
// checks and messages take them.
inline RenderRequest masterSides(const MasterRequest& request) {
  RenderRequest sides;
  for (const MasterTape& tape : request.tapes) {
    sides.sides.push_back(tape.a.side);
    sides.sides.push_back(tape.b.side);
  }
  sides.sourceFolder = request.sourceFolder;
  return sides;
}
