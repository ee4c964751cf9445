// --exact --albums-whole: the plan that records the most with every album on
// one side, against brute force over every album's side (A, B or unrecorded)
// on small lists on a tape.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver/exact_run.h"
#include "driver/pinned_plan.h"
#include "support/plans.h"
#include "support/test_support.h"
#include "tape/tape_window.h"
#include "tracklist/side_window.h"

namespace {

// The most music any album assignment records with both sides fitting as the
// exact search counts a fit with a tape: in the window, or everything
// recorded and both sides within the capacity. -1 when none fits.
int64_t mostByBruteForce(const std::vector<int32_t>& seconds, const std::vector<int>& albums, const TapeModel& tape,
                         const SideWindow& window) {
  // Album numbers must rise from 0 in list order, so that the last entry is the highest, and the
  // list must not be empty. With three choices per album, the 2 to 5 albums drawn below give 9 to
  // 243 combinations.
  const int count = albums.back() + 1;
  int combinations = 1;
  for (int a = 0; a < count; ++a) combinations *= 3;
  // Keeps "nothing fits" apart from a fitting assignment, whose total is 0 or more.
  int64_t most = -1;
  for (int code = 0; code < combinations; ++code) {
    std::vector<int> sideOf(static_cast<size_t>(count));
    // The base 3 digits of code are the sides: 0 is A, 1 is B, 2 is unrecorded. With two albums,
    // code 5 gives 5 % 3 = 2 for album 0 and then 1 for album 1: the first is left out, the second
    // goes on B.
    for (int a = 0, rest = code; a < count; ++a, rest /= 3) sideOf[static_cast<size_t>(a)] = rest % 3;
    int64_t music[3] = {0, 0, 0};
    int tracks[3] = {0, 0, 0};
    for (size_t t = 0; t < seconds.size(); ++t) {
      const int side = sideOf[static_cast<size_t>(albums[t])];
      music[side] += seconds[t];
      ++tracks[side];
    }
    const int64_t a = tape.tapeTime(music[0], tracks[0]), b = tape.tapeTime(music[1], tracks[1]);
    const bool fits = (window.contains(a) && window.contains(b)) ||
                      (tracks[2] == 0 && a <= tape.capacity() && b <= tape.capacity());
    if (fits) most = std::max(most, music[0] + music[1]);
  }
  return most;
}

TEST(ExactAlbums, MostMusicWithEveryAlbumWholeAgainstBruteForce) {
  // A fixed seed repeats the same lists in each run, since the C++ standard fixes the engine's
  // sequence. An added or moved draw changes the lists after it.
  std::mt19937 random(31);
  for (int round = 0; round < 150; ++round) {
    RunOptions options;
    options.tape.sideSeconds = 600;
    options.tape.gapSeconds = static_cast<int32_t>(random() % 4);
    options.tape.leadInSeconds = static_cast<int32_t>(random() % 5);
    options.toleranceSeconds = static_cast<int32_t>(30 + random() % 120);
    std::vector<int32_t> seconds;
    std::vector<int> albums;
    const int albumCount = 2 + static_cast<int>(random() % 4);
    for (int a = 0; a < albumCount; ++a) {
      // One or two tracks of 40 to 239 seconds per album, so a list holds between 80 and 2390
      // seconds against two sides of 600. Lists far too short and far too long can both occur.
      for (int t = 1 + static_cast<int>(random() % 2); t > 0; --t) {
        seconds.push_back(static_cast<int32_t>(40 + random() % 200));
        albums.push_back(a);
      }
    }
    TapePlan loaded = test::planOf(seconds);
    // Must come before tapeWindow, which is given loaded.targetSeconds, and before options is
    // copied into run, so that the planner and the brute force work from the same settings.
    setTapeTarget(options, loaded);
    const SideWindow window = tapeWindow(options, loaded.targetSeconds);
    Invocation run;
    run.plan = options;
    run.exact = true;
    run.albumsWhole = true;
    test::Capture capture;
    TapePlan work{};
    const OptOutcome outcome = planAlbumsExactly(run, loaded, albums, work, capture.console);
    const int64_t most = mostByBruteForce(seconds, albums, options.tape, window);
    // Comparing two truth values fails in both directions: a plan where none can fit, and no plan
    // where one exists. ASSERT ends the test, since the checks below read work.
    ASSERT_EQ(outcome == OptOutcome::Success, most >= 0)
        << "round " << round << " window " << window.lower << ".." << window.upper << " A " << work.sideACount
        << " B " << work.sideBCount << " gap " << options.tape.gapSeconds << " lead " << options.tape.leadInSeconds
        << " " << ::testing::PrintToString(seconds) << ::testing::PrintToString(albums);
    if (most < 0) continue;
    // Here 0 means unrecorded, 1 side A and 2 side B, unlike the codes in mostByBruteForce. The
    // plan lists track numbers from 1, hence the - 1 below.
    std::vector<int> sideOf(seconds.size(), 0);
    int64_t recorded = 0;
    for (int16_t i = 0; i < work.sideACount; ++i) sideOf[toIndex(work.sideA[toIndex(i)] - 1)] = 1;
    for (int16_t i = 0; i < work.sideBCount; ++i) sideOf[toIndex(work.sideB[toIndex(i)] - 1)] = 2;
    for (size_t t = 0; t < seconds.size(); ++t) {
      if (sideOf[t] != 0) recorded += seconds[t];
      // An album's tracks stand next to each other, so comparing neighbours covers the album. One
      // recorded only in part fails too, because unrecorded has its own code.
      if (t > 0 && albums[t] == albums[t - 1]) {
        EXPECT_EQ(sideOf[t], sideOf[t - 1]) << "round " << round << ": track " << t + 1 << " leaves its album " << ::testing::PrintToString(seconds)
                                           << ::testing::PrintToString(albums) << " tol " << options.toleranceSeconds
                                           << " gap " << options.tape.gapSeconds << " lead " << options.tape.leadInSeconds;
      }
    }
    // Only the total is compared, because several assignments may reach the same one.
    EXPECT_EQ(recorded, most) << "round " << round;
    EXPECT_EQ(work.leftoverCount, static_cast<int16_t>(seconds.size()) - work.sideACount - work.sideBCount);
  }
}

// With pins: every assignment of the albums (an album pinned to both sides, or
// with two openers or closers, track by track) to A, B or unrecorded that
// keeps the pins; the skipped tracks unrecorded and in no half of the target.
int64_t mostKeepingPins(const std::vector<int32_t>& seconds, const std::vector<int>& albums,
                        const std::vector<TrackPin>& pins, const TapeModel& tape, const SideWindow& window) {
  // The units that get a side together: a whole album, or single tracks where an album's own pins
  // make it impossible to keep whole.
  std::vector<std::vector<size_t>> groups;
  for (size_t first = 0; first < seconds.size();) {
    size_t end = first + 1;
    while (end < seconds.size() && albums[end] == albums[first]) ++end;
    std::vector<size_t> members;
    bool onA = false, onB = false;
    int openers = 0, closers = 0;
    for (size_t t = first; t < end; ++t) {
      // A skipped track joins no group, so it is not counted in tracks[2] and does not bar the
      // second kind of fit, which needs nothing unrecorded.
      if (pins[t].skip) continue;
      members.push_back(t);
      onA = onA || pins[t].side == 'A';
      onB = onB || pins[t].side == 'B';
      openers += pins[t].first ? 1 : 0;
      closers += pins[t].last ? 1 : 0;
    }
    // Such pins cannot hold with the album on one side, so each member becomes a group of its own.
    // Two tracks pinned to A and B then give 3 * 3 = 9 combinations instead of 3, and the pin
    // check below keeps only the one with A and B.
    if ((onA && onB) || openers > 1 || closers > 1) {
      for (const size_t t : members) groups.push_back({t});
    } else if (!members.empty()) {
      groups.push_back(members);
    }
    first = end;
  }
  int combinations = 1;
  for (size_t g = 0; g < groups.size(); ++g) combinations *= 3;
  int64_t most = -1;
  for (int code = 0; code < combinations; ++code) {
    int64_t music[3] = {0, 0, 0};
    int tracks[3] = {0, 0, 0}, openers[2] = {0, 0}, closers[2] = {0, 0};
    bool keeps = true;
    int rest = code;
    for (const std::vector<size_t>& group : groups) {
      const int side = rest % 3;
      rest /= 3;
      for (const size_t t : group) {
        const TrackPin& pin = pins[t];
        // A pin to a side allows that side alone; an opener or closer without a side may go on
        // either but must be recorded. openers and closers have no entry for side 2, hence the
        // limit to side < 2 below.
        keeps = keeps && !(pin.side == 'A' && side != 0) && !(pin.side == 'B' && side != 1) &&
                !((pin.first || pin.last) && side == 2);
        if (side < 2) {
          openers[side] += pin.first ? 1 : 0;
          closers[side] += pin.last ? 1 : 0;
        }
        music[side] += seconds[t];
        ++tracks[side];
      }
    }
    // A side has one opening and one closing track at most, so two openers pass only when they
    // land on different sides.
    keeps = keeps && openers[0] <= 1 && openers[1] <= 1 && closers[0] <= 1 && closers[1] <= 1;
    if (!keeps) continue;
    const int64_t a = tape.tapeTime(music[0], tracks[0]), b = tape.tapeTime(music[1], tracks[1]);
    const bool fits = (window.contains(a) && window.contains(b)) ||
                      (tracks[2] == 0 && a <= tape.capacity() && b <= tape.capacity());
    if (fits) most = std::max(most, music[0] + music[1]);
  }
  return most;
}

TEST(ExactAlbums, EveryPinKeptWithEveryAlbumWholeAgainstBruteForce) {
  std::mt19937 random(32);
  int planned = 0;
  for (int round = 0; round < 200; ++round) {
    Invocation run;
    run.plan.tape.sideSeconds = 600;
    run.plan.tape.gapSeconds = static_cast<int32_t>(random() % 4);
    run.plan.tape.leadInSeconds = static_cast<int32_t>(random() % 5);
    run.plan.toleranceSeconds = static_cast<int32_t>(30 + random() % 120);
    run.exact = true;
    run.albumsWhole = true;
    std::vector<int32_t> seconds;
    std::vector<int> albums;
    std::vector<TrackPin> pins;
    // Set at the first draw, so a list has at most one opener and one closer. Later draws of the
    // same kind leave a free track or a plain pin to B.
    bool opener = false, closer = false;
    std::string name = "round " + std::to_string(round) + ":";
    const int albumCount = 2 + static_cast<int>(random() % 4);
    for (int a = 0; a < albumCount; ++a) {
      for (int t = 1 + static_cast<int>(random() % 2); t > 0; --t) {
        seconds.push_back(static_cast<int32_t>(40 + random() % 200));
        albums.push_back(a);
        TrackPin pin;
        switch (random() % 8) {
          case 0: pin.side = 'A'; break;
          case 1: pin.side = 'B'; break;
          case 2: pin.skip = true; break;
          case 3: pin.first = !opener; opener = true; break;
          case 4: pin = {'B', false, !closer, false}; closer = true; break;
          default: break;
        }
        pins.push_back(pin);
        name += " " + std::to_string(a) + ":" + std::to_string(seconds.back()) +
                (pin.side != 0 ? std::string(1, pin.side) : "") + (pin.first ? "f" : "") + (pin.last ? "l" : "") +
                (pin.skip ? "s" : "");
      }
    }
    TapePlan loaded = test::planOf(seconds);
    setTapeTarget(run.plan, loaded);
    // The target goes through pinnedTarget and is not read from loaded, since skipped tracks must
    // not count in it.
    const SideWindow window = tapeWindow(run.plan, pinnedTarget(run.plan, loaded, pins));
    test::Capture capture;
    PinnedRun pinned{true, pins, {}};
    TapePlan work{};
    const OptOutcome outcome = planAroundPins(run, pinned, loaded, work, capture.console, &albums);
    const int64_t most = mostKeepingPins(seconds, albums, pins, run.plan.tape, window);
    ASSERT_EQ(outcome == OptOutcome::Success, most >= 0) << name;
    if (most < 0) continue;
    ++planned;
    // Uses the codes of mostKeepingPins: 0 is A, 1 is B, and 2 is unrecorded, which a track stays
    // when the plan lists it on neither side.
    std::vector<int> sideOf(seconds.size(), 2);
    int64_t recorded = 0;
    for (int16_t i = 0; i < work.sideACount; ++i) sideOf[toIndex(work.sideA[toIndex(i)] - 1)] = 0;
    for (int16_t i = 0; i < work.sideBCount; ++i) sideOf[toIndex(work.sideB[toIndex(i)] - 1)] = 1;
    for (size_t t = 0; t < seconds.size(); ++t) {
      const TrackPin& pin = pins[t];
      if (sideOf[t] != 2) recorded += seconds[t];
      // A track with neither a skip nor a side is compared with its own side, so this check passes
      // wherever it landed.
      const int wanted = pin.skip ? 2 : pin.side == 'A' ? 0 : pin.side == 'B' ? 1 : sideOf[t];
      EXPECT_EQ(sideOf[t], wanted) << name << ": track " << t + 1;
      EXPECT_FALSE((pin.first || pin.last) && sideOf[t] == 2) << name << ": track " << t + 1;
    }
    EXPECT_EQ(recorded, most) << name;
  }
  // Rounds without a fitting plan leave out the detailed checks, so this demands that more than 80
  // of the 200 went through them.
  EXPECT_GT(planned, 80);
}

}  // namespace
