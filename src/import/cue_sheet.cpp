#include "import/cue_sheet.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "import/audio_track.h"
#include "import/cue_parser.h"
#include "import/cue_text.h"
#include "import/field_fitting.h"
#include "platform/input_file.h"
#include "import/text_decoding.h"
#include "platform/message_catalogue.h"

namespace {

constexpr int64_t kFramesPerSecond = 75;

std::string twoDigits(int n) {
  std::string digits = std::to_string(n);
  if (n >= 0 && n < 10) digits.insert(digits.begin(), '0');
  return digits;
}

std::string trackName(const std::string& shown, const CueTrack& t) {
  return inNotesLanguage("%s: track %s", shown.c_str(), twoDigits(t.number).c_str());
}

// A position in CD frames as a sheet writes it, mm:ss:ff.
std::string cueTime(int64_t frames) {
  const int64_t f = frames < 0 ? 0 : frames;
  return twoDigits(static_cast<int>(f / kFramesPerSecond / 60)) + ":" +
         twoDigits(static_cast<int>(f / kFramesPerSecond % 60)) + ":" + twoDigits(static_cast<int>(f % kFramesPerSecond));
}

// Lengths in 1/75000 s, so frames (1/75 s) and milliseconds mix exactly.
int64_t secondsOfUnits(int64_t units) { return (units + 37500) / 75000; }

}  // namespace

std::vector<ImportedTrack> readCueSheet(const std::string& bytes, const std::string& shown,
                                        const FileDuration& duration, ImportLog& log) {
  std::vector<ImportedTrack> tracks;
  std::string reason;
  const std::optional<std::string> text = decodeText(bytes, false, reason);
  if (!text) {
    log.fault(shown, reason);
    return tracks;
  }
  const std::string prepared = cueTextForLibcue(*text, shown, log);
  if (prepared.empty()) {
    log.fault(shown, "not a cue sheet: no line holds a cue sheet command");
    return tracks;
  }
  const std::optional<CueSheetText> sheet = parseCueText(prepared);
  if (!sheet || sheet->tracks.empty()) {
    log.fault(shown, sheet ? "no TRACK in this cue sheet" : "not a cue sheet libcue can read");
    return tracks;
  }

  // Each audio file is timed once, however many tracks it holds.
  std::map<std::string, std::optional<int64_t>> durations;
  auto durationOf = [&](const std::string& file, std::string& why) -> std::optional<int64_t> {
    auto found = durations.find(file);
    if (found == durations.end()) {
      std::string first;
      found = durations.emplace(file, duration(file, first)).first;
      if (!found->second) log.fault(shown, inNotesLanguage("audio file '%s': %s", file.c_str(), first.c_str()));
    }
    why = inNotesLanguage("the length of its audio file '%s' is unknown", file.c_str());
    return found->second;
  };

  const std::vector<CueTrack>& all = sheet->tracks;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const CueTrack& t = all[i];
    const std::string name = trackName(shown, t);
    if (!t.audio) {
      log.note(name, "a data track: left out");
      continue;
    }
    if (t.start < 0) {
      log.fault(name, "no INDEX 01");
      continue;
    }
    const CueTrack* next = i + 1 < all.size() ? &all[i + 1] : nullptr;
    // In another file, the track ends with its own file all the same.
    if (next != nullptr && next->start < 0 && next->file == t.file) {
      log.fault(name, "left out: the next track has no INDEX 01 to end it");
      continue;
    }
    // Every track lies within its audio file, where its length is known.
    std::string why;
    const std::optional<int64_t> ms = durationOf(t.file, why);
    const int64_t fileUnits = ms ? *ms * kFramesPerSecond : 0;
    if (ms && t.start * 1000 >= fileUnits) {
      log.fault(name, inNotesLanguage("left out: its INDEX 01 at %s lies past the end of its audio file '%s' (%s)",
                                      cueTime(t.start).c_str(), t.file.c_str(), cueTime(fileUnits / 1000).c_str()));
      continue;
    }
    int64_t units = 0;
    std::optional<int64_t> endFrame;  // none: to the end of the file
    if (next != nullptr && next->file == t.file) {
      if (next->start <= t.start) {
        log.fault(name, inNotesLanguage("left out: the next track starts no later in the same audio file '%s' (a FILE "
                                        "line naming it again?)",
                                        t.file.c_str()));
        continue;
      }
      units = (next->start - t.start) * 1000;
      endFrame = next->start;
      if (ms && next->start * 1000 > fileUnits) {
        endFrame.reset();
        units = fileUnits - t.start * 1000;
        log.note(name, inNotesLanguage("ends with its audio file '%s' at %s: the next track's INDEX 01 lies past it",
                                       t.file.c_str(), cueTime(fileUnits / 1000).c_str()));
      }
    } else {
      if (!ms) {
        log.fault(name, inNotesLanguage("left out: %s", why.c_str()));
        continue;
      }
      units = fileUnits - t.start * 1000;
      // What the next file holds before its first INDEX 01 is this track's end.
      if (next != nullptr && next->start > 0) units += next->start * 1000;
    }
    if (units <= 0) {
      log.fault(name, "left out: it would end before it starts");
      continue;
    }
    const int64_t seconds = secondsOfUnits(units);
    if (seconds > longestTrackSeconds) {
      log.fault(name, tooLongForADataFile(seconds));
      continue;
    }
    ImportedTrack track;
    track.source = name;
    track.file = t.file;  // as the sheet names it; importCueSheet puts where it was found
    std::string slashed = t.file;  // a sheet written on Windows may name "C:\rips\a.wav"
    for (char& c : slashed) c = c == '\\' ? '/' : c;
    track.title = t.title.empty() ? twoDigits(t.number) + " " + fileStem(slashed) : t.title;
    track.artist = t.performer.empty() ? sheet->performer : t.performer;
    track.album = sheet->title;
    track.date = releaseDate(sheet->date);
    track.seconds = static_cast<int32_t>(seconds);
    track.startFrame = t.start;
    track.endFrame = endFrame;
    tracks.push_back(track);
  }
  return tracks;
}

