// track_pins.h - the tape maker's pins on tracks: a side, the opener or the
// closer of its side, or never recorded; as the data file's directive lines
// (";@side A", ";@first", ";@last", ";@skip" above a track) and the command
// line (--pin, --first, --last, --skip) give them. Their checks for
// contradictions live here; the planning around them does not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tracklist/tape_model.h"

// Where a track may go in a search: anywhere (side A, side B or unrecorded),
// only onto one side (-S or a pin), or onto either side but never left out
// (a pinned opener or closer whose side is free).
enum class Placement : uint8_t { Free, SideAOnly, SideBOnly, EitherSide };

struct TrackPin {
  char side = 0;  // 'A', 'B', or 0: either
  bool first = false;
  bool last = false;
  bool skip = false;
  bool any() const { return side != 0 || first || last || skip; }
};

namespace pin_lines {

// A directive line's key after ";@" and its value ("side A", "first"): true
// when it is one, with the pin in `pin`.
bool readDirective(std::string_view key, std::string_view value, bool hasValue, TrackPin& pin);

// The directive lines of a pin, as the data form writes them above its track.
std::vector<std::string> linesFor(const TrackPin& pin);

}  // namespace pin_lines

// A pin from the command line, by the track's number in the list.
struct PinRequest {
  int number = 0;
  TrackPin pin;
  std::string typed;  // "--pin=7:A", for the messages
};

// The value of --pin ("7:A,3:B"), --first, --last or --skip ("2,9") into
// requests; false when it is not one.
bool readPinValue(std::string_view option, std::string_view value, std::vector<PinRequest>& requests);

// The list's pins (one per track, from its directive lines) with the command
// line's: per track, in list order. Refused, with the reason naming the
// tracks, where they contradict one another: a number past the list, a track
// on both sides, pinned and skipped, both first and last, two openers (or
// closers) on one side or more than two in all. Empty on success.
std::string mergePins(const std::vector<TrackPin>& listed, const std::vector<PinRequest>& requests, int trackCount,
                      std::vector<TrackPin>& pins);

// The openers' and closers' sides settled where one is pinned and another is
// not (the other takes the other side); when two are free, the two ways they
// can stand. One set or more, each with every pin of `pins`.
std::vector<std::vector<TrackPin>> pinChoices(const std::vector<TrackPin>& pins);

// The tracks pinned to a side (given seconds per track, and how a side of
// them is measured) that alone overrun `top`: the reason naming them, or empty.
struct PinSideMeasure {
  int64_t offset = 0;  // a side's tape time is its tracks' steps + offset
  int64_t gap = 0;     // a step is a track's time + gap
};
std::string pinOverrun(const std::vector<TrackPin>& pins, const std::vector<int32_t>& seconds,
                       const PinSideMeasure& measure, int64_t top, const std::string& topText);

// The same on a run's tape model, a side ending at `most` (with a tape, its
// capacity), the free openers and closers standing whichever way fits.
std::string pinsOverrunASide(const std::vector<TrackPin>& pins, const std::vector<int32_t>& seconds,
                             const TapeModel& tape, int64_t most);

// "track 3", "tracks 3 and 7", "tracks 2, 5 and 9".
std::string trackNamesText(const std::vector<int>& numbers);
