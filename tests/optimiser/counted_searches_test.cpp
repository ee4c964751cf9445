// Counted searches against drawn ones: with counting on and off, planTape
// leaves the same plan, outcome, generator state, polls and keys read, over
// generated inputs of every option and with keys typed at chosen polls inside
// the counted stretches.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "optimiser/remainder_proofs.h"
#include "optimiser/search_window.h"
#include "optimiser/tape_planner.h"
#include "support/plans.h"

namespace {

struct Input {
  std::string name;
  RunOptions options;
  TapePlan loaded{};
  uint32_t startState = 1;
};

struct Typing {
  uint64_t atPoll;
  std::vector<int> keys;
};

struct Result {
  OptOutcome outcome{};
  TapePlan work{};
  OptimiserState state;
  uint32_t random = 0;
  uint64_t polls = 0;
  size_t keysRead = 0;
};

Result run(const Input& in, bool counting, const std::vector<Typing>& typed = {}, RemainderProofs* proofs = nullptr) {
  Result r;
  ScriptedKeyboard keys;
  for (const Typing& t : typed) keys.typeAt(t.atPoll, t.keys);
  RandomGenerator random;
  random.setState(in.startState);
  r.state.countHopeless = counting;
  r.state.proofs = proofs;
  r.outcome = planTape(in.options, in.loaded, random, keys, r.state, r.work);
  r.random = random.state();
  r.polls = keys.polls();
  r.keysRead = keys.keysRead();
  return r;
}

// A keyboard that never has a key and is asked at every poll: it notes the
// generator's state at each, so the polls of counted tries (where the
// generator is not stepped try by try) show as states that differ.
class WatchingKeyboard final : public Keyboard {
 public:
  explicit WatchingKeyboard(const RandomGenerator& random) : random_(random) {}
  bool keyWaiting() override {
    states.push_back(random_.state());
    return false;
  }
  int readKey() override { return 0; }
  void keepKey(int) override {}
  std::vector<uint32_t> states;

 private:
  const RandomGenerator& random_;
};

std::vector<uint32_t> watch(const Input& in, bool counting) {
  RandomGenerator random;
  random.setState(in.startState);
  WatchingKeyboard keys(random);
  OptimiserState state;
  state.countHopeless = counting;
  TapePlan work{};
  static_cast<void>(planTape(in.options, in.loaded, random, keys, state, work));
  return keys.states;
}

bool samePlan(const TapePlan& a, const TapePlan& b) {
  if (a.trackCount != b.trackCount || a.targetSeconds != b.targetSeconds || a.sideACount != b.sideACount ||
      a.sideBCount != b.sideBCount || a.leftoverCount != b.leftoverCount || a.sideA != b.sideA ||
      a.sideB != b.sideB || a.leftover != b.leftover || a.entryOrder != b.entryOrder) {
    return false;
  }
  for (size_t k = 0; k < a.tracks.size(); ++k) {
    const TrackEntry& x = a.tracks[k];
    const TrackEntry& y = b.tracks[k];
    if (x.seconds != y.seconds || x.title != y.title || x.artist != y.artist || x.released != y.released) return false;
  }
  return true;
}

void expectSame(const Result& counted, const Result& drawn) {
  EXPECT_EQ(counted.outcome, drawn.outcome);
  EXPECT_TRUE(samePlan(counted.work, drawn.work)) << "the plan";
  EXPECT_EQ(counted.random, drawn.random) << "the generator state";
  EXPECT_EQ(counted.polls, drawn.polls);
  EXPECT_EQ(counted.keysRead, drawn.keysRead);
  EXPECT_EQ(counted.state.sideAStart, drawn.state.sideAStart);
  EXPECT_EQ(counted.state.forcedACount, drawn.state.forcedACount);
  EXPECT_EQ(counted.state.forcedBCount, drawn.state.forcedBCount);
  EXPECT_EQ(counted.state.bestSaved, drawn.state.bestSaved);
  EXPECT_TRUE(samePlan(counted.state.bestPlan, drawn.state.bestPlan)) << "the kept plan";
}

// Tracks in whole units (seconds, minutes, ten minutes ...) against tight
// windows make many searches hopeless; now and then a zero, a negative time or
// one large enough that totals wrap, which must never be counted.
Input generate(std::mt19937& random, int index) {
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  Input in;
  const int32_t units[] = {1, 7, 60, 250, 600};
  const int32_t unit = units[pick(5)];
  const int count = pick(12);
  std::vector<int32_t> seconds;
  int32_t total = 0;
  for (int k = 0; k < count; ++k) {
    int32_t s = unit * (1 + pick(6));
    if (pick(15) == 0) s = 0;
    if (pick(30) == 0) s = -1;
    if (pick(40) == 0) s = INT32_MAX / 3;
    seconds.push_back(s);
    total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(s));
  }
  in.loaded = test::planOf({}, 0);
  for (int k = 0; k < count; ++k) {
    in.loaded.tracks[toIndex(k)].seconds = seconds[toIndex(k)];
    in.loaded.entryOrder[toIndex(k)] = static_cast<int16_t>(k);
  }
  in.loaded.trackCount = static_cast<int16_t>(count);

