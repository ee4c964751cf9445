#include "driver/pinned_plan.h"

#include <algorithm>
#include <string>

#include "driver/exact_run.h"
#include "platform/console.h"
#include "tape/tape_choice.h"
#include "tape/tape_search.h"
#include "tape/tape_window.h"
#include "tracklist/time_text.h"

namespace {

Placement placementOf(const TrackPin& pin) {
  if (pin.side == 'A') return Placement::SideAOnly;
  if (pin.side == 'B') return Placement::SideBOnly;
  if (pin.first || pin.last) return Placement::EitherSide;
  return Placement::Free;
}

// The list without its skipped tracks, as the search plans it; `kept` maps
// its slots to the list's.
TapePlan keptTracks(const TapePlan& loaded, const std::vector<TrackPin>& pins, std::vector<int16_t>& kept) {
  TapePlan plan = loaded;
  kept.clear();
  for (int16_t slot = 0; slot < loaded.trackCount; ++slot) {
    if (!pins[toIndex(slot)].skip) kept.push_back(slot);
  }
  plan.trackCount = static_cast<int16_t>(kept.size());
  plan.tracks = {};
  plan.entryOrder = {};
  for (size_t i = 0; i < kept.size(); ++i) {
    plan.tracks[i] = loaded.tracks[toIndex(kept[i])];
    plan.entryOrder[i] = static_cast<int16_t>(i);
  }
  return plan;
}

// A plan of the kept tracks as a plan of the whole list.
void widen(const TapePlan& loaded, const TapePlan& planned, const std::vector<int16_t>& kept, TapePlan& work) {
  work = loaded;
  work.targetSeconds = planned.targetSeconds;
  std::array<bool, maxTracks> onSide{};
  const auto copy = [&](const TrackList& from, int16_t count, TrackList& to) {
    to = {};
    for (int16_t i = 0; i < count; ++i) {
      const int16_t slot = kept[slotOf(from[toIndex(i)])];
      to[toIndex(i)] = trackNumberOf(slot);
      onSide[toIndex(slot)] = true;
    }
  };
  copy(planned.sideA, planned.sideACount, work.sideA);
  copy(planned.sideB, planned.sideBCount, work.sideB);
  work.sideACount = planned.sideACount;
  work.sideBCount = planned.sideBCount;
  work.leftover = {};
  int16_t left = 0;
  for (int16_t slot = 0; slot < maxTracks; ++slot) {
    if (!onSide[toIndex(slot)]) work.leftover[toIndex(left++)] = trackNumberOf(slot);
  }
  work.leftoverCount = static_cast<int16_t>(loaded.trackCount - work.sideACount - work.sideBCount);
}

// The order of merit of the exact searches: the most music, then the smaller
// difference of the sides (their tape times with a gap, else their music, as
// the search without a gap weighs them), then the first plan track by track
// (side A before side B before unrecorded).
struct Merit {
  int64_t music = 0;
  int64_t difference = 0;
  std::array<int8_t, maxTracks> sides{};

  bool betterThan(const Merit& other) const {
    if (music != other.music) return music > other.music;
    if (difference != other.difference) return difference < other.difference;
    return sides < other.sides;
  }
};

Merit meritOf(const TapeModel& tape, const TapePlan& plan) {
  Merit merit;
  merit.sides.fill(2);
  int64_t tapeTimes[2] = {};
  const struct {
    const TrackList& list;
    int16_t count;
  } sides[] = {{plan.sideA, plan.sideACount}, {plan.sideB, plan.sideBCount}};
  for (int s = 0; s < 2; ++s) {
    int64_t music = 0;
    for (int16_t i = 0; i < sides[s].count; ++i) {
      const int16_t t = sides[s].list[toIndex(i)];
      music += secondsOf(plan, t);
      merit.sides[slotOf(t)] = static_cast<int8_t>(s);
    }
    merit.music += music;
    tapeTimes[s] = tape.gapSeconds != 0 ? tape.tapeTime(music, sides[s].count) : music;
  }
  merit.difference = tapeTimes[0] > tapeTimes[1] ? tapeTimes[0] - tapeTimes[1] : tapeTimes[1] - tapeTimes[0];
  return merit;
}

}  // namespace

TapePlan withoutSkipped(const RunOptions& options, const TapePlan& loadedPlan, const std::vector<TrackPin>& pins) {
  if (std::none_of(pins.begin(), pins.end(), [](const TrackPin& pin) { return pin.skip; })) return loadedPlan;
  std::vector<TrackPin> all = pins;
  all.resize(toIndex(loadedPlan.trackCount));
  std::vector<int16_t> kept;
  TapePlan plan = keptTracks(loadedPlan, all, kept);
  setTapeTarget(options, plan);
  return plan;
}

std::vector<TrackPin> pinsForTheTape(const Invocation& run, const TrackSources& sources, int trackCount) {
  std::vector<TrackPin> pins;
  if (run.asWritten) {
    // As written, the sides are pins: the tape is the shortest that holds them.
    for (const char section : sources.written) {
      const bool onSide = section == 'A' || section == 'B';
      pins.push_back(TrackPin{onSide ? section : char{0}, false, false, !onSide});
    }
  } else {
    // A contradiction is refused once the tape is known.
    (void)mergePins(sources.pins, run.pins, trackCount, pins);
  }
  if (std::none_of(pins.begin(), pins.end(), [](const TrackPin& pin) { return pin.any(); })) pins.clear();
  return pins;
}

