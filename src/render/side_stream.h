// side_stream.h - a side's audio as one stream of stereo blocks at the side's
// rate: the lead-in's silence, each track (resampled where its own rate
// differs, with its gain) and the gaps' silence between. The one home of that
// order, for the side file and for the deck alike; where the blocks go is the
// sink's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/checked_tracks.h"
#include "render/render_request.h"

enum class StreamStep { Done, Cancelled, Failed, PutFailed };

class SideSink {
 public:
  virtual ~SideSink() = default;
  // `frames` stereo frames at the side's rate; false (with the reason) stops
  // the side as PutFailed.
  virtual bool put(const float* stereo, int64_t frames, std::string& reason) = 0;
  // Before track `t` and its gap; false stops the side as Cancelled.
  virtual bool beforeTrack(size_t /*t*/) { return true; }
  // Track `t`'s music begins with the next frame put (the lead-in or the gap
  // before it has been put): where the master starts a track's file. False
  // (with the reason) stops the side as PutFailed.
  virtual bool trackStarts(size_t /*t*/, std::string& /*reason*/) { return true; }
  // `frames` source frames were read (progress).
  virtual void read(int64_t /*frames*/) {}
  virtual bool cancelled() const { return false; }
};

// Silence of `seconds` as frames at `rate`; nothing for a time that is none.
int64_t silenceFrames(double seconds, int rate);

// The silence before track `t` (t > 0) of `side` at `rate`: the track's own
// gap where it has one (--spread-gaps), else the side's.
int64_t gapFramesBefore(const SideSource& side, size_t t, int rate);

// `frames` of silence into `sink`.
bool writeSilence(SideSink& sink, int64_t frames, std::string& reason);

struct StreamedSide {
  StreamStep step = StreamStep::Done;
  size_t track = 0;                  // the track that stopped it
  std::string reason;                // why, when not Done
  std::vector<int64_t> trackFrames;  // of each track streamed, from `first`
  std::vector<int64_t> trackStarts;  // where each one's music began, in frames from the stream's start
  std::optional<size_t> fadedTrack;  // --fade-end: the track the side's end faded out and cut
  int64_t frames = 0;                // all that was put
};

// The side from its track `first` on: from the first, the lead-in comes
// first; from a later one, that track comes at once, with no gap before it.
// `gains[t]` in dB (empty: none). With the side's end set (--fade-end) the
// stream stops exactly there, the track playing then faded out linearly over
// the side's fade before it.
StreamedSide streamSide(const SideSource& side, const std::vector<CheckedTrack>& tracks,
                        const std::vector<double>& gains, int rate, size_t first, SideSink& sink);

// Reads the track's frames in blocks, as stereo, into `use(float*, frames)`
// (false: Failed), with the sink's progress and cancel.
StreamStep readTrackFrames(const CheckedTrack& track, SideSink& hooks, std::string& reason,
                           const std::function<bool(float*, int64_t)>& use);
