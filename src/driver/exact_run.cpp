/*
 * Plans tape sides with the exact search and tells the user what came of it. planExactly is the
 * core: it searches, and on failure prints a note and leaves every track unrecorded.
 * planAlbumsExactly builds on it by presenting each album, or piece of one, as a single track and
 * spreading the answer back over the real tracks. The other functions leave the plan alone and
 * only check or advise: whether any plan can fit, whether a split by count overruns the window,
 * and whether a lopsided plan has a balanced alternative.
 */
#include "driver/exact_run.h"

#include <array>
#include <string>
#include <vector>

#include "album/album_units.h"
#include "driver/best_seed.h"
#include "optimiser/search_window.h"
#include "exact/exact_adapters.h"
#include "exact/exact_plan.h"
#include "platform/environment.h"
#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "tape/side_figures.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"
#include "tracklist/side_window.h"
#include "tracklist/time_text.h"

namespace {

// A negative smallest means that no tolerance is known, and why is printed instead. With tape
// times in use neither is read: the tolerance is computed afresh from the options.
void noteNoPlanFits(const RunOptions& options, const TapePlan& loadedPlan, int32_t smallest, const std::string& why,
                    Console& console) {
  if (options.tape.inUse()) {
    // The tolerance the search reports is one of its moved window: not the user's.
    const SideWindow window = tapeWindow(options, loadedPlan.targetSeconds);
    const std::string lower = clockText(window.lower), upper = clockText(window.upper);
    const int32_t tolerance = smallestTapeTolerance(options, loadedPlan);
    if (tolerance >= 0) {
      console.note("no plan fits tape time %s to %s on each side; the smallest tolerance that fits is %s",
                   lower.c_str(), upper.c_str(), clockText(tolerance).c_str());
    } else {
      console.note("no plan fits tape time %s to %s on each side", lower.c_str(), upper.c_str());
    }
    return;
  }
  const std::string window = windowText(options, loadedPlan.targetSeconds);
  if (smallest >= 0) {
    console.note("no plan fits %s; the smallest tolerance that fits is %s", window.c_str(),
                 toleranceText(options.plusOnly, smallest).c_str());
  } else {
    console.note("no plan fits %s; %s", window.c_str(), why.c_str());
  }
}

}  // namespace

OptOutcome planExactly(const Invocation& run, const TapePlan& loadedPlan, TapePlan& workPlan, Console& console) {
  const RunOptions& options = run.plan;
  // A window whose lower end lies above its upper one holds no total at all.
  ExactPlan exact;
  if (options.toleranceSeconds < 0) {
    exact.verdict = ExactVerdict::CannotDecide;
    exact.reason = notePiece("a negative tolerance (%s) leaves no window: no plan fits",
                             clockText(options.toleranceSeconds).c_str());
  } else {
    const TapeTimeSearch search(options, loadedPlan);
    exact = planExactlyOnTape(search, workPlan);
  }
  // On a fit workPlan already holds the sides found; the other verdicts go on to a note and the
  // reset below.
  if (exact.verdict == ExactVerdict::Fits) return OptOutcome::Success;
  if (exact.verdict == ExactVerdict::NoneFits) {
    noteNoPlanFits(options, loadedPlan, exact.smallestTolerance, exact.reason, console);
  } else {
    console.note("%s", exact.reason.c_str());
  }
  // What a failed search shows, and never a wrong plan: nothing on either side.
  workPlan = loadedPlan;
  workPlan.sideACount = 0;
  workPlan.sideBCount = 0;
  workPlan.leftoverCount = loadedPlan.trackCount;
  // Every slot is filled, not just those of loaded tracks: with 5 tracks leftover still runs from
  // 1 to maxTracks, while leftoverCount is 5.
  for (int slot = 0; slot < maxTracks; ++slot) workPlan.leftover[toIndex(slot)] = trackNumberOf(slot);
  return OptOutcome::Failed;
}

