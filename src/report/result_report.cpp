#include "report/result_report.h"

#include "report/console.h"
#include "report/listings.h"
#include "report/result_arrangement.h"
#include "texts.h"
#include "tracklist/time_value.h"
#include "tracklist/wrapping.h"

namespace {

// The label and time of a total or balance line, under the time column.
void printTotalLine(Console& console, Form form, const char* label, int32_t seconds) {
  console.emitLine(Mark::commentable, "%*s%*s %s\n", form == Form::listing ? 50 : 51, "", 6, label,
                   TimeString(seconds).c_str());
}

// One list's track lines and its total line; returns the total.
int32_t printListBlock(Console& console, Form form, const TapePlan& plan, const TrackList& list, int16_t count) {
  int32_t total = 0;
  for (int16_t i = 0; i < count; ++i) {
    const int16_t t = list[at(i)];
    const TrackEntry& track = plan.tracks[at(static_cast<int16_t>(t - 1))];
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == Form::listing) {
      console.emitLine(Mark::plain, "%2d %-*s %-*s %*s %-*s %3d\n", i + 1, 26, track.title.data(), 26,
                       track.artist.data(), 8, time.c_str(), 8, TimeString(total).c_str(),
                       plan.entryOrder[at(static_cast<int16_t>(t - 1))] + 1);
    } else {
      console.emitLine(Mark::plain, " \"%-*s\",\"%-*s\",%*s,%-*s\n", 26, track.title.data(), 26,
                       track.artist.data(), 8, time.c_str(), 10, track.released.data());
    }
  }
  printTotalLine(console, form, texts::totalLabel, total);
  return total;
}

int16_t positionOf(const TapePlan& plan, int16_t trackNumber) {
  return plan.entryOrder[at(static_cast<int16_t>(trackNumber - 1))];
}

}  // namespace

bool printResultReport(Console& console, const RunOptions& options, const TapePlan& loadedPlan,
                       TapePlan& workPlan, OptOutcome outcome) {
  const Form form = formOf(options);
  printColumnHeader(console, form);
  completePlan(loadedPlan, workPlan);
  if (checkConsistency(console, loadedPlan, workPlan) != 0) return false;
  arrangePlan(options, loadedPlan, workPlan, outcome);

  console.emitLine(Mark::commentable, "%s", texts::sideAHeading);
  const int32_t totalA = printListBlock(console, form, workPlan, workPlan.sideA, workPlan.sideACount);
  console.emitLine(Mark::plain, "\n");
  console.emitLine(Mark::commentable, "%s", texts::sideBHeading);
  const int32_t totalB = printListBlock(console, form, workPlan, workPlan.sideB, workPlan.sideBCount);

  if (options.noOptimize) {
    printTotalLine(console, form, texts::differenceLabel, wrapAbsDiff32(totalA, totalB));
  } else {
    // Always target +/- tolerance here, whether -+ narrowed the searches or not.
    const int32_t target = workPlan.targetSeconds;
    const int32_t low = wrapSub32(target, options.toleranceSeconds);
    const int32_t high = wrapAdd32(target, options.toleranceSeconds);
    const int32_t missing = wrapSub32(target, totalB);
    if ((totalB < low || totalB > high) && missing > 0) printTotalLine(console, form, texts::remainderLabel, missing);
  }
  console.emitLine(Mark::plain, "\n");

  if (workPlan.leftoverCount > 0) {
    console.emitLine(Mark::commentable, "%s", texts::unrecordedHeading);
    printListBlock(console, form, workPlan, workPlan.leftover, workPlan.leftoverCount);
    console.emitLine(Mark::plain, "\n");
  }

  if (options.entryOrderFirst && workPlan.sideACount > 0 && workPlan.sideBCount > 0 && workPlan.leftoverCount > 0) {
    const int16_t firstUnrecorded = positionOf(workPlan, workPlan.leftover[0]);
    if (positionOf(workPlan, workPlan.sideA[at(static_cast<int16_t>(workPlan.sideACount - 1))]) > firstUnrecorded ||
        positionOf(workPlan, workPlan.sideB[at(static_cast<int16_t>(workPlan.sideBCount - 1))]) > firstUnrecorded) {
      console.emitLine(Mark::commentable, "%s\n", texts::entryOrderFailed);
      console.emitLine(Mark::plain, "\n");
    }
  }
  return true;
}
