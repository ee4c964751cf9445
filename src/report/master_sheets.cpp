/*
 * Turns a MasterSheet into strings: track file names, a track list as text and as CSV, and a cue
 * sheet for a side. The recorded plan gives titles and artists, MasterSideFrames the positions;
 * the two are paired by index, and the shorter list ends the loop. Frame counts are rounded to
 * whole seconds for the lists and to CD frames for the cue sheet. Clock times in the lists start
 * after the line-up tone, while cue times and the CSV's start_frame count from the head of the
 * side file.
 */
#include "report/master_sheets.h"

#include <cmath>
#include <cstdio>

#include "report/recording_sheet.h"
#include "tracklist/time_text.h"

namespace {

// Bounds the title's part of the name; side, number and extension come on top of it.
constexpr size_t kMaxNameBytes = 200;
constexpr int64_t kCdFramesPerSecond = 75;

// Frames as whole seconds, to the nearest.
int64_t secondsOf(int64_t frames, int rate) { return (frames + rate / 2) / rate; }

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A cue sheet's text: its quotes have no escape, and a line ends the command.
std::string cueText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative, compare below 0x20 and
    // turn into blanks.
    const auto byte = static_cast<unsigned char>(c);
    out += c == '"' ? '\'' : (byte < 0x20 || byte == 0x7f) ? ' ' : c;
  }
  return out;
}

// "mm:ss:ff" of a frame of audio at `rate`, to the nearest CD frame.
std::string cueTime(int64_t frame, int rate) {
  // Rounded once, before the split, so a carry reaches the seconds and minutes. Frame 1000000 at
  // 44100 Hz is CD frame 1701, which is 22 seconds and 51 frames: "00:22:51".
  const int64_t cd = (frame * kCdFramesPerSecond + rate / 2) / rate;
  const int64_t minutes = cd / (60 * kCdFramesPerSecond), seconds = cd / kCdFramesPerSecond % 60,
                frames = cd % kCdFramesPerSecond;
  return (minutes < 10 ? "0" : "") + std::to_string(minutes) + ":" + twoDigits(static_cast<int>(seconds)) + ":" +
         twoDigits(static_cast<int>(frames));
}

const RecordedSide& sideOf(const MasterSheet& sheet, bool a) {
  // The index is not checked here, so sheet.tape must be valid for plan.tapes. The result refers
  // into the plan and is no copy.
  const RecordedTape& tape = sheet.plan.tapes[static_cast<size_t>(sheet.tape)];
  return a ? tape.sideA : tape.sideB;
}

std::string column(const std::string& text, size_t width) {
  // The test keeps the unsigned subtraction from wrapping; text wider than the column is kept
  // whole.
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

void appendSide(std::string& out, const MasterSheet& sheet, bool a) {
  const std::string name = a ? "A" : "B";
  const RecordedSide& side = sideOf(sheet, a);
  const MasterSideFrames& frames = a ? sheet.a : sheet.b;
  out += "\nSide " + name + "\n";
  if (side.tracks.empty()) out += "  (no tracks)\n";
  else out += "  Pos    Start   Length  Title / Artist\n";
  for (size_t t = 0; t < side.tracks.size() && t < frames.tracks.size(); ++t) {
    const RecordedTrack& track = side.tracks[t];
    const MasterTrackFrames& at = frames.tracks[t];
    // Three blanks after A1 and two after A10 keep the times in line. With 35 s of tone and
    // silence at 44100 Hz, toneFrames is 1543500, and a track starting at that frame is listed at
    // zero.
    out += "  " + name + std::to_string(t + 1) + std::string(t + 1 < 10 ? 3 : 2, ' ') +
           column(clockText(secondsOf(at.start - frames.toneFrames, sheet.rate)), 7) + "  " +
           column(clockText(secondsOf(at.frames, sheet.rate)), 7) + "  " + track.title +
           (track.artist.empty() ? "" : " / " + track.artist) + "\n";
  }
  // The side file less its tone, so silence padded at the end is counted in the total.
  out += "Side " + name + " total: " + clockText(secondsOf(frames.frames - frames.toneFrames, sheet.rate)) + "\n";
  // The sentence names side A whichever side is being written, so padFrames belongs in sheet.a
  // alone.
  if (frames.padFrames > 0) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(frames.padFrames) / sheet.rate);
    out += "Side A is padded with " + std::string(seconds) + " s of silence at its end, to side B's length\n";
  }
}

