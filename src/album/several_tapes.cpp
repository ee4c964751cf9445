/*
 * Answers questions about a finished set of tapes and turns it into the recorded plan. The set
 * holds places in the track list rather than tracks, so recordTapeSet needs the same list the set
 * was planned from. openersFirst reorders places within each side and leaves the sides' times
 * alone; it has to run before recordTapeSet for the new order to be recorded.
 */
#include "album/several_tapes.h"

#include <algorithm>

int64_t shortestSide(const SeveralTapes& set) {
  if (set.sides.empty()) return 0;
  return std::min_element(set.sides.begin(), set.sides.end(),
                          [](const SetSide& x, const SetSide& y) { return x.tape < y.tape; })
      ->tape;
}

int64_t longestSide(const SeveralTapes& set) {
  if (set.sides.empty()) return 0;
  return std::max_element(set.sides.begin(), set.sides.end(),
                          [](const SetSide& x, const SetSide& y) { return x.tape < y.tape; })
      ->tape;
}

void openersFirst(SeveralTapes& set, std::span<const TrackPin> pins) {
  const auto pinOf = [pins](int t) {
    return t >= 0 && static_cast<size_t>(t) < pins.size() ? pins[static_cast<size_t>(t)] : TrackPin{};
  };
  for (SetSide& side : set.sides) {
    // Both passes are stable, so unpinned tracks keep their order. The closer's pass runs second:
    // a track pinned both first and last ends up last.
    std::stable_partition(side.tracks.begin(), side.tracks.end(), [&](int t) { return pinOf(t).first; });
    std::stable_partition(side.tracks.begin(), side.tracks.end(), [&](int t) { return !pinOf(t).last; });
  }
}

RecordedPlan recordTapeSet(const RunOptions& options, const std::vector<TrackEntry>& tracks, const SeveralTapes& set,
                           int32_t targetSeconds, bool keepOrder, int asked, const TrackSources* sources) {
  RecordedPlan plan;
  plan.tape = options.tape;
  plan.targetSeconds = targetSeconds;
  plan.toleranceSeconds = options.toleranceSeconds;
  // A packed set that is proven fewest but whose evenness search stopped early is recorded as best
  // found.
  const bool exact = keepOrder || (set.provenFewest && set.exhaustive);
  plan.origin = {exact ? PlanOrigin::Kind::Exact : PlanOrigin::Kind::BestFound, 0};
  plan.set = SetCount{keepOrder, asked, set.provenFewest, set.lowerBound};
  const auto listOf = [&](const std::vector<int>& places) {
    std::vector<RecordedTrack> list;
    for (const int place : places) {
      // A place outside `tracks` is dropped, which keeps the index below in range.
      if (place < 0 || static_cast<size_t>(place) >= tracks.size()) continue;
      list.push_back(recordedTrack(tracks[static_cast<size_t>(place)], place, sources));
    }
    return list;
  };
  // Sides come in pairs, A then B: sides 2 and 3 make the second tape.
  for (size_t s = 0; s + 1 < set.sides.size(); s += 2) {
    RecordedTape tape;
    tape.sideA = recordedSide(options.tape, listOf(set.sides[s].tracks));
    tape.sideB = recordedSide(options.tape, listOf(set.sides[s + 1].tracks));
    plan.tapes.push_back(std::move(tape));
  }
  plan.unrecorded = listOf(set.unrecorded);
  if (sources != nullptr) plan.album = sources->album;
  return plan;
}
