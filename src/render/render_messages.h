// render_messages.h - the render's results as lines for standard error: each
// side written, each track that stops a render, each track whose audio is not
// the list's length, each gain of --normalize. Header-only, so the program needs no module for them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_catalogue.h"
#include "render/render_request.h"
#include "tracklist/time_text.h"

inline std::string renderTrackName(const std::string& side, int number, const std::string& title) {
  return "side " + side + ", track " + std::to_string(number) + " \"" + title + "\"";
}

// `form` with each "%s" in turn given its detail (data, never a format).
inline std::string withDetails(const std::string& form, const std::vector<std::string>& details) {
  std::string text;
  size_t next = 0;
  for (size_t at = 0; at < form.size(); ++at) {
    if (form.compare(at, 2, "%s") == 0 && next < details.size()) {
      text += details[next++];
      ++at;
    } else {
      text += form[at];
    }
  }
  return text;
}

// A track's problem in the notes' language: its form's translation with the
// details put in, or its fixed reason's.
inline std::string problemReason(const TrackProblem& problem) {
  if (problem.form.empty()) return translatedNote(problem.reason.c_str());
  return withDetails(translatedNote(problem.form.c_str()), problem.details);
}

// side A, track 3 "Title": missing: music/x.flac
inline std::string problemLine(const RenderRequest& request, const TrackProblem& problem) {
  const std::string side = problem.side >= 0 && static_cast<size_t>(problem.side) < request.sides.size()
                               ? request.sides[static_cast<size_t>(problem.side)].name
                               : "?";
  const std::string reason = problemReason(problem);
  if (problem.path.empty()) {
    return inNotesLanguage("side %s, track %d \"%s\": %s", side.c_str(), problem.number, problem.title.c_str(),
                           reason.c_str());
  }
  return inNotesLanguage("side %s, track %d \"%s\": %s: %s", side.c_str(), problem.number, problem.title.c_str(),
                         reason.c_str(), problem.path.c_str());
}

// side A: tape/A.flac, 44100 Hz, 16-bit, 23:41 (9 tracks)
inline std::string sideLine(const SideReport& side) {
  const size_t tracks = side.tracks.size();
  return pluralInNotesLanguage(tracks, "side %s: %s, %d Hz, %d-bit, %s (%zu track)",
                               "side %s: %s, %d Hz, %d-bit, %s (%zu tracks)", side.name.c_str(),
                               side.audioPath.c_str(), side.sampleRate, side.bits,
                               clockText(std::llround(side.seconds)).c_str(), tracks);
}

// side A, track 3 "Title": 4:12 of audio where the list says 3:58
inline std::string lengthLine(const SideReport& side, const TrackReport& track) {
  return inNotesLanguage("side %s, track %d \"%s\": %s of audio where the list says %s", side.name.c_str(),
                         track.number, track.title.c_str(),
                         clockText(std::llround(track.realSeconds)).c_str(),
                         clockText(std::llround(track.listedSeconds)).c_str());
}

// side A, track 3 "Title": gain -4.2 dB
inline std::string gainLine(const SideReport& side, const TrackReport& track) {
  return inNotesLanguage("side %s, track %d \"%s\": gain %+.1f dB", side.name.c_str(), track.number,
                         track.title.c_str(), track.gainDb);
}

// "[###########.........]  55 %  side A, track 3 "Title"", or "measuring"
// in place of the side while --normalize reads every track first.
inline std::string progressLine(const RenderRequest& request, const RenderProgress& progress, int width = 20) {
  const int64_t total = std::max<int64_t>(progress.totalFrames, 1);
  const int64_t done = std::clamp<int64_t>(progress.doneFrames, 0, total);
  const auto filled = static_cast<size_t>(done * width / total);
  std::string line = "[" + std::string(filled, '#') + std::string(static_cast<size_t>(width) - filled, '.') + "] ";
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d %%", static_cast<int>(done * 100 / total));
  line += percent;
  const auto side = static_cast<size_t>(progress.side), track = static_cast<size_t>(progress.track);
  if (progress.side < 0 || side >= request.sides.size() || progress.track < 0 ||
      track >= request.sides[side].tracks.size()) {
    return line;
  }
  const TrackSource& source = request.sides[side].tracks[track];
  return line + "  " + (progress.measuring ? "measuring " : "") +
         renderTrackName(request.sides[side].name, source.number, source.title);
}

// "track 5 "X" at 2:13", or "the lead-in or a gap", for a place on `side`.
inline std::string placeText(const SideSource& side, const SidePlace& place, int rate) {
  if (place.track < 0 || static_cast<size_t>(place.track) >= side.tracks.size()) {
    return inNotesLanguage("in the lead-in or a gap");
  }
  const TrackSource& track = side.tracks[static_cast<size_t>(place.track)];
  return inNotesLanguage("track %d \"%s\" at %s", track.number, track.title.c_str(),
                         clockText(place.inTrack / std::max(rate, 1)).c_str());
}

// side A: set the deck's level at 12:34: track 5 "X" at 2:13 (the loudest 3 s,
// -9.8 LUFS); true peak -0.4 dBTP at 15:02: track 6 "Y" at 0:48
inline std::string levelsLine(const SideSource& side, const SideLevels& levels) {
  const int rate = std::max(levels.rate, 1);
  if (!std::isfinite(levels.loudestLufs)) return inNotesLanguage("side %s: silent, no level to set", side.name.c_str());
  return inNotesLanguage("side %s: set the deck's level at %s: %s (the loudest 3 s, %.1f LUFS); true peak %.1f dBTP at "
                         "%s: %s",
                         side.name.c_str(), clockText(levels.loudest.frame / rate).c_str(),
                         placeText(side, levels.loudest, rate).c_str(), levels.loudestLufs, levels.peakDb,
                         clockText(levels.peak.frame / rate).c_str(), placeText(side, levels.peak, rate).c_str());
}
