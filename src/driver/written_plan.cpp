/*
 * Takes the headings found in the data file as the plan itself, in place of a search.
 * planAsWritten deals the loaded tracks into the two sides and the leftover list,
 * noteAsWrittenOptions names and drops the options that would steer a search, and writtenSidesFit
 * measures the arranged sides against the tape or the target window. Problems are told through the
 * console, and the two checks also return false.
 */
#include "driver/written_plan.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "tape/side_figures.h"
#include "tape/tape_window.h"
#include "tracklist/time_text.h"

bool planAsWritten(const RunOptions& options, const TapePlan& loadedPlan, const TrackSources& sources,
                   TapePlan& workPlan, PinnedRun& sides, Console& console) {
  // Copied whole first, so whatever is not reset below carries over from the loaded plan.
  workPlan = loadedPlan;
  // As the pinned run made it: the skipped tracks count in no half.
  workPlan.targetSeconds = pinnedTarget(options, loadedPlan, sources.pins);
  workPlan.sideA = {};
  workPlan.sideB = {};
  workPlan.leftover = {};
  int16_t a = 0, b = 0, left = 0;
  sides.chosen.assign(toIndex(loadedPlan.trackCount), TrackPin{});
  // Runs past trackCount on purpose: the unused slots count as unheaded, so their numbers follow
  // the real ones in the leftover list. With five tracks headed A, A, B, none, A, side A gets
  // three, side B one, and leftoverCount is 5 - 3 - 1 = 1, which keeps the unused slots out.
  for (int16_t slot = 0; slot < maxTracks; ++slot) {
    const char section = slot < loadedPlan.trackCount && toIndex(slot) < sources.written.size()
                             ? sources.written[toIndex(slot)] : char{0};
    if (section == 'A') {
      workPlan.sideA[toIndex(a++)] = trackNumberOf(slot);
    } else if (section == 'B') {
      workPlan.sideB[toIndex(b++)] = trackNumberOf(slot);
    } else {
      workPlan.leftover[toIndex(left++)] = trackNumberOf(slot);
    }
    // An unheaded track keeps its default pin.
    if (section == 'A' || section == 'B') sides.chosen[toIndex(slot)].side = section;
  }
  workPlan.sideACount = a;
  workPlan.sideBCount = b;
  workPlan.leftoverCount = static_cast<int16_t>(loadedPlan.trackCount - a - b);
  // Any nonzero section counts as a heading, not only A and B. An empty list passes as well.
  const bool headed = std::any_of(sources.written.begin(), sources.written.end(), [](char c) { return c != 0; });
  if (headed || loadedPlan.trackCount == 0) return true;
  console.note("%s", "--as-written: no track stands under a heading (;A面, ;B面 or ;未収録, as -D writes them): "
                     "the data file is not a plan written with -D");
  return false;
}

void noteAsWrittenOptions(Invocation& run, Console& console) {
  RunOptions& options = run.plan;
  std::string ignored;
  const auto add = [&ignored](bool given, const char* option) {
    if (!given) return;
    if (!ignored.empty()) ignored += ", ";
    ignored += option;
  };
  add(run.seedGiven, "-R");
  add(options.noOptimize, "-N");
  add(options.entryOrderFirst, "-T");
  add(options.noSideASearch, "-P");
  add(options.forceStart, "-S");
  // The two options share one entry. The temporary string lives until the call ends, long enough
  // for add to copy its text.
  add(options.sideAStart != 0 || options.sideBStart != 0, noteInLocale(N_("-A and -B")).c_str());
  add(run.exact, "--exact");
  add(run.bestSeeds > 0, "--best");
  if (!ignored.empty()) console.note("--as-written searches nothing: %s not taken", ignored.c_str());
  // Reset only after the list is complete, because the lines above read `exact` and `bestSeeds` to
  // build it.
  clearSearchSteering(options);
  run.exact = false;
  run.bestSeeds = 0;
}

bool writtenSidesFit(const RunOptions& options, const ArrangedPlan& arranged, Console& console) {
  const TapePlan& plan = arranged.plan;
  const TapeModel& tape = options.tape;
  // Without a tape, the limit is the upper end of the window around the plan's target.
  const int64_t top = tape.hasTape() ? tape.capacity() : tapeWindow(options, plan.targetSeconds).upper;
  const std::string topText = clockText(top);
  bool fit = true;
  // Called for both sides whatever the first gives, so each side that is too long gets its own
  // note.
  const auto check = [&](const char* name, const TrackList& list, int16_t count) {
    const int64_t time = sideFigures(tape, plan, list, count).tapeTime;
    // Ending exactly at the limit fits. With a top of 2700, a side of 2710 fails and is noted as
    // 10 seconds over.
    if (time <= top) return;
    fit = false;
    const std::string timeText = clockText(time), over = clockText(time - top);
    if (tape.hasTape() && tape.inUse()) {
      console.note("--as-written: side %s takes tape time %s, %s past the side's capacity of %s", name,
                   timeText.c_str(), over.c_str(), topText.c_str());
    } else if (tape.hasTape()) {
      console.note("--as-written: side %s takes %s, %s past the side's capacity of %s", name, timeText.c_str(),
                   over.c_str(), topText.c_str());
    } else if (tape.inUse()) {
      console.note("--as-written: side %s takes tape time %s, %s past the window's top, %s", name, timeText.c_str(),
                   over.c_str(), topText.c_str());
    } else {
      console.note("--as-written: side %s takes %s, %s past the window's top, %s", name, timeText.c_str(),
                   over.c_str(), topText.c_str());
    }
  };
  check("A", plan.sideA, plan.sideACount);
  check("B", plan.sideB, plan.sideBCount);
  return fit;
}
