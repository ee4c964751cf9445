/*
 * Turns the planner's lists into the plan to be shown. arrangeResult works on a copy: it adds the
 * loaded tracks the planner did not take in, checks the three lists and only then sorts and
 * renumbers them. The lists hold track numbers from 1 that lead into the track table, while
 * entryOrder ties each table slot to its zero-based place in the loaded list, so tables and lists
 * have to change together. arrangePinnedSides comes after all this, because a later sort by entry
 * position would undo the order it sets.
 */
#include "report/result_arrangement.h"

#include <algorithm>
#include <limits>
#include <utility>


namespace {

// Works from the right: everything behind i is already sorted, and each key walks into it while
// smaller keys shift one place left. With keys 3, 1, 2 the 1 stays before the 2, then the 3 passes
// both, giving 1, 2, 3. `paired` is fixed at compile time, so the plain form never reads through
// its null `items`.
template <bool paired>
void insertionSort(int16_t n, SortKeys& keys, TrackList* items) {
  if (n < 0) n = 0;
  // The keys have maxTracks + 1 places, so this clamp keeps the sentinel's write inside them.
  if (n > maxTracks) n = maxTracks;
  keys[toIndex(n)] = std::numeric_limits<int16_t>::max();  // the sentinel ends every scan
  for (int i = n - 2; i >= 0; --i) {
    const int16_t key = keys[static_cast<size_t>(i)];
    const int16_t item = paired ? (*items)[static_cast<size_t>(i)] : int16_t{0};
    size_t j = static_cast<size_t>(i) + 1;
    while (keys[j] < key) {  // stops at an equal key: the sort is stable
      keys[j - 1] = keys[j];
      if constexpr (paired) (*items)[j - 1] = (*items)[j];
      ++j;
    }
    keys[j - 1] = key;
    if constexpr (paired) (*items)[j - 1] = item;
  }
}

bool isTrackNumber(int16_t t) { return t >= 1 && t <= maxTracks; }

}  // namespace

void sortKeys(int16_t n, SortKeys& keys) { insertionSort<false>(n, keys, nullptr); }

void sortKeysPaired(int16_t n, SortKeys& keys, TrackList& items) { insertionSort<true>(n, keys, &items); }

// Appends the tracks past the optimised prefix to the leftovers. With 12 loaded, 10 optimised and
// 8 on the sides, two leftovers stand already, so positions 10 and 11 go to indexes 2 and 3 and
// leftoverCount becomes 4. workPlan.trackCount keeps the prefix's count, so the later steps take
// the total from loadedPlan.
void completePlan(const TapePlan& loadedPlan, TapePlan& workPlan) {
  const int16_t optimised = workPlan.trackCount;
  const int16_t sides = static_cast<int16_t>(workPlan.sideACount + workPlan.sideBCount);
  for (int16_t g = optimised; g < loadedPlan.trackCount; ++g) {
    workPlan.tracks[toIndex(g)] = loadedPlan.tracks[toIndex(g)];
    workPlan.entryOrder[toIndex(g)] = g;
    // Behind the unrecorded tracks the optimiser left; a damaged plan whose
    // sides hold more than it optimised gets no write outside the list.
    const int index = optimised - sides + (g - optimised);
    if (index >= 0 && index < maxTracks) workPlan.leftover[toIndex(index)] = trackNumberOf(g);
  }
  workPlan.leftoverCount = static_cast<int16_t>(loadedPlan.trackCount - sides);
}

