// The keys typed during --best's sweep: Esc stops it, any other key is left
// for the search of the best seed, which meets it in its own poll.
#include "driver/best_seed.h"

#include <gtest/gtest.h>

#include <vector>

#include "optimiser/tape_planner.h"
#include "platform/console.h"
#include "support/plans.h"
#include "support/string_sink.h"

namespace {

// 30 tracks of 10:00 with "0 1005 -T -P": side B never fits, and with the
// first track at -1 s every try is drawn, so one seed lasts long enough for
// the sweep to poll the keyboard.
TapePlan heavyPlan() {
  std::vector<int32_t> seconds(30, 600);
  seconds[0] = -1;
  return test::planOf(seconds, 1005);
}

TEST(SweepKeys, EscStopsTheSweepAndOtherKeysAreLeftForTheSearch) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // typed before the sweep's first poll
    bool interrupted;
    bool keptForTheSearch;
  };
  const Case cases[] = {
      {"a plain key", {'q'}, false, true},
      {"keys behind a plain key", {'q', 'r'}, false, true},
      {"Esc", {ScriptedKeyboard::esc}, true, false},
      {"Esc behind a plain key", {'q', ScriptedKeyboard::esc}, true, false},
  };
  RunOptions options;
  options.targetSeconds = 1005;
  options.entryOrderFirst = true;
  options.noSideASearch = true;
  const TapePlan loaded = heavyPlan();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeyboard keys;
    keys.typeAt(1, c.keys);
    StringSink out;
    StringSink notes;
    Console console(out, notes);
    bool interrupted = false;
    int finished = 0;
    // A few seeds unless stopped, planned one after another by one thread
    // (seeds are taken 16 at a time): the sweep polls while they plan.
    const int seeds = c.interrupted ? 1000 : 4;
    static_cast<void>(sweepForBestSeed(options, seeds, loaded, keys, console, interrupted, finished));
    ASSERT_GE(keys.polls(), 1u) << "the sweep never polled: the test needs a longer seed";
    EXPECT_EQ(interrupted, c.interrupted);
    EXPECT_EQ(keys.keysRead(), c.keys.size()) << "the sweep looked at every key";
    EXPECT_EQ(keys.keyKept(), c.keptForTheSearch);
    if (!c.keptForTheSearch) continue;

    // The search of the best seed reads the kept key, which is not Esc: it
    // runs to its end, as it would for a key typed while it ran.
    RandomGenerator random;
    OptimiserState state;
    TapePlan work{};
    EXPECT_EQ(planTape(options, loaded, random, keys, state, work), OptOutcome::SideBFailed);
    EXPECT_FALSE(keys.keyKept()) << "the search's poll took it";
  }
}

}  // namespace
