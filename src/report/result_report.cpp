/*
 * Prints an arranged plan as a listing or in the data form, depending on the console's form.
 * printResultReport stops at the program error if the plan failed its check; otherwise it prints
 * side A, side B, a difference or remainder line where one applies, and the leftovers. The totals
 * returned for the two sides feed that balance line, and one AlbumLines object passes through all
 * three lists, so their printing order matters. The lists are printed in the order they stand in,
 * with nothing sorted here.
 */
#include "report/result_report.h"

#include "optimiser/search_window.h"
#include "platform/console.h"
#include "platform/text_encoding.h"
#include "report/listings.h"
#include "report/result_arrangement.h"
#include "tape/side_figures.h"
#include "tape/tape_window.h"
#include "texts.h"
#include "tracklist/time_value.h"
#include "tracklist/wrapping.h"

namespace {

// The lines that speak for the whole list (its cover),
// kept with the plan so the card made from the data form is the same card.
void printListLines(Console& console, const TrackSources* sources) {
  // Cover lines belong to the data form only; a listing leaves them out.
  if (sources == nullptr || console.form() == OutputForm::Listing) return;
  for (const std::string& line : source_lines::coverLinesFor(sources->cover))
    console.emitLine(Mark::Plain, "%s\n", line.c_str());
}

// One list's track lines and its total line; returns the total.
int32_t printListBlock(Console& console, const TapePlan& plan, const TrackList& list, int16_t count,
                       const TrackSources* sources, AlbumLines& albums) {
  const OutputForm form = console.form();
  int32_t total = 0;
  for (int i = 0; i < count; ++i) {
    const int16_t t = list[toIndex(i)];
    const TrackEntry& track = plan.tracks[slotOf(t)];
    // The sum wraps at 32 bits instead of overflowing, and the listing shows it on each line as
    // the running total.
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == OutputForm::Listing) {
      // The last column is the track's place in the loaded list, counted from 1, while the first
      // is its place on this list.
      console.emitLine(Mark::Plain, "%2d %-*s %-*s %*s %-*s %3d\n", i + 1, titleWidth, track.title.data(), artistWidth,
                       track.artist.data(), timeWidth, time.c_str(), timeWidth, TimeString(total).c_str(),
                       entryPositionOf(plan, t) + 1);
    } else {
      // Source lines go ahead of the track line they belong to, and are looked up by entry
      // position because the track numbers were changed by the arrangement.
      printTrackSourceLines(console, sources, entryPositionOf(plan, t), albums);
      printDataTrackLine(console, Mark::Plain, " ", track, true);
    }
  }
  printTotalLine(console, texts::totalLabel, total);
  return total;
}

// On the tape model: what the side takes of the tape, every time named.
void printSideTape(Console& console, const RunOptions& options, const TapePlan& plan, const TrackList& side,
                   int16_t count) {
  if (!options.tape.inUse()) return;
  const SideFigures figures = sideFigures(options.tape, plan, side, count);
  console.emitLine(Mark::Commentable, "   tape: %s\n", sideLine(options.tape, figures).c_str());
}

}  // namespace

bool printResultReport(Console& console, const RunOptions& options, const ArrangedPlan& arranged,
                       const TrackSources* sources) {
  // The column header comes before the error test, so a failed plan prints it too.
  printColumnHeader(console);
  if (arranged.programError != 0) {
    console.emitLine(Mark::Commentable, texts::programError, arranged.programError);
    return false;
  }
  const TapePlan& workPlan = arranged.plan;
  printListLines(console, sources);
  // Shared by both sides and the leftovers, so what it holds carries over from one list to the
  // next.
  AlbumLines albums;

  console.emitLine(Mark::Commentable, "%s", texts::sideAHeading);
  const int32_t totalA = printListBlock(console, workPlan, workPlan.sideA, workPlan.sideACount, sources, albums);
  printSideTape(console, options, workPlan, workPlan.sideA, workPlan.sideACount);
  console.emitLine(Mark::Plain, "\n");
  console.emitLine(Mark::Commentable, "%s", texts::sideBHeading);
  const int32_t totalB = printListBlock(console, workPlan, workPlan.sideB, workPlan.sideBCount, sources, albums);
  printSideTape(console, options, workPlan, workPlan.sideB, workPlan.sideBCount);

  // Without optimising there is no target to miss, so the line gives the plain difference: totals
  // of 1500 and 1380 seconds give 120, whichever side is longer.
  if (options.noOptimize) {
    printTotalLine(console, texts::differenceLabel, wrapAbsDiff32(totalA, totalB));
  } else if (options.tape.inUse()) {
    // On the model the window is the one the searches used, on tape times.
    const SideWindow window = options.tape.hasTape() ? tapeWindow(options, workPlan.targetSeconds)
                                                     : SideWindow{int64_t{workPlan.targetSeconds} - options.toleranceSeconds,
                                                                  int64_t{workPlan.targetSeconds} + options.toleranceSeconds};
    const int64_t tapeB = sideTapeTime(options.tape, workPlan, workPlan.sideB, workPlan.sideBCount);
    const int64_t missing = workPlan.targetSeconds - tapeB;
    // Printed only when side B falls short and lies outside the window. With no tape length, a
    // target of 2700 and a tolerance of 10, a tape time of 2650 prints 50, while 2720 gives -20
    // and prints nothing.
    if (!window.contains(tapeB) && missing > 0) printTotalLine(console, texts::remainderLabel, static_cast<int32_t>(missing));
  } else {
    // Always target +/- tolerance here, whether -+ narrowed the searches or not.
    const int32_t target = workPlan.targetSeconds;
    // Without the tape model the music total alone is compared, with no lead-in or gaps counted.
    const int32_t missing = wrapSub32(target, totalB);
    if (!balanceWindow(options, target).contains(totalB) && missing > 0) {
      printTotalLine(console, texts::remainderLabel, missing);
    }
  }
  console.emitLine(Mark::Plain, "\n");

  if (workPlan.leftoverCount > 0) {
    console.emitLine(Mark::Commentable, "%s", texts::unrecordedHeading);
    printListBlock(console, workPlan, workPlan.leftover, workPlan.leftoverCount, sources, albums);
    console.emitLine(Mark::Plain, "\n");
  }

  // The counts are tested first because the last track of an empty side would be read at index -1.
  if (options.entryOrderFirst && workPlan.sideACount > 0 && workPlan.sideBCount > 0 && workPlan.leftoverCount > 0) {
    const int16_t firstUnrecorded = entryPositionOf(workPlan, workPlan.leftover[0]);
    // With lists in entry order, a side's last track is its latest and leftover[0] the earliest
    // one left out, so these comparisons cover all tracks. If the first leftover is at position 5
    // and a side ends at 7, a later track was recorded before an earlier one and the line is
    // printed.
    if (entryPositionOf(workPlan, workPlan.sideA[toIndex(workPlan.sideACount - 1)]) > firstUnrecorded ||
        entryPositionOf(workPlan, workPlan.sideB[toIndex(workPlan.sideBCount - 1)]) > firstUnrecorded) {
      console.emitLine(Mark::Commentable, "%s\n", texts::entryOrderFailed);
      console.emitLine(Mark::Plain, "\n");
    }
  }
  return true;
}
