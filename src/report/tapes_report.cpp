/*
 * Prints a set of several tapes: first the whole list as read with the target lines, then each
 * tape with its two sides, and last the tracks that found no place on any tape. It reads the
 * recorded plan, whose tracks carry their own entry and number, so no track table is looked up.
 * Totals start again at zero for each side, while one AlbumLines object runs through all tapes and
 * the unrecorded tracks.
 */
#include "report/tapes_report.h"

#include "platform/console.h"
#include "report/listings.h"
#include "texts.h"
#include "tracklist/time_value.h"
#include "tracklist/wrapping.h"

namespace {

// As the one-tape report prints a side: its tracks and its total.
void printSide(Console& console, const std::vector<RecordedTrack>& side, const TrackSources* sources,
               AlbumLines& albums) {
  const OutputForm form = console.form();
  int32_t total = 0;
  int line = 0;
  for (const RecordedTrack& recorded : side) {
    const TrackEntry& track = recorded.entry;
    // Added before printing, so the running total on a listing line includes that line's own
    // track.
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == OutputForm::Listing) {
      console.emitLine(Mark::Plain, "%2d %-*s %-*s %*s %-*s %3d\n", ++line, titleWidth, track.title.data(), artistWidth,
                       track.artist.data(), timeWidth, time.c_str(), timeWidth, TimeString(total).c_str(), recorded.number);
    } else {
      // A filler's number is its pool's line: the list's lines are not its.
      if (!recorded.filler) printTrackSourceLines(console, sources, recorded.number - 1, albums);
      printDataTrackLine(console, Mark::Plain, " ", track, true);
    }
  }
  printTotalLine(console, texts::totalLabel, total);
}

// As the one-tape run prints the list as read, of any length.
void printTracksAsRead(Console& console, const RecordedPlan& plan) {
  const OutputForm form = console.form();
  printColumnHeader(console);
  int32_t total = 0;
  int line = 0;
  // The tracks come back in the order read, not by tape, so the running total here spans the whole
  // list.
  for (const RecordedTrack* recorded : tracksAsRead(plan)) {
    const TrackEntry& track = recorded->entry;
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == OutputForm::Listing) {
      console.emitLine(Mark::Plain, "%2d %-*s %-*s %-*s %-*s\n", ++line, titleWidth, track.title.data(), artistWidth,
                       track.artist.data(), timeWidth, time.c_str(), timeWidth, TimeString(total).c_str());
    } else {
      // Marked commentable, unlike the plain track lines of the sides, because each recorded track
      // appears again under its tape.
      printDataTrackLine(console, Mark::Commentable, "", track, false);
    }
  }
  printTotalLine(console, texts::totalLabel, total);
  console.emitLine(Mark::Plain, "\n");
}

}  // namespace

void printTapeSet(Console& console, const RunOptions& options, const RecordedPlan& plan,
                  const TrackSources* sources) {
  printTracksAsRead(console, plan);
  // printTargetLines takes a TapePlan, so an otherwise empty one carries the set's target to it.
  TapePlan targets{};
  targets.targetSeconds = plan.targetSeconds;
  printTargetLines(console, options, targets);
  const int count = static_cast<int>(plan.tapes.size());
  // Declared outside the loop so that its state lasts from one tape to the next.
  AlbumLines albums;
  for (int tape = 0; tape < count; ++tape) {
    // Tapes are counted from 1 here: the second of three prints 2/3.
    console.emitLine(Mark::Commentable, "%d/%d\n", tape + 1, count);
    printColumnHeader(console);
    console.emitLine(Mark::Commentable, "%s", texts::sideAHeading);
    printSide(console, plan.tapes[static_cast<size_t>(tape)].sideA.tracks, sources, albums);
    console.emitLine(Mark::Plain, "\n");
    console.emitLine(Mark::Commentable, "%s", texts::sideBHeading);
    printSide(console, plan.tapes[static_cast<size_t>(tape)].sideB.tracks, sources, albums);
    console.emitLine(Mark::Plain, "\n");
  }
  // Unrecorded tracks belong to the set as a whole, so they follow the last tape once, and with
  // none left the heading is dropped too.
  if (!plan.unrecorded.empty()) {
    console.emitLine(Mark::Commentable, "%s", texts::unrecordedHeading);
    printSide(console, plan.unrecorded, sources, albums);
    console.emitLine(Mark::Plain, "\n");
  }
}
