// play_request.h - what the deck player is asked for and what it answers: the
// sides as the render gets them, the sound device, and per side where the
// playing got to. Plain values only: they cross into the play module, so
// nothing here calls into it. The session at the deck (prompts, keys,
// countdown) is the program's, not the module's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/render_request.h"

struct PlayRequest {
  std::vector<SideSource> sides;
  std::string sourceFolder;  // what relative source paths are relative to
  std::string device;        // an ALSA device name; "" the default
  bool normalize = false;    // the tracks at one loudness, as --render --normalize makes them
};

// Where a side is, as played: frames on the side's own clock at its rate
// (from the side's start, the lead-in included), written minus the device's delay.
struct PlayPosition {
  int side = 0;
  int track = 0;              // index into the side's tracks
  int64_t trackStart = 0;     // where it starts on the side
  int64_t trackLength = 0;
  int64_t played = 0;         // the side's clock
  int64_t sideLength = 0;
  int rate = 44100;
};

enum class AtTrack { Go, Pause, Stop };

// The caller's hooks, called from the playing loop in its own thread.
struct PlayControl {
  // A few times a second and whenever a track starts.
  std::function<void(const PlayPosition&)> progress;
  // Before each track after the first played (none: go on).
  std::function<AtTrack(int track)> atTrack;
  // After a Pause, once the device has played out what it had: true goes on
  // with the track, false stops the side.
  std::function<bool(int track)> paused;
  const std::atomic<bool>* cancel = nullptr;  // set: stop at once
};

struct SidePlayed {
  enum class Status { Played, Stopped, Failed };
  Status status = Status::Failed;
  PlayPosition at;    // where it ended
  int underruns = 0;  // the device ran dry (and was restarted)
  std::string error;  // Failed: what went wrong
};

// What opening a session finds: every track checked and the device tried.
struct PlayOpened {
  void* session = nullptr;             // null: nothing can be played
  std::vector<TrackProblem> problems;  // tracks whose audio cannot be read
  std::string error;                   // the device, or another reason
};

// The module's entries, as one table of C-callable functions.
struct PlayEntries {
  void (*open)(const PlayRequest* request, PlayOpened* opened);
  // Side `side` from its track `first` (0: the lead-in first).
  void (*playSide)(void* session, int side, int first, const PlayControl* control, SidePlayed* played);
  // A sine of `hertz` at `dbfs` at the first side's rate until `cancel` is set.
  void (*playTone)(void* session, double hertz, double dbfs, const std::atomic<bool>* cancel, std::string* error);
  void (*close)(void* session);
};