int16_t shortestTapeKeepingPins(const RunOptions& options, const TapePlan& loadedPlan,
                                const std::vector<TrackPin>& pins) {
  std::vector<TrackPin> all = pins;
  all.resize(toIndex(loadedPlan.trackCount));
  std::vector<int16_t> kept;
  const TapePlan plan = keptTracks(loadedPlan, all, kept);
  RunOptions searched = options;  // as givePinsTheRun leaves the run
  searched.forceStart = false;
  searched.entryOrderFirst = false;
  int16_t best = 0;
  for (const std::vector<TrackPin>& choice : pinChoices(all)) {
    searched.pins = {};
    for (size_t i = 0; i < kept.size(); ++i) searched.pins[i] = placementOf(choice[toIndex(kept[i])]);
    const int16_t minutes = shortestTapeForAll(searched, plan);
    if (minutes > 0 && (best == 0 || minutes < best)) best = minutes;
  }
  return best;
}

int32_t pinnedTarget(const RunOptions& options, const TapePlan& loadedPlan, const std::vector<TrackPin>& pins) {
  std::vector<TrackPin> all = pins;
  all.resize(toIndex(loadedPlan.trackCount));
  std::vector<int16_t> kept;
  TapePlan plan = keptTracks(loadedPlan, all, kept);
  setTapeTarget(options, plan);
  return plan.targetSeconds;
}

bool gatherPins(const Invocation& run, const TapePlan& loadedPlan, const TrackSources& sources, Console& console,
                PinnedRun& pinned) {
  std::string problem = mergePins(sources.pins, run.pins, loadedPlan.trackCount, pinned.pins);
  pinned.any = std::any_of(pinned.pins.begin(), pinned.pins.end(), [](const TrackPin& pin) { return pin.any(); });
  if (problem.empty() && pinned.any) {
    std::vector<int16_t> kept;
    TapePlan plan = keptTracks(loadedPlan, pinned.pins, kept);
    setTapeTarget(run.plan, plan);
    const SideWindow window = tapeWindow(run.plan, plan.targetSeconds);
    std::vector<int32_t> seconds;
    for (int16_t slot = 0; slot < loadedPlan.trackCount; ++slot) seconds.push_back(loadedPlan.tracks[toIndex(slot)].seconds);
    // With a tape a side may fill to its capacity (full sides), past the window.
    const int64_t most = run.plan.tape.hasTape() ? run.plan.tape.capacity() : window.upper;
    problem = pinsOverrunASide(pinned.pins, seconds, run.plan.tape, most);
  }
  if (problem.empty()) return true;
  console.note("the pins cannot all be kept: %s", problem.c_str());
  return false;
}

void givePinsTheRun(Invocation& run, Console& console) {
  RunOptions& options = run.plan;
  std::string ignored;
  const auto add = [&ignored](const char* option) {
    if (!ignored.empty()) ignored += ", ";
    ignored += option;
  };
  if (run.seedGiven) add("-R");
  if (options.noOptimize) add("-N");
  if (options.entryOrderFirst) add("-T");
  if (options.noSideASearch) add("-P");
  if (options.forceStart) add("-S");
  if (options.sideAStart != 0 || options.sideBStart != 0) add("-A and -B");
  if (run.bestSeeds > 0) add("--best");
  if (!run.exact) console.note("%s", "the tracks are pinned: the plan is the exact search's, the best that keeps every pin");
  if (!ignored.empty()) console.note("%s not taken: the pins decide where tracks go", ignored.c_str());
  clearSearchSteering(options);
  run.bestSeeds = 0;
  run.exact = true;
}

OptOutcome planAroundPins(const Invocation& run, PinnedRun& pinned, const TapePlan& loadedPlan, TapePlan& workPlan,
                          Console& console) {
  for (int16_t slot = 0; slot < loadedPlan.trackCount; ++slot) {
    if (pinned.pins[toIndex(slot)].skip) console.note("track %d is skipped by the list: not recorded", slot + 1);
  }
  std::vector<int16_t> kept;
  TapePlan plan = keptTracks(loadedPlan, pinned.pins, kept);
  setTapeTarget(run.plan, plan);
  const std::vector<std::vector<TrackPin>> choices = pinChoices(pinned.pins);
  Invocation trial = run;
  const auto pinFor = [&](const std::vector<TrackPin>& choice) {
    trial.plan.pins = {};
    for (size_t i = 0; i < kept.size(); ++i) trial.plan.pins[i] = placementOf(choice[toIndex(kept[i])]);
  };
  bool found = false;
  Merit best;
  if (run.plan.toleranceSeconds >= 0) {
    for (const std::vector<TrackPin>& choice : choices) {
      pinFor(choice);
      const TapeTimeSearch search(trial.plan, plan);
      TapePlan planned;
      if (planExactlyOnTape(search, planned).verdict != ExactVerdict::Fits) continue;
      TapePlan whole;
      widen(loadedPlan, planned, kept, whole);
      const Merit merit = meritOf(run.plan.tape, whole);
      if (found && !merit.betterThan(best)) continue;
      found = true;
      best = merit;
      workPlan = whole;
      pinned.chosen = choice;
    }
  }
  if (found) return OptOutcome::Success;
  // None fits: the exact search says why, of the first way the pins can stand.
  pinFor(choices.front());
  pinned.chosen = choices.front();
  TapePlan planned;
  const OptOutcome outcome = planExactly(trial, plan, planned, console);
  widen(loadedPlan, planned, kept, workPlan);
  return outcome;
}