// albums gives the group of each track. Suppose tracks 1-2 make one unit of 500 seconds and tracks
// 3-5 another of 600: the search sees two tracks, numbered 1 and 2. If it puts 1 on side A and 2
// on side B, side A becomes tracks 1, 2 and side B tracks 3, 4, 5.
OptOutcome planAlbumsExactly(const Invocation& run, const TapePlan& loadedPlan, const std::vector<int>& albums,
                             TapePlan& workPlan, Console& console) {
  Invocation byAlbum = run;
  RunOptions& options = byAlbum.plan;
  if (options.forceStart || options.entryOrderFirst) {
    console.note("%s", "--albums-whole does not take -S or -T: the albums are the units the exact search places");
  }
  // Cleared in the copy only; the caller's run keeps both options.
  options.forceStart = options.entryOrderFirst = false;
  const SideWindow window = tapeWindow(options, loadedPlan.targetSeconds);
  // An album is longer than a side when it runs past the side's hard end:
  // with a tape its capacity, which a plan that records everything may fill.
  const SideLimits limits{window.lower, options.tape.hasTape() ? options.tape.capacity() : window.upper, options.tape};
  std::vector<int32_t> seconds;
  for (int slot = 0; slot < loadedPlan.trackCount; ++slot) seconds.push_back(loadedPlan.tracks[toIndex(slot)].seconds);
  const AlbumUnits units = albumUnits(seconds, albums, limits);
  for (const std::vector<AlbumPiece>& pieces : units.cut) {
    console.note("--albums-whole: the album of tracks %d-%d is longer than a side: split at track boundaries into "
                 "%zu pieces",
                 pieces.front().first + 1, pieces.back().last + 1, pieces.size());
  }
  // Each unit one track of its weight, in the slot of its number; the
  // target stays the run's (half of all the tape time is the same either way).
  TapePlan unitPlan = loadedPlan;
  unitPlan.trackCount = static_cast<int16_t>(units.seconds.size());
  for (size_t u = 0; u < units.seconds.size(); ++u) {
    // The unit's first track lends it the remaining fields, so each unit must hold at least one
    // track.
    unitPlan.tracks[u] = loadedPlan.tracks[toIndex(units.tracks[u].front())];
    unitPlan.tracks[u].seconds = units.seconds[u];
    unitPlan.entryOrder[u] = static_cast<int16_t>(u);
  }
  TapePlan unitWork{};
  // A failure is noted inside this call, so nothing more is printed for it here.
  const OptOutcome outcome = planExactly(byAlbum, unitPlan, unitWork, console);
  // The units' sides as the tracks' sides, each ascending, the rest unrecorded.
  workPlan = loadedPlan;
  std::array<int, maxTracks> sideOf{};  // 0 unrecorded, 1 side A, 2 side B
  const auto mark = [&](const TrackList& list, int16_t count, int side) {
    for (int16_t i = 0; i < count; ++i) {
      // The lists number units from 1 while units.tracks counts from 0; a number outside the units
      // is passed over.
      const int unit = list[toIndex(i)] - 1;
      if (unit < 0 || static_cast<size_t>(unit) >= units.tracks.size()) continue;
      for (const int slot : units.tracks[static_cast<size_t>(unit)]) sideOf[toIndex(slot)] = side;
    }
  };
  if (outcome == OptOutcome::Success) {
    mark(unitWork.sideA, unitWork.sideACount, 1);
    mark(unitWork.sideB, unitWork.sideBCount, 2);
  }
  workPlan.sideACount = workPlan.sideBCount = workPlan.leftoverCount = 0;
  workPlan.sideA = workPlan.sideB = workPlan.leftover = TrackList{};
  int16_t unrecorded = 0;
  // Going through the slots upwards is what keeps each side ascending. With 5 tracks, 1 and 2 on
  // side A and 5 on side B, leftover receives 3, 4 and then 6 up to maxTracks.
  for (int slot = 0; slot < maxTracks; ++slot) {
    const auto number = static_cast<int16_t>(trackNumberOf(slot));
    if (slot < loadedPlan.trackCount && sideOf[toIndex(slot)] == 1) workPlan.sideA[toIndex(workPlan.sideACount++)] = number;
    else if (slot < loadedPlan.trackCount && sideOf[toIndex(slot)] == 2) workPlan.sideB[toIndex(workPlan.sideBCount++)] = number;
    else {
      workPlan.leftover[toIndex(unrecorded++)] = number;
    }
  }
  // Not taken from unrecorded, which also counts the slots past the last loaded track. In the
  // example above this gives 5 - 2 - 1 = 2.
  workPlan.leftoverCount = static_cast<int16_t>(loadedPlan.trackCount - workPlan.sideACount - workPlan.sideBCount);
  return outcome;
}

// False means that no plan fits, and the note has been printed. True also covers a search that
// could not decide, with mostSeconds at -1, so a caller that needs certainty must test both.
bool anyPlanCanFit(const RunOptions& options, const TapePlan& loadedPlan, Console& console, int32_t& mostSeconds) {
  const TapeTimeSearch search(options, loadedPlan);
  int64_t most = -1;
  const FitCheck check = anyPlanFitsOnTape(search, most);
  mostSeconds = check.verdict == ExactVerdict::Fits ? static_cast<int32_t>(most) : -1;
  if (check.verdict != ExactVerdict::NoneFits) return true;
  if (search.onModel()) {
    // The tape-time wording of the note works out its own tolerance, so none is passed.
    noteNoPlanFits(options, loadedPlan, -1, "", console);
    return false;
  }
  const ExactSettings settings = exactSettingsOf(options, loadedPlan.targetSeconds);
  const ToleranceAnswer smallest = smallestFittingTolerance(loadedPlan, settings);
  noteNoPlanFits(options, loadedPlan, smallest.seconds, smallest.reason, console);
  return false;
}

