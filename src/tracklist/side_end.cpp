#include "tracklist/side_end.h"

#include <algorithm>
#include <limits>
#include <optional>

int64_t fillerBudget(const TapeModel& tape, const RecordedSide& side) {
  if (!tape.hasTape()) return 0;
  const int64_t used = side.tracks.empty() ? tape.sideOffset() : side.tapeTime;
  return std::max<int64_t>(0, tape.capacity() - used);
}

namespace {

// One side's exact choice: a 0/1 knapsack on sums 0 .. budget, each sum
// reached with the fewest tracks; `taken` remembers, per pool track, the sums
// it improved, to walk the choice back.
std::vector<size_t> chooseForSide(int64_t budget, std::span<const int64_t> steps, const std::vector<bool>& used) {
  std::vector<size_t> items;
  int64_t reachable = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (used[i] || steps[i] <= 0 || steps[i] > budget) continue;  // a step of 0 fills nothing
    items.push_back(i);
    reachable += steps[i];
  }
  const int64_t top = std::min(budget, reachable);
  if (items.empty() || top <= 0) return {};
  const size_t width = static_cast<size_t>(top) + 1;
  constexpr int none = std::numeric_limits<int>::max();
  std::vector<int> fewest(width, none);
  fewest[0] = 0;
  std::vector<bool> taken(items.size() * width, false);
  for (size_t k = 0; k < items.size(); ++k) {
    const auto step = static_cast<size_t>(steps[items[k]]);
    for (size_t sum = width - 1; sum >= step; --sum) {
      const int from = fewest[sum - step];
      if (from != none && from + 1 < fewest[sum]) {
        fewest[sum] = from + 1;
        taken[k * width + sum] = true;
      }
    }
  }
  size_t sum = width - 1;
  while (sum > 0 && fewest[sum] == none) --sum;
  std::vector<size_t> chosen;
  for (size_t k = items.size(); k-- > 0 && sum > 0;) {
    if (!taken[k * width + sum]) continue;
    chosen.push_back(items[k]);
    sum -= static_cast<size_t>(steps[items[k]]);
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

}  // namespace

std::vector<std::vector<size_t>> chooseFillers(std::span<const int64_t> budgets, std::span<const int64_t> steps) {
  std::vector<std::vector<size_t>> sides;
  std::vector<bool> used(steps.size(), false);
  for (const int64_t budget : budgets) {
    sides.push_back(chooseForSide(budget, steps, used));
    for (const size_t i : sides.back()) used[i] = true;
  }
  return sides;
}

RecordedSide withFillers(const TapeModel& tape, const RecordedSide& side, std::vector<RecordedTrack> fillers,
                         bool beforeCloser) {
  std::vector<RecordedTrack> tracks = side.tracks;
  std::vector<int32_t> gaps = side.gaps;
  // The closer is taken off and put back after the fillers, with the gap it had
  // before it (a side's own gaps are one fewer than its tracks); each filler takes the tape's gap.
  std::optional<RecordedTrack> closer;
  std::optional<int32_t> closerGap;
  if (beforeCloser && !tracks.empty()) {
    closer = std::move(tracks.back());
    tracks.pop_back();
    if (!gaps.empty()) {
      closerGap = gaps.back();
      gaps.pop_back();
    }
  }
  for (RecordedTrack& filler : fillers) {
    filler.filler = true;
    if (!side.gaps.empty()) gaps.push_back(tape.gapSeconds);
    tracks.push_back(std::move(filler));
  }
  if (closer) {
    if (closerGap) gaps.push_back(*closerGap);
    tracks.push_back(std::move(*closer));
  }
  return recordedSide(tape, std::move(tracks), std::move(gaps));
}

std::vector<int32_t> spreadGaps(const TapeModel& tape, int64_t tapeTime, int trackCount, int32_t maxGap) {
  if (!tape.hasTape() || trackCount < 2 || tape.gapSeconds >= maxGap) return {};
  const int64_t count = trackCount - 1;
  const int64_t spare = std::min(tape.capacity() - tapeTime, (int64_t{maxGap} - tape.gapSeconds) * count);
  if (spare <= 0) return {};
  const int64_t each = spare / count, rest = spare % count;
  std::vector<int32_t> gaps;
  for (int64_t i = 0; i < count; ++i) {
    gaps.push_back(static_cast<int32_t>(tape.gapSeconds + each + (i >= count - rest ? 1 : 0)));
  }
  return gaps;
}
