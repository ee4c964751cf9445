#include "driver/pinned_plan.h"

#include <algorithm>
#include <string>
#include <vector>

#include "album/album_units.h"
#include "driver/exact_run.h"
#include "platform/console.h"
#include "platform/message_catalogue.h"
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
// difference of the sides' tape times (an empty side takes no lead-in, so a
// lead-in counts where one side is empty), then the first plan track by track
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
    tapeTimes[s] = tape.tapeTime(music, sides[s].count);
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
  if (options.sideAStart != 0 || options.sideBStart != 0) add(notePiece("%s and %s", "-A", "-B").c_str());
  if (run.bestSeeds > 0) add("--best");
  if (!run.exact) console.note("%s", "the tracks are pinned: the plan is the exact search's, the best that keeps every pin");
  if (!ignored.empty()) console.note("%s not taken: the pins decide where tracks go", ignored.c_str());
  clearSearchSteering(options);
  run.bestSeeds = 0;
  run.exact = true;
}

namespace {

// The slots the search places: each track not skipped alone, or with
// --albums-whole each album (a piece of one longer than a side, or a track of
// one pinned both ways) as one slot of its weight. `tracks` holds each slot's
// kept tracks (indices into the list without the skipped ones).
struct PinnedSlots {
  TapePlan plan;
  std::vector<std::vector<int>> tracks;
  std::vector<TrackPin> pins;
};

// The slots of these settings, quietly; `units` gets the albums as cut (none without albums).
PinnedSlots slotsOf(const RunOptions& options, const TapePlan& keptPlan, const std::vector<int16_t>& kept,
                    const std::vector<TrackPin>& pins, const std::vector<int>* albums, AlbumUnits& units) {
  PinnedSlots slots;
  slots.plan = keptPlan;
  std::vector<TrackPin> keptPins;
  for (const int16_t slot : kept) keptPins.push_back(pins[toIndex(slot)]);
  if (albums == nullptr) {
    for (size_t i = 0; i < kept.size(); ++i) slots.tracks.push_back({static_cast<int>(i)});
    slots.pins = keptPins;
    return slots;
  }
  // As --exact --albums-whole cuts them: an album runs past a side at its hard end.
  const SideWindow window = tapeWindow(options, keptPlan.targetSeconds);
  const SideLimits limits{window.lower, options.tape.hasTape() ? options.tape.capacity() : window.upper, options.tape};
  std::vector<int32_t> seconds;
  std::vector<int> groups;
  for (size_t i = 0; i < kept.size(); ++i) {
    seconds.push_back(keptPlan.tracks[i].seconds);
    if (toIndex(kept[i]) < albums->size()) groups.push_back((*albums)[toIndex(kept[i])]);
  }
  units = albumUnits(seconds, groups, limits, keptPins);
  slots.plan.trackCount = static_cast<int16_t>(units.seconds.size());
  for (size_t u = 0; u < units.seconds.size(); ++u) {
    slots.plan.tracks[u] = keptPlan.tracks[static_cast<size_t>(units.tracks[u].front())];
    slots.plan.tracks[u].seconds = units.seconds[u];
    slots.plan.entryOrder[u] = static_cast<int16_t>(u);
  }
  slots.tracks = units.tracks;
  slots.pins = units.pins;
  return slots;
}

PinnedSlots slotsToPlace(const Invocation& run, const TapePlan& keptPlan, const std::vector<int16_t>& kept,
                         const std::vector<TrackPin>& pins, const std::vector<int>* albums, Console& console) {
  AlbumUnits units;
  PinnedSlots slots = slotsOf(run.plan, keptPlan, kept, pins, albums, units);
  const auto number = [&kept](int i) { return kept[static_cast<size_t>(i)] + 1; };
  for (const std::vector<AlbumPiece>& pieces : units.cut) {
    console.note("--albums-whole: the album of tracks %d-%d is longer than a side: split at track boundaries into "
                 "%zu pieces",
                 number(pieces.front().first), number(pieces.back().last), pieces.size());
  }
  for (const AlbumPiece& album : units.byTrack) {
    console.note("--albums-whole: the album of tracks %d-%d is pinned to both sides (or holds two openers or two "
                 "closers): its tracks are placed one by one",
                 number(album.first), number(album.last));
  }
  return slots;
}

// A plan of the slots as a plan of the kept tracks, each side ascending.
TapePlan keptOfSlots(const TapePlan& keptPlan, const PinnedSlots& slots, const TapePlan& planned) {
  TapePlan plan = keptPlan;
  plan.targetSeconds = planned.targetSeconds;
  std::vector<int> sideOf(toIndex(keptPlan.trackCount), 2);
  const auto mark = [&](const TrackList& list, int16_t count, int side) {
    for (int16_t i = 0; i < count; ++i) {
      const size_t slot = slotOf(list[toIndex(i)]);
      if (slot >= slots.tracks.size()) continue;
      for (const int t : slots.tracks[slot]) sideOf[static_cast<size_t>(t)] = side;
    }
  };
  mark(planned.sideA, planned.sideACount, 0);
  mark(planned.sideB, planned.sideBCount, 1);
  plan.sideACount = plan.sideBCount = plan.leftoverCount = 0;
  plan.sideA = plan.sideB = plan.leftover = TrackList{};
  for (int16_t t = 0; t < keptPlan.trackCount; ++t) {
    const int side = sideOf[toIndex(t)];
    if (side == 0) plan.sideA[toIndex(plan.sideACount++)] = trackNumberOf(t);
    else if (side == 1) plan.sideB[toIndex(plan.sideBCount++)] = trackNumberOf(t);
    else plan.leftover[toIndex(plan.leftoverCount++)] = trackNumberOf(t);
  }
  return plan;
}

// Without a gap the search weighs the sides' music, as though an empty side
// took its lead-in. Where its plan leaves one side empty, the same music
// recorded with silent tracks on the other side brings the sides' tape times
// a lead-in closer: the plans with the sounding tracks as recorded on either
// side and each silent track on side A, side B or unrecorded, where the
// placements allow it and the plan fits (at most a few silent tracks: 3^8 plans).
std::vector<TapePlan> withSilentTracksOpposite(const TapeTimeSearch& search, const RunOptions& options,
                                               const TapePlan& planned) {
  std::vector<TapePlan> variants;
  if (options.tape.gapSeconds != 0 || options.tape.leadInSeconds <= 0) return variants;
  if ((planned.sideACount == 0) == (planned.sideBCount == 0)) return variants;
  std::vector<int16_t> sounding, silent;
  const auto recorded = [&planned](int16_t slot) {
    const int16_t t = trackNumberOf(slot);
    const auto on = [t](const TrackList& list, int16_t count) {
      return std::find(list.begin(), list.begin() + count, t) != list.begin() + count;
    };
    return on(planned.sideA, planned.sideACount) || on(planned.sideB, planned.sideBCount);
  };
  for (int16_t slot = 0; slot < planned.trackCount; ++slot) {
    if (planned.tracks[toIndex(slot)].seconds == 0) silent.push_back(slot);
    else if (recorded(slot)) sounding.push_back(slot);
  }
  if (silent.empty() || silent.size() > 8) return variants;
  const auto allows = [&options](int16_t slot, int side) {
    const Placement place = options.pins[toIndex(slot)];
    if (side == 2) return place == Placement::Free;
    return place != (side == 0 ? Placement::SideBOnly : Placement::SideAOnly);
  };
  size_t ways = 1;
  for (size_t i = 0; i < silent.size(); ++i) ways *= 3;
  for (int heavy = 0; heavy < 2; ++heavy) {
    if (!std::all_of(sounding.begin(), sounding.end(), [&](int16_t slot) { return allows(slot, heavy); })) continue;
    for (size_t code = 0; code < ways; ++code) {
      std::vector<int> sideOf(toIndex(planned.trackCount), 2);
      for (const int16_t slot : sounding) sideOf[toIndex(slot)] = heavy;
      bool keeps = true;
      size_t rest = code;
      for (const int16_t slot : silent) {
        const int side = static_cast<int>(rest % 3);
        rest /= 3;
        keeps = keeps && allows(slot, side);
        sideOf[toIndex(slot)] = side;
      }
      if (!keeps) continue;
      TapePlan plan = planned;
      plan.sideACount = plan.sideBCount = plan.leftoverCount = 0;
      plan.sideA = plan.sideB = plan.leftover = TrackList{};
      for (int16_t slot = 0; slot < planned.trackCount; ++slot) {
        const int side = sideOf[toIndex(slot)];
        if (side == 0) plan.sideA[toIndex(plan.sideACount++)] = trackNumberOf(slot);
        else if (side == 1) plan.sideB[toIndex(plan.sideBCount++)] = trackNumberOf(slot);
        else plan.leftover[toIndex(plan.leftoverCount++)] = trackNumberOf(slot);
      }
      if (search.fits(plan)) variants.push_back(plan);
    }
  }
  return variants;
}

// The pins of the list's tracks with the sides a choice gave its free
// openers and closers (with albums, those of their units).
std::vector<TrackPin> chosenPins(const std::vector<TrackPin>& pins, const std::vector<int16_t>& kept,
                                 const PinnedSlots& slots, const std::vector<TrackPin>& choice) {
  std::vector<TrackPin> chosen = pins;
  for (size_t u = 0; u < slots.tracks.size() && u < choice.size(); ++u) {
    for (const int t : slots.tracks[u]) {
      TrackPin& pin = chosen[toIndex(kept[static_cast<size_t>(t)])];
      if (pin.side == 0 && (pin.first || pin.last)) pin.side = choice[u].side;
    }
  }
  return chosen;
}

}  // namespace