void appendSideCsv(std::string& out, const MasterSheet& sheet, bool a) {
  const std::string name = a ? "A" : "B";
  const RecordedSide& side = sideOf(sheet, a);
  const MasterSideFrames& frames = a ? sheet.a : sheet.b;
  const std::string total = clockText(secondsOf(frames.frames - frames.toneFrames, sheet.rate));
  for (size_t t = 0; t < side.tracks.size() && t < frames.tracks.size(); ++t) {
    const RecordedTrack& track = side.tracks[t];
    const MasterTrackFrames& at = frames.tracks[t];
    // The cells must keep the order of masterCsvHeader. start leaves the tone out but start_frame
    // counts it, and the frames column is the length of the track file, not at.frames.
    out += name + "," + std::to_string(t + 1) + "," + csvTextCell(track.title) + "," + csvTextCell(track.artist) + "," +
           clockText(secondsOf(at.start - frames.toneFrames, sheet.rate)) + "," +
           clockText(secondsOf(at.frames, sheet.rate)) + "," + total + "," + std::to_string(at.start) + "," +
           std::to_string(at.fileFrames) + "," +
           csvTextCell("tracks/" + masterTrackFileName(name, static_cast<int>(t + 1), track.title, sheet.extension)) +
           "\n";
  }
}

}  // namespace

std::string masterTrackFileName(const std::string& side, int position, const std::string& title,
                                const std::string& extension) {
  std::string name = side + "_" + twoDigits(position);
  std::string safe;
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    // Such a byte becomes '_', so "a/b?" ends up as "A_01 a_b_.wav".
    const bool unsafe = byte < 0x20 || byte == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    safe += unsafe ? '_' : c;
  }
  // Whole UTF-8 characters only, within the length a name may have.
  if (safe.size() > kMaxNameBytes) {
    // Moves back while the first byte to be dropped continues a character. If a two-byte letter
    // fills bytes 199 and 200, the cut falls at 199 and the letter goes whole. Blanks and dots are
    // trimmed afterwards, since the cut may leave some at the end.
    size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
  }
  while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
  // A title of nothing but dots and blanks is empty by now and is left out, with its separating
  // blank.
  if (!safe.empty()) name += " " + safe;
  return name + extension;
}

std::string masterTrackListText(const MasterSheet& sheet) {
  const RecordedPlan& plan = sheet.plan;
  std::string out = "Master of " + sheet.dataFileName;
  if (plan.severalTapes()) out += ", tape " + std::to_string(sheet.tape + 1) + " of " + std::to_string(plan.tapes.size());
  out += "\n";
  out += sheetTapeLines(plan);
  out += "Audio: " + sheet.audioForm + "; a file per side (A" + sheet.extension + ", B" + sheet.extension +
         ") and per track (tracks/)\n";
  // The wording follows sheet.tone while the times subtract toneFrames, so an empty tone must go
  // with toneFrames of 0.
  if (sheet.tone.empty()) {
    out += "Line-up tone: none; times from the start of the side file\n";
  } else {
    // The 5 s is fixed text, not worked out from toneFrames; the two have to be changed together.
    out += "Line-up tone: " + sheet.tone + ", then 5 s of silence, at the head of each side file; not part of the "
           "plan's tape time: the times below start after it\n";
  }
  appendSide(out, sheet, true);
  appendSide(out, sheet, false);
  return out;
}

std::string masterTrackListCsv(const MasterSheet& sheet) {
  std::string out = std::string(masterCsvHeader) + "\n";
  appendSideCsv(out, sheet, true);
  appendSideCsv(out, sheet, false);
  return out;
}

std::string masterCueSheet(const MasterSheet& sheet, const std::string& side, const std::string& audioFile) {
  // Any other value than "A" selects side B.
  const bool a = side == "A";
  const RecordedSide& recorded = sideOf(sheet, a);
  const MasterSideFrames& frames = a ? sheet.a : sheet.b;
  std::string out = "REM COMMENT \"taplan master";
  if (sheet.plan.severalTapes()) out += ", tape " + std::to_string(sheet.tape + 1);
  out += "\"\nTITLE \"Side " + side + "\"\nFILE \"" + cueText(audioFile) + "\" WAVE\n";
  for (size_t t = 0; t < recorded.tracks.size() && t < frames.tracks.size(); ++t) {
    const RecordedTrack& track = recorded.tracks[t];
    out += "  TRACK " + twoDigits(static_cast<int>(t + 1)) + " AUDIO\n";
    out += "    TITLE \"" + cueText(track.title) + "\"\n";
    if (!track.artist.empty()) out += "    PERFORMER \"" + cueText(track.artist) + "\"\n";
    // The tone is not subtracted, as a player counts from the head of the file: after 35 s of tone
    // and silence the first track is at 00:35:00.
    out += "    INDEX 01 " + cueTime(frames.tracks[t].start, sheet.rate) + "\n";
  }
  return out;
}
