/*
 * Prints a plan over several tapes to the console, in either the listing or the data form.
 * printTapeSet drives it: the whole list first, then the target lines, then two sides a tape, then
 * what was left out. The sides hold places in the track list, which trackAt resolves, so the list
 * must be the one the set was planned from.
 */
#include "album/tapes_report.h"

#include "platform/console.h"
#include "report/listings.h"
#include "texts.h"
#include "tracklist/time_value.h"
#include "tracklist/wrapping.h"

namespace {

// The place is not checked against the list; callers pass only places from the set.
const TrackEntry& trackAt(const std::vector<TrackEntry>& tracks, int track) {
  return tracks[static_cast<size_t>(track)];
}

// As the one-tape report prints a side: its tracks and its total.
void printSide(Console& console, const std::vector<TrackEntry>& tracks, const std::vector<int>& side) {
  const OutputForm form = console.form();
  int32_t total = 0;
  int line = 0;
  for (const int t : side) {
    const TrackEntry& track = trackAt(tracks, t);
    // The running total is kept in 32 bits through wrapAdd32, so a sum past the range wraps
    // instead of being undefined signed overflow.
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == OutputForm::Listing) {
      // The last column is the track's 1-based number in the list as read, while the first counts
      // within this side: place 6 standing second prints 2 and 7.
      console.emitLine(Mark::Plain, "%2d %-*s %-*s %*s %-*s %3d\n", ++line, titleWidth, track.title.data(), artistWidth,
                       track.artist.data(), timeWidth, time.c_str(), timeWidth, TimeString(total).c_str(), t + 1);
    } else {
      printDataTrackLine(console, Mark::Plain, " ", track, true);
    }
  }
  printTotalLine(console, texts::totalLabel, total);
}

// As the one-tape run prints the list as read, of any length.
void printTracksAsRead(Console& console, const std::vector<TrackEntry>& tracks) {
  const OutputForm form = console.form();
  printColumnHeader(console);
  int32_t total = 0;
  int line = 0;
  for (const TrackEntry& track : tracks) {
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == OutputForm::Listing) {
      console.emitLine(Mark::Plain, "%2d %-*s %-*s %-*s %-*s\n", ++line, titleWidth, track.title.data(), artistWidth,
                       track.artist.data(), timeWidth, time.c_str(), timeWidth, TimeString(total).c_str());
    } else {
      printDataTrackLine(console, Mark::Commentable, "", track, false);
    }
  }
  printTotalLine(console, texts::totalLabel, total);
  console.emitLine(Mark::Plain, "\n");
}

}  // namespace

void printTapeSet(Console& console, const RunOptions& options, int32_t targetSeconds,
                  const std::vector<TrackEntry>& tracks, const TapeSet& set) {
  printTracksAsRead(console, tracks);
  // Only the target is filled in; the rest of the plan stays zero, as printTargetLines takes a
  // one-tape plan.
  TapePlan targets{};
  targets.targetSeconds = targetSeconds;
  printTargetLines(console, options, targets);
  const int count = set.tapeCount();
  for (int tape = 0; tape < count; ++tape) {
    console.emitLine(Mark::Commentable, "%d/%d\n", tape + 1, count);
    printColumnHeader(console);
    console.emitLine(Mark::Commentable, "%s", texts::sideAHeading);
    // Sides lie two a tape, A before B: the second tape (index 1) takes sides 2 and 3.
    printSide(console, tracks, set.sides[static_cast<size_t>(2 * tape)].tracks);
    console.emitLine(Mark::Plain, "\n");
    console.emitLine(Mark::Commentable, "%s", texts::sideBHeading);
    printSide(console, tracks, set.sides[static_cast<size_t>(2 * tape + 1)].tracks);
    console.emitLine(Mark::Plain, "\n");
  }
  // With every track placed, the heading and its zero total are left out.
  if (!set.unrecorded.empty()) {
    console.emitLine(Mark::Commentable, "%s", texts::unrecordedHeading);
    printSide(console, tracks, set.unrecorded);
    console.emitLine(Mark::Plain, "\n");
  }
}