  RunOptions& o = in.options;
  const int32_t tolerances[] = {0, 0, 1, 5, 10, 60};
  o.toleranceSeconds = tolerances[pick(6)];
  o.targetSeconds = pick(3) == 0 ? 0 : unit * (1 + pick(std::max(2 * count, 1))) + (pick(2) == 0 ? 0 : 5 - pick(11));
  o.entryOrderFirst = pick(2) == 0;
  o.noSideASearch = pick(3) == 0;
  o.noOptimize = pick(20) == 0;
  o.forceStart = pick(3) == 0;
  o.plusOnly = pick(5) == 0;
  o.sideAStart = static_cast<int16_t>(pick(5) == 0 ? pick(count + 3) - 1 : 0);
  o.sideBStart = static_cast<int16_t>(pick(3) == 0 ? pick(count + 2) : 0);
  setPlanTarget(o, in.loaded);
  in.startState = static_cast<uint32_t>(random());

  in.name = "input " + std::to_string(index) + ": " + std::to_string(count) + " tracks of unit " +
            std::to_string(unit) + ", total " + std::to_string(total) + ", target " +
            std::to_string(in.loaded.targetSeconds) + " +-" + std::to_string(o.toleranceSeconds) +
            (o.entryOrderFirst ? " -T" : "") + (o.noSideASearch ? " -P" : "") + (o.noOptimize ? " -N" : "") +
            (o.forceStart ? " -S" : "") + (o.plusOnly ? " -+" : "") + " -A" + std::to_string(o.sideAStart) + " -B" +
            std::to_string(o.sideBStart) + ", state " + std::to_string(in.startState);
  return in;
}

TEST(CountedSearches, LeaveEverythingAsDrawnSearchesDo) {
  std::mt19937 random(2026);
  int withStretches = 0;
  int interruptedInside = 0;
  for (int index = 0; index < 300; ++index) {
    const Input in = generate(random, index);
    SCOPED_TRACE(in.name);
    expectSame(run(in, true), run(in, false));

    // The polls inside counted stretches, found by the generator's state at each.
    const std::vector<uint32_t> counted = watch(in, true);
    const std::vector<uint32_t> drawn = watch(in, false);
    ASSERT_EQ(counted.size(), drawn.size()) << "the number of polls";
    std::vector<uint64_t> inside;
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (counted[i] != drawn[i]) inside.push_back(i + 1);  // poll numbers count from 1
    }
    if (inside.empty()) continue;
    ++withStretches;

    // First, last and two others of those polls; at each Esc, another key, a
    // key with Esc behind it, and another key with Esc a few polls later.
    const std::vector<uint64_t> chosen = {inside.front(), inside.back(), inside[random() % inside.size()],
                                          inside[random() % inside.size()]};
    for (const uint64_t poll : chosen) {
      const uint64_t later = poll + 1 + random() % 5;
      const std::vector<std::vector<Typing>> typings = {
          {{poll, {ScriptedKeyboard::esc}}},
          {{poll, {'x'}}},
          {{poll, {'x', ScriptedKeyboard::esc}}},
          {{poll, {'x'}}, {later, {ScriptedKeyboard::esc}}},
      };
      for (const std::vector<Typing>& typed : typings) {
        SCOPED_TRACE(testing::Message() << "keys at poll " << poll << " of " << drawn.size());
        const Result on = run(in, true, typed);
        expectSame(on, run(in, false, typed));
        interruptedInside += on.outcome == OptOutcome::Interrupted ? 1 : 0;
      }
    }
  }
  EXPECT_GT(withStretches, 100) << "most generated inputs have counted searches";
  EXPECT_GT(interruptedInside, 400) << "Esc lands inside counted stretches";
}

// Proofs shared between the plannings of one input (a sweep's seeds) answer
// as the proofs worked out afresh: each run with them, after several other
// starts have filled them, leaves what a run without them leaves.
TEST(CountedSearches, SharedProofsLeaveEverythingAsProofsWorkedOutAfresh) {
  std::mt19937 random(1996);
  for (int index = 0; index < 200; ++index) {
    Input in = generate(random, index);
    SCOPED_TRACE(in.name);
    RemainderProofs proofs(in.loaded, searchWindow(in.options, in.loaded.targetSeconds));
    for (int start = 0; start < 6; ++start) {
      in.startState = static_cast<uint32_t>(random());
      const Result shared = run(in, true, {}, &proofs);
      expectSame(shared, run(in, true));
      const std::vector<Typing> esc = {{1 + random() % 50, {ScriptedKeyboard::esc}}};
      expectSame(run(in, true, esc, &proofs), run(in, false, esc));
    }
  }
}

}  // namespace
