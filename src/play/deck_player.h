// deck_player.h - a plan's sides played to a sound device, sample for sample
// as the render writes them (render/side_stream.h): every track checked before
// anything plays, the position told from what the device has played, a pause
// only between tracks. What the module does; the prompts are the program's.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "play/play_request.h"
#include "play/sound_device.h"
#include "render/checked_tracks.h"

class DeckPlayer {
 public:
  // Checks every track and tries the device; null, with the problems or the
  // device's error in `opened`, when nothing can be played.
  static std::unique_ptr<DeckPlayer> open(const PlayRequest& request, PlayOpened& opened);

  SidePlayed playSide(int side, int first, const PlayControl& control);
  // A sine of `hertz` with its peaks at `dbfs` until `cancel` is set; "" or
  // what failed.
  std::string playTone(double hertz, double dbfs, const std::atomic<bool>& cancel);

  // Where each track starts on side `side`'s clock, and the side's end, as
  // its audio will be: the lead-in, each track at the side's rate, the gaps.
  std::vector<int64_t> trackStarts(int side, int64_t& sideLength) const;

 private:
  PlayRequest request_;
  std::vector<std::vector<CheckedTrack>> checked_;
  std::vector<std::vector<double>> gains_;  // [side][track], in dB
  SoundDevice device_;
};