void adviseAfterFailure(const RunOptions& options, const TapePlan& loadedPlan, Console& console) {
  if (!standardErrorIsTerminal()) return;
  // When none fits, the check itself names the smallest tolerance that would.
  int32_t most = -1;
  // A true result alone may mean undecided; only a total of 0 or more shows that a plan exists.
  if (anyPlanCanFit(options, loadedPlan, console, most) && most >= 0) {
    console.note("%s", "a plan that fits exists: try --exact, or --best for a seed");
  }
}

namespace {

// Adds up the tracks' own seconds, without gaps or lead-in, in 64 bits so that the sum cannot
// overflow. Numbers outside 1 to maxTracks are skipped.
int64_t sideSeconds(const TapePlan& plan, const TrackList& side, int16_t count) {
  int64_t total = 0;
  for (int i = 0; i < count; ++i) {
    const int16_t t = side[toIndex(i)];
    if (t >= 1 && t <= maxTracks) total += secondsOf(plan, t);
  }
  return total;
}

}  // namespace

void noteSplitOverWindow(const RunOptions& options, const TapePlan& plan, Console& console) {
  const Window window = searchWindow(options, plan.targetSeconds);
  // With gaps or a lead-in the window holds the sides' tape times.
  const bool tapeTimes = options.tape.inUse();
  const auto measure = [&](const TrackList& list, int16_t count) {
    return tapeTimes ? sideFigures(options.tape, plan, list, count).tapeTime : sideSeconds(plan, list, count);
  };
  const struct {
    const char* name;
    int64_t seconds;
  } sides[] = {{"A", measure(plan.sideA, plan.sideACount)}, {"B", measure(plan.sideB, plan.sideBCount)}};
  for (const auto& side : sides) {
    // Only the upper end counts here; a side that is too short gets no note. With a window ending
    // at 2700 seconds, a side of 2760 is reported as 60 over, and one of exactly 2700 passes.
    if (side.seconds <= window.upper) continue;
    const std::string time = clockText(side.seconds), over = clockText(side.seconds - window.upper),
                      within = windowText(options, plan.targetSeconds), end = clockText(window.upper);
    if (tapeTimes) {
      console.note("-N splits by count: side %s (tape time %s) is %s over the window %s, which ends at %s", side.name,
                   time.c_str(), over.c_str(), within.c_str(), end.c_str());
    } else {
      console.note("-N splits by count: side %s (%s) is %s over the window %s, which ends at %s", side.name,
                   time.c_str(), over.c_str(), within.c_str(), end.c_str());
    }
  }
}

// Example with a tolerance of 30: sides of 3000 and 1000 seconds differ by 2000, which is more
// than 60 and more than a quarter of 4000. The search then runs for a target of 2000. Sides of
// 2500 and 1500 differ by exactly a quarter and are not lopsided enough.
bool balancedSidesExist(const RunOptions& options, const TapePlan& loadedPlan, const TapePlan& plan,
                        int32_t& halfSeconds) {
  // Only a plan that records every loaded track can be compared, since the answer promises the
  // same tracks in better balance.
  if (plan.leftoverCount != 0 || plan.sideACount + plan.sideBCount != loadedPlan.trackCount) return false;
  const int64_t a = sideSeconds(plan, plan.sideA, plan.sideACount);
  const int64_t b = sideSeconds(plan, plan.sideB, plan.sideBCount);
  const int64_t total = a + b;
  const int64_t gap = a > b ? a - b : b - a;
  // Plainly lopsided: more apart than the window is wide, and by a quarter of the whole.
  if (gap <= 2 * int64_t{options.toleranceSeconds} || gap * 4 <= total || total > INT32_MAX) return false;
  halfSeconds = static_cast<int32_t>(total / 2);  // what the target 0 plans for
  const FitCheck check = anyPlanFits(loadedPlan, exactSettingsOf(options, halfSeconds));
  // A fit is not enough: its total must equal that of the present plan, or balance would cost some
  // recorded time.
  return check.verdict == ExactVerdict::Fits && check.mostSeconds == total;
}

// Printed only when standard error is a terminal, which also spares other runs the extra search.
// The window shown is the one around half the total, not around the target the user gave.
void adviseOnLopsidedPlan(const RunOptions& options, const TapePlan& loadedPlan, const TapePlan& plan,
                          Console& console) {
  if (!standardErrorIsTerminal()) return;
  int32_t half = 0;
  if (!balancedSidesExist(options, loadedPlan, plan, half)) return;
  console.note("every track is recorded, but side A holds %s and side B %s: balanced sides (%s each) exist; "
               "give the target 0 for them, with --exact to be sure",
               clockText(sideSeconds(plan, plan.sideA, plan.sideACount)).c_str(),
               clockText(sideSeconds(plan, plan.sideB, plan.sideBCount)).c_str(), windowText(options, half).c_str());
}
