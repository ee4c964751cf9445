// plans.h - small hand-made plans and a search context around them.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "optimiser/search_context.h"
#include "support/scripted_keyboard.h"
#include "tracklist/tape_plan.h"

namespace test {

// A loaded plan of tracks with these playing times, in entry order,
// titled T1, T2, ...
inline TapePlan planOf(const std::vector<int32_t>& seconds, int32_t target = 0) {
  TapePlan plan{};
  int16_t k = 0;
  for (int32_t s : seconds) {
    TrackEntry& track = plan.tracks[toIndex(k)];
    const std::string title = "T" + std::to_string(k + 1);
    title.copy(track.title.data(), title.size());
    track.seconds = s;
    plan.entryOrder[toIndex(k)] = k;
    ++k;
  }
  plan.trackCount = k;
  plan.targetSeconds = target;
  return plan;
}

// Puts side A, side B and the unrecorded list into a plan, with their counts.
inline void setLists(TapePlan& plan, const std::vector<int16_t>& a, const std::vector<int16_t>& b,
                     const std::vector<int16_t>& left) {
  plan.sideACount = static_cast<int16_t>(a.size());
  plan.sideBCount = static_cast<int16_t>(b.size());
  plan.leftoverCount = static_cast<int16_t>(left.size());
  std::copy(a.begin(), a.end(), plan.sideA.begin());
  std::copy(b.begin(), b.end(), plan.sideB.begin());
  std::copy(left.begin(), left.end(), plan.leftover.begin());
}

// The first `count` entries of a list.
inline std::vector<int16_t> listOf(const TrackList& list, int16_t count) {
  return {list.begin(), list.begin() + (count > 0 ? count : 0)};
}

// Everything a search needs, fresh: the generator in its starting state.
struct Searcher {
  RunOptions options;
  RandomGenerator random;
  ScriptedKeyboard keyboard;
  OptimiserState state;
  SearchContext context{options, random, keyboard, state};

  Searcher() { options.toleranceSeconds = 10; }
};

// The generator's state after `draws` draws from seed 1.
inline uint32_t stateAfter(int draws) {
  RandomGenerator g;
  for (int i = 0; i < draws; ++i) g.draw();
  return g.state();
}

}  // namespace test
