// render_messages.h - the render's results as lines for standard error: each
// track that stops a render, each track whose audio is not the list's length,
// each gain of --normalize. Header-only, so the program needs no module for them.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "render/render_request.h"
#include "tracklist/time_text.h"

inline std::string renderTrackName(const std::string& side, int number, const std::string& title) {
  return "side " + side + ", track " + std::to_string(number) + " \"" + title + "\"";
}

// side A, track 3 "Title": missing: music/x.flac
inline std::string problemLine(const RenderRequest& request, const TrackProblem& problem) {
  const std::string side = problem.side >= 0 && static_cast<size_t>(problem.side) < request.sides.size()
                               ? request.sides[static_cast<size_t>(problem.side)].name
                               : "?";
  return renderTrackName(side, problem.number, problem.title) + ": " + problem.reason +
         (problem.path.empty() ? "" : ": " + problem.path);
}

// side A, track 3 "Title": 4:12 of audio where the list says 3:58
inline std::string lengthLine(const SideReport& side, const TrackReport& track) {
  return renderTrackName(side.name, track.number, track.title) + ": " +
         clockText(std::llround(track.realSeconds)) + " of audio where the list says " +
         clockText(std::llround(track.listedSeconds));
}

// side A, track 3 "Title": gain -4.2 dB
inline std::string gainLine(const SideReport& side, const TrackReport& track) {
  char gain[32];
  std::snprintf(gain, sizeof gain, "%+.1f dB", track.gainDb);
  return renderTrackName(side.name, track.number, track.title) + ": gain " + gain;
}