namespace {

// Where the audio file a sheet names is: as named (relative to the sheet's
// folder), else as named with Windows' backslashes, else by its bare name
// beside the sheet, else the same name with another audio extension (a sheet
// written for a WAV image that was then encoded). Empty when none exists.
std::string locateAudio(const std::string& folder, const std::string& file) {
  std::string ignored;
  auto inFolder = [&](const std::string& name) { return !name.empty() && name[0] == '/' ? name : folder + name; };
  std::string slashed = file;
  for (char& c : slashed) c = c == '\\' ? '/' : c;
  const std::string bare = slashed.substr(slashed.find_last_of('/') + 1);
  for (const std::string& candidate : {inFolder(file), inFolder(slashed), folder + bare}) {
    if (canOpen(candidate, ignored)) return candidate;
  }
  const std::string stem = fileStem(bare);
  for (const char* extension : {"flac", "wav", "ape", "wv", "mp3", "ogg", "opus", "m4a", "tta", "aiff"}) {
    const std::string candidate = folder + stem + "." + extension;
    if (canOpen(candidate, ignored)) return candidate;
  }
  return {};
}

}  // namespace

std::vector<ImportedTrack> importCueSheet(const std::string& path, const std::string& shown, ImportLog& log) {
  std::string reason;
  const std::optional<std::string> bytes = readWholeFile(path, reason);
  if (!bytes) {
    log.fault(shown, reason);
    return {};
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::map<std::string, std::string> located;
  const FileDuration duration = [&](const std::string& file, std::string& why) -> std::optional<int64_t> {
    const std::string found = locateAudio(folder, file);
    located[file] = found;
    if (found.empty()) {
      why = inNotesLanguage("not found");
      return std::nullopt;
    }
    if (found != folder + file && found != file) {
      log.note(shown, inNotesLanguage("audio file '%s' read as '%s'", file.c_str(), found.c_str()));
    }
    return playingTime(found, why);
  };
  std::vector<ImportedTrack> tracks = readCueSheet(*bytes, shown, duration, log);
  for (ImportedTrack& track : tracks) track.file = located[track.file];
  return tracks;
}

std::vector<std::string> cueSheetAudioFiles(const std::string& path) {
  std::string reason;
  const std::optional<std::string> bytes = readWholeFile(path, reason);
  if (!bytes) return {};
  const std::optional<std::string> text = decodeText(*bytes, false, reason);
  if (!text) return {};
  // Only which files it names is asked here; what it says of its lines is
  // said when the sheet itself is read.
  std::ostringstream quiet;
  ImportLog log(quiet);
  const std::optional<CueSheetText> sheet = parseCueText(cueTextForLibcue(*text, path, log));
  if (!sheet) return {};
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::vector<std::string> files;
  for (const CueTrack& track : sheet->tracks) {
    const std::string found = locateAudio(folder, track.file);
    if (found.empty()) return {};
    if (std::find(files.begin(), files.end(), found) == files.end()) files.push_back(found);
  }
  return files;
}
