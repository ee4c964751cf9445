#include "report/result_arrangement.h"

#include <algorithm>
#include <limits>

#include "report/console.h"
#include "texts.h"

namespace {

template <bool paired>
void insertionSort(int16_t n, SortKeys& keys, TrackList* items) {
  if (n < 0) n = 0;
  if (n > maxTracks) n = maxTracks;
  keys[at(n)] = std::numeric_limits<int16_t>::max();  // the sentinel ends every scan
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

void completePlan(const TapePlan& loadedPlan, TapePlan& workPlan) {
  const int16_t optimised = workPlan.trackCount;
  const int16_t sides = static_cast<int16_t>(workPlan.sideACount + workPlan.sideBCount);
  for (int16_t g = optimised; g < loadedPlan.trackCount; ++g) {
    workPlan.tracks[at(g)] = loadedPlan.tracks[at(g)];
    workPlan.entryOrder[at(g)] = g;
    // Behind the unrecorded tracks the optimiser left; a damaged plan whose
    // sides hold more than it optimised gets no write outside the list.
    const int index = optimised - sides + (g - optimised);
    if (index >= 0 && index < maxTracks) workPlan.leftover[static_cast<size_t>(index)] = static_cast<int16_t>(g + 1);
  }
  workPlan.leftoverCount = static_cast<int16_t>(loadedPlan.trackCount - sides);
}

int16_t checkConsistency(Console& console, const TapePlan& loadedPlan, const TapePlan& workPlan) {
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
      if (collected >= maxTracks || !isTrackNumber(entry.list[at(i)])) {
        code = entry.code;
        break;
      }
      const int16_t position = workPlan.entryOrder[at(static_cast<int16_t>(entry.list[at(i)] - 1))];
      if (position < 0 || position >= maxTracks) {
        code = entry.code;
        break;
      }
      values[at(collected++)] = workPlan.entryOrder[at(position)];
      ++seen[at(position)];
    }
    if (code != 0) break;
  }
  if (code == 0 && collected < loadedPlan.trackCount) code = 4;
  for (int16_t j = 0; code == 0 && j < maxTracks && j < loadedPlan.trackCount; ++j) {
    if (seen[at(j)] > 1) code = 5;
  }
  if (code == 0) {
    sortKeys(collected, values);
    for (int16_t i = 1; i < collected; ++i) {
      if (values[at(i)] == values[at(static_cast<int16_t>(i - 1))]) {
        code = 6;
        break;
      }
    }
  }
  if (code != 0) console.emitLine(Mark::commentable, texts::programError, code);
  return code;
}

void arrangePlan(const RunOptions& options, const TapePlan& loadedPlan, TapePlan& workPlan, OptOutcome outcome) {
  const int16_t total = loadedPlan.trackCount;
  // Counts as the optimiser leaves them change nothing here; the lower clamp
  // only keeps a damaged plan's lists inside their tables.
  workPlan.sideACount = std::clamp<int16_t>(workPlan.sideACount, 0, total);
  workPlan.sideBCount = std::clamp<int16_t>(workPlan.sideBCount, 0, static_cast<int16_t>(total - workPlan.sideACount));
  workPlan.leftoverCount = static_cast<int16_t>(total - workPlan.sideACount - workPlan.sideBCount);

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
      const int16_t t = entry.list[at(i)];
      keys[at(i)] = isTrackNumber(t) ? workPlan.entryOrder[at(static_cast<int16_t>(t - 1))] : int16_t{0};
    }
    sortKeysPaired(entry.count, keys, entry.list);
    for (int16_t i = 0; i < entry.count && next < total; ++i) {
      const int16_t t = entry.list[at(i)];
      if (isTrackNumber(t)) newTracks[at(next)] = workPlan.tracks[at(static_cast<int16_t>(t - 1))];
      newOrder[at(next)] = keys[at(i)];
      entry.list[at(i)] = static_cast<int16_t>(next + 1);
      ++next;
    }
  }
  workPlan.tracks = newTracks;
  workPlan.entryOrder = newOrder;

  const bool exchange = outcome != OptOutcome::SideBFailed && outcome != OptOutcome::Interrupted &&
                        !options.noSideASearch && workPlan.sideACount > 0 && workPlan.sideBCount > 0 &&
                        workPlan.entryOrder[at(static_cast<int16_t>(workPlan.sideA[0] - 1))] >
                            workPlan.entryOrder[at(static_cast<int16_t>(workPlan.sideB[0] - 1))];
  if (exchange) {
    std::swap(workPlan.sideACount, workPlan.sideBCount);
    std::swap(workPlan.sideA, workPlan.sideB);
  }
}