OptOutcome planAroundPins(const Invocation& run, PinnedRun& pinned, const TapePlan& loadedPlan, TapePlan& workPlan,
                          Console& console, const std::vector<int>* albums) {
  for (int16_t slot = 0; slot < loadedPlan.trackCount; ++slot) {
    if (pinned.pins[toIndex(slot)].skip) console.note("track %d is skipped by the list: not recorded", slot + 1);
  }
  std::vector<int16_t> kept;
  TapePlan keptPlan = keptTracks(loadedPlan, pinned.pins, kept);
  setTapeTarget(run.plan, keptPlan);
  const PinnedSlots slots = slotsToPlace(run, keptPlan, kept, pinned.pins, albums, console);
  const std::vector<std::vector<TrackPin>> choices = pinChoices(slots.pins);
  Invocation trial = run;
  const auto pinFor = [&](const std::vector<TrackPin>& choice) {
    trial.plan.pins = {};
    for (size_t i = 0; i < choice.size() && i < maxTracks; ++i) trial.plan.pins[i] = placementOf(choice[i]);
  };
  bool found = false;
  Merit best;
  if (run.plan.toleranceSeconds >= 0) {
    for (const std::vector<TrackPin>& choice : choices) {
      pinFor(choice);
      const TapeTimeSearch search(trial.plan, slots.plan);
      TapePlan planned;
      if (planExactlyOnTape(search, planned).verdict != ExactVerdict::Fits) continue;
      std::vector<TapePlan> candidates = withSilentTracksOpposite(search, trial.plan, planned);
      candidates.push_back(planned);
      for (const TapePlan& candidate : candidates) {
        TapePlan whole;
        widen(loadedPlan, keptOfSlots(keptPlan, slots, candidate), kept, whole);
        const Merit merit = meritOf(run.plan.tape, whole);
        if (found && !merit.betterThan(best)) continue;
        found = true;
        best = merit;
        workPlan = whole;
        pinned.chosen = chosenPins(pinned.pins, kept, slots, choice);
      }
    }
  }
  if (found) return OptOutcome::Success;
  // None fits: the exact search says why, of the first way the pins can stand.
  pinFor(choices.front());
  pinned.chosen = chosenPins(pinned.pins, kept, slots, choices.front());
  TapePlan planned;
  const OptOutcome outcome = planExactly(trial, slots.plan, planned, console);
  widen(loadedPlan, keptOfSlots(keptPlan, slots, planned), kept, workPlan);
  return outcome;
}

