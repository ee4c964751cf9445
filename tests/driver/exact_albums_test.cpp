// --exact --albums-whole: the plan that records the most with every album on
// one side, against brute force over every album's side (A, B or unrecorded)
// on small lists on a tape.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "driver/exact_run.h"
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
  const int count = albums.back() + 1;
  int combinations = 1;
  for (int a = 0; a < count; ++a) combinations *= 3;
  int64_t most = -1;
  for (int code = 0; code < combinations; ++code) {
    std::vector<int> sideOf(static_cast<size_t>(count));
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
      for (int t = 1 + static_cast<int>(random() % 2); t > 0; --t) {
        seconds.push_back(static_cast<int32_t>(40 + random() % 200));
        albums.push_back(a);
      }
    }
    TapePlan loaded = test::planOf(seconds);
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
    ASSERT_EQ(outcome == OptOutcome::Success, most >= 0)
        << "round " << round << " window " << window.lower << ".." << window.upper << " A " << work.sideACount
        << " B " << work.sideBCount << " gap " << options.tape.gapSeconds << " lead " << options.tape.leadInSeconds
        << " " << ::testing::PrintToString(seconds) << ::testing::PrintToString(albums);
    if (most < 0) continue;
    std::vector<int> sideOf(seconds.size(), 0);
    int64_t recorded = 0;
    for (int16_t i = 0; i < work.sideACount; ++i) sideOf[toIndex(work.sideA[toIndex(i)] - 1)] = 1;
    for (int16_t i = 0; i < work.sideBCount; ++i) sideOf[toIndex(work.sideB[toIndex(i)] - 1)] = 2;
    for (size_t t = 0; t < seconds.size(); ++t) {
      if (sideOf[t] != 0) recorded += seconds[t];
      if (t > 0 && albums[t] == albums[t - 1]) {
        EXPECT_EQ(sideOf[t], sideOf[t - 1]) << "round " << round << ": track " << t + 1 << " leaves its album " << ::testing::PrintToString(seconds)
                                           << ::testing::PrintToString(albums) << " tol " << options.toleranceSeconds
                                           << " gap " << options.tape.gapSeconds << " lead " << options.tape.leadInSeconds;
      }
    }
    EXPECT_EQ(recorded, most) << "round " << round;
    EXPECT_EQ(work.leftoverCount, static_cast<int16_t>(seconds.size()) - work.sideACount - work.sideBCount);
  }
}

}  // namespace