// Codes 1 to 3 name the list holding a bad track number or position, 4 means too few tracks, 5 an
// entry position used twice and 6 a value repeated in entryOrder. The first failure found is
// returned. A track listed twice in place of another leaves the count right, so it shows as 5 and
// not as 4.
int16_t checkConsistency(const TapePlan& loadedPlan, const TapePlan& workPlan) {
  struct ListToCheck {
    const TrackList& list;
    int16_t count;
    int16_t code;
  };
  const ListToCheck lists[] = {{workPlan.sideA, workPlan.sideACount, 1},
                               {workPlan.sideB, workPlan.sideBCount, 2},
                               {workPlan.leftover, workPlan.leftoverCount, 3}};
  std::array<int16_t, maxTracks> seen{};
  SortKeys values{};
  int16_t collected = 0;
  int16_t code = 0;
  for (const ListToCheck& entry : lists) {
    for (int16_t i = 0; i < entry.count && code == 0; ++i) {
      // A 31st value fails before anything past the list's end is read.
      if (collected >= maxTracks || !isTrackNumber(entry.list[toIndex(i)])) {
        code = entry.code;
        break;
      }
      const int16_t position = entryPositionOf(workPlan, entry.list[toIndex(i)]);
      // The position indexes both entryOrder and `seen` below, so its range is tested first.
      if (position < 0 || position >= maxTracks) {
        code = entry.code;
        break;
      }
      values[toIndex(collected++)] = workPlan.entryOrder[toIndex(position)];
      ++seen[toIndex(position)];
    }
    if (code != 0) break;
  }
  if (code == 0 && collected < loadedPlan.trackCount) code = 4;
  for (int16_t j = 0; code == 0 && j < maxTracks && j < loadedPlan.trackCount; ++j) {
    if (seen[toIndex(j)] > 1) code = 5;
  }
  if (code == 0) {
    // Sorting puts equal values side by side, so comparing neighbours finds any repeat.
    sortKeys(collected, values);
    for (int16_t i = 1; i < collected; ++i) {
      if (values[toIndex(i)] == values[toIndex(i - 1)]) {
        code = 6;
        break;
      }
    }
  }
  return code;
}

ArrangedPlan arrangeResult(const RunOptions& options, const TapePlan& loadedPlan, const TapePlan& workPlan,
                           OptOutcome outcome, PlanOrigin origin) {
  ArrangedPlan arranged{workPlan, outcome, origin, 0};
  // Completion has to come before the check, which expects every loaded track on some list.
  completePlan(loadedPlan, arranged.plan);
  arranged.programError = checkConsistency(loadedPlan, arranged.plan);
  if (arranged.programError == 0) arrangePlan(options, loadedPlan, arranged.plan, outcome);
  return arranged;
}