int16_t shortestTapeKeepingPins(const RunOptions& options, const TapePlan& loadedPlan,
                                const std::vector<TrackPin>& pins, const std::vector<int>* albums) {
  std::vector<TrackPin> all = pins;
  all.resize(toIndex(loadedPlan.trackCount));
  std::vector<int16_t> kept;
  const TapePlan keptPlan = keptTracks(loadedPlan, all, kept);
  RunOptions searched = options;  // as givePinsTheRun leaves the run
  searched.forceStart = false;
  searched.entryOrderFirst = false;
  // The slots (with albums, the albums as cut on each tape) and their ways to
  // stand: the shortest tape on which one way records every slot.
  const auto recordsAll = [&](const RunOptions& on) {
    AlbumUnits units;
    TapePlan targeted = keptPlan;
    setTapeTarget(on, targeted);
    const PinnedSlots slots = slotsOf(on, targeted, kept, all, albums, units);
    RunOptions placed = on;
    for (const std::vector<TrackPin>& choice : pinChoices(slots.pins)) {
      placed.pins = {};
      for (size_t i = 0; i < choice.size() && i < maxTracks; ++i) placed.pins[i] = placementOf(choice[i]);
      if (recordsEveryTrack(placed, slots.plan)) return true;
    }
    return false;
  };
  for (const int16_t minutes : tapesOnSale()) {
    if (recordsAll(onTape(searched, minutes))) return minutes;
  }
  return 0;
}
