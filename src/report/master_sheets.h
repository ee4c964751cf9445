// master_sheets.h - the texts of a master for duplication, made from the
// recorded plan and where the audio went: the track files' names, the track
// list (text and CSV) and a cue sheet per side file. Only texts: the audio and
// the folder are the render's and the driver's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tracklist/recorded_plan.h"

// Where a track lies in its side file, in frames at `MasterSheet::rate`.
struct MasterTrackFrames {
  int64_t start = 0;       // its music in the side file, the tone counted
  int64_t frames = 0;      // its music
  int64_t fileFrames = 0;  // its track file
};

struct MasterSideFrames {
  int64_t frames = 0;      // the side file
  int64_t toneFrames = 0;  // the line-up tone and its silence at the head
  int64_t padFrames = 0;   // silence at the end to side B's length
  std::vector<MasterTrackFrames> tracks;
};

// One tape's master as its texts describe it.
struct MasterSheet {
  const RecordedPlan& plan;
  std::string dataFileName;    // as the run was given it
  int tape = 0;                // index into plan.tapes
  int rate = 44100;            // frames a second
  std::string audioForm;       // "44.1 kHz, 16-bit WAV, stereo"
  std::string extension;       // ".wav", ".flac"
  std::string tone;            // "1000 Hz at -14 dBFS, 30 s" (empty: none)
  MasterSideFrames a, b;
};

// "A_01 Title.wav": side, position, title, made safe as a file name on every
// file system (no / \ : * ? " < > | nor control characters, no dot or blank
// at the end, at most 200 bytes, UTF-8 kept whole); "A_01.wav" for no title.
std::string masterTrackFileName(const std::string& side, int position, const std::string& title,
                                const std::string& extension);

inline constexpr const char* masterCsvHeader =
    "side,position,title,artist,start,length,side_total,start_frame,frames,file";

std::string masterTrackListText(const MasterSheet& sheet);
std::string masterTrackListCsv(const MasterSheet& sheet);

// The cue sheet of side `side` ("A", "B") for its file `audioFile`: an INDEX 01
// at each track's music (CD frames, rounded to the nearest).
std::string masterCueSheet(const MasterSheet& sheet, const std::string& side, const std::string& audioFile);