// Sorts each list by entry position, then numbers the tracks straight through side A, side B and
// the leftovers. If side A holds the tracks of positions 4, 0 and 2, its keys become 0, 2, 4, its
// list the first three numbers, and side B carries on from the fourth. The exchange of sides comes
// last, as it needs sorted lists.
void arrangePlan(const RunOptions& options, const TapePlan& loadedPlan, TapePlan& workPlan, OptOutcome outcome) {
  const int16_t total = loadedPlan.trackCount;
  // Counts as the optimiser leaves them change nothing here; the lower clamp
  // only keeps a damaged plan's lists inside their tables.
  workPlan.sideACount = std::clamp<int16_t>(workPlan.sideACount, 0, total);
  workPlan.sideBCount = std::clamp<int16_t>(workPlan.sideBCount, 0, static_cast<int16_t>(total - workPlan.sideACount));
  workPlan.leftoverCount = static_cast<int16_t>(total - workPlan.sideACount - workPlan.sideBCount);

  // The new tables are filled apart, since the old ones are still read through the old track
  // numbers until the last list is done.
  std::array<TrackEntry, maxTracks> newTracks{};
  TrackList newOrder{};
  int16_t next = 0;
  struct ListToArrange {
    TrackList& list;
    int16_t count;
  };
  ListToArrange lists[] = {{workPlan.sideA, workPlan.sideACount},
                           {workPlan.sideB, workPlan.sideBCount},
                           {workPlan.leftover, workPlan.leftoverCount}};
  for (ListToArrange& entry : lists) {
    SortKeys keys{};
    for (int16_t i = 0; i < entry.count; ++i) {
      const int16_t t = entry.list[toIndex(i)];
      keys[toIndex(i)] = isTrackNumber(t) ? entryPositionOf(workPlan, t) : int16_t{0};
    }
    sortKeysPaired(entry.count, keys, entry.list);
    for (int16_t i = 0; i < entry.count && next < total; ++i) {
      const int16_t t = entry.list[toIndex(i)];
      if (isTrackNumber(t)) newTracks[toIndex(next)] = workPlan.tracks[slotOf(t)];
      // The sorted key is the track's entry position, so it goes into the new order table as it
      // is.
      newOrder[toIndex(next)] = keys[toIndex(i)];
      entry.list[toIndex(i)] = trackNumberOf(next);
      ++next;
    }
  }
  workPlan.tracks = newTracks;
  workPlan.entryOrder = newOrder;

  // After sorting, element 0 is the earliest track of its side, so comparing the two first tracks
  // is enough. The counts are tested first because an empty side has no such track.
  const bool exchange = outcome != OptOutcome::SideBFailed && outcome != OptOutcome::Interrupted &&
                        !options.noSideASearch && workPlan.sideACount > 0 && workPlan.sideBCount > 0 &&
                        entryPositionOf(workPlan, workPlan.sideA[0]) > entryPositionOf(workPlan, workPlan.sideB[0]);
  // --a-longer: never an exchange that leaves side B the longer.
  const auto tapeOf = [&](const TrackList& side, int16_t count) {
    int64_t music = 0;
    for (int16_t i = 0; i < count; ++i) {
      const int16_t t = side[toIndex(i)];
      if (isTrackNumber(t)) music += workPlan.tracks[slotOf(t)].seconds;
    }
    return options.tape.tapeTime(music, count);
  };
  // Equal tape times still allow the exchange: side A is then no shorter than side B afterwards.
  const bool keepsALonger = !options.aLonger || tapeOf(workPlan.sideA, workPlan.sideACount) <=
                                                    tapeOf(workPlan.sideB, workPlan.sideBCount);
  if (exchange && keepsALonger) {
    // Only lists and counts change places. The track numbers stay valid because the tables are
    // left alone, so side A may now hold the higher numbers.
    std::swap(workPlan.sideACount, workPlan.sideBCount);
    std::swap(workPlan.sideA, workPlan.sideB);
  }
}

void arrangePinnedSides(const std::vector<TrackPin>& pins, ArrangedPlan& arranged) {
  if (arranged.programError != 0 || pins.empty()) return;
  TapePlan& plan = arranged.plan;
  const auto pinOf = [&](int16_t t) -> const TrackPin& {
    // Static, because pinOf returns a reference that has to outlive the call; it stands for a
    // track without a pin.
    static const TrackPin none;
    const int16_t position = entryPositionOf(plan, t);
    return position >= 0 && toIndex(position) < pins.size() ? pins[toIndex(position)] : none;
  };
  const auto pinnedTo = [&](const TrackList& list, int16_t count, char side) {
    for (int16_t i = 0; i < count; ++i) {
      if (pinOf(list[toIndex(i)]).side == side) return true;
    }
    return false;
  };
  // The arrangement puts the side with the list's first track first; a pin says otherwise.
  if (pinnedTo(plan.sideA, plan.sideACount, 'B') || pinnedTo(plan.sideB, plan.sideBCount, 'A')) {
    // One track pinned to the opposite side is enough to exchange the whole sides.
    std::swap(plan.sideA, plan.sideB);
    std::swap(plan.sideACount, plan.sideBCount);
  }
  // The pairs are built after the exchange, so each pointer goes with its current count, and the
  // partitions reorder the plan itself.
  for (auto [list, count] : {std::pair{&plan.sideA, plan.sideACount}, std::pair{&plan.sideB, plan.sideBCount}}) {
    const auto begin = list->begin(), end = list->begin() + count;
    std::stable_partition(begin, end, [&](int16_t t) { return pinOf(t).first; });
    // Stable partitions keep the other tracks in order. With 1, 2, 3, 4, where 3 opens and 1
    // closes, the first gives 3, 1, 2, 4 and this one 3, 2, 4, 1. A track marked both ways ends up
    // last, as this step runs second.
    std::stable_partition(begin, end, [&](int16_t t) { return !pinOf(t).last; });
  }
}
