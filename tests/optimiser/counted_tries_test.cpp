#include "optimiser/counted_tries.h"

#include "support/plans.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool noFit(const std::vector<int32_t>& seconds, int16_t forced, int32_t lower, int32_t upper) {
  return noTryCanFit(seconds, forced, Window{lower, upper});
}

TEST(NoTryCanFit, ProvesOnlyWhatNoPickCanReach) {
  struct Case {
    const char* name;
    std::vector<int32_t> seconds;
    int16_t forced;
    int32_t lower, upper;
    bool noFit;
  };
  const Case cases[] = {
      {"tens of minutes against 1005", {600, 600, 600, 600}, 0, 1005, 1005, true},
      {"two tens of minutes fit 1200", {600, 600, 600}, 0, 1200, 1200, false},
      // The last entry is the last marked whenever it is marked: never inside a tested total.
      {"only the last entry fits", {600, 600, 405}, 0, 405, 405, true},
      {"the last entry is needed for the fit", {600, 600, 405}, 0, 1005, 1005, true},
      {"the same entry in front", {405, 600, 600}, 0, 1005, 1005, false},
      {"no entries", {}, 0, 0, 100, true},
      {"one entry: nothing is ever tested", {100}, 0, 100, 100, true},
      {"an empty window", {100, 200, 300}, 0, 300, 200, true},
      {"a negative time is never counted", {600, -1, 600}, 0, 1005, 1005, false},
      {"totals that could wrap are never counted", {INT32_MAX, 1, 600}, 0, 1005, 1005, false},
      {"a negative forced count is never counted", {600, 600, 600}, -1, 1005, 1005, false},
      // -S: the forced entries come first in every total; 100 alone is tested, 200 alone never.
      {"a forced entry fits alone", {100, 200, 300}, 1, 100, 100, false},
      {"a free entry never stands alone behind a forced one", {100, 200, 300}, 1, 200, 200, true},
      {"forced and free", {100, 200, 300, 5}, 1, 400, 400, false},
      {"two forced ones fit together", {100, 200, 300}, 2, 300, 300, false},
      {"all forced: the totals of the first ones only", {100, 200, 300}, 3, 600, 600, true},
      {"forced beyond the count", {100, 200, 300}, 5, 300, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(noFit(c.seconds, c.forced, c.lower, c.upper), c.noFit);
  }
}

// Whether any set of marks a pick can leave (the forced ones and at least one
// more, or all) has a total of its first k marked entries, with one marked
// behind them, in the window.
bool someMarksFit(const std::vector<int32_t>& seconds, int forced, int32_t lower, int32_t upper) {
  const auto count = static_cast<int>(seconds.size());
  const uint32_t forcedMarks = (1u << std::min(forced, count)) - 1u;
  for (uint32_t marks = 1; marks < (1u << count); ++marks) {
    if ((marks & forcedMarks) != forcedMarks) continue;
    if (forced < count && marks == forcedMarks) continue;  // one more is always drawn
    int64_t total = 0;
    int taken = 0;
    const int marked = __builtin_popcount(marks);
    for (int i = 0; i < count && taken < marked - 1; ++i) {
      if ((marks >> i & 1u) == 0) continue;
      total += seconds[static_cast<size_t>(i)];
      ++taken;
      if (lower <= total && total <= upper) return true;
    }
  }
  return false;
}

TEST(NoTryCanFit, AgreesWithEveryPickCounted) {
  std::mt19937 random(11);
  int proven = 0;
  for (int round = 0; round < 4000; ++round) {
    const auto count = static_cast<int>(random() % 8);
    std::vector<int32_t> seconds;
    for (int i = 0; i < count; ++i) seconds.push_back(static_cast<int32_t>(60 * (1 + random() % 5) + (random() % 4 == 0 ? 7 : 0)));
    const auto forced = static_cast<int16_t>(random() % 3 == 0 ? random() % 5 : 0);
    const auto lower = static_cast<int32_t>(random() % 1500);
    const auto upper = static_cast<int32_t>(lower + static_cast<int32_t>(random() % 10));
    const bool counted = noFit(seconds, forced, lower, upper);
    ASSERT_EQ(counted, !someMarksFit(seconds, forced, lower, upper)) << "round " << round;
    proven += counted ? 1 : 0;
  }
  EXPECT_GT(proven, 1000) << "the rounds prove many searches hopeless, not only trivial ones";
}

// A proof kept for one set of entries and forced seconds answers only that
// question: another set, another base or another window is asked afresh.
TEST(RemainderProofs, AnswerOnlyTheQuestionTheyWereKeptFor) {
  TapePlan loaded = test::planOf({600, 600, 600, 405, 395}, 1005);
  const Window window{1000, 1010};
  const std::vector<int32_t> seconds = {600, 600, 600, 405, 395, 0};
  const std::vector<int16_t> entries = {0, 1, 2, 3, 4};
  RemainderProofs proofs(loaded, window);
  // Tracks 1 to 3 before track 4: no total of them meets 1000 .. 1010.
  ASSERT_TRUE(noTryCanFit(std::span(seconds.data(), 4), 0, window, &proofs, std::span(entries.data(), 4)));
  const auto key = [&](std::vector<int16_t> set, int64_t base, Window w) { return proofs.keyOf(w, base, set); };
  ASSERT_TRUE(key({0, 1, 2}, 0, window).has_value());
  EXPECT_EQ(proofs.find(*key({0, 1, 2}, 0, window)), std::optional<bool>(false)) << "kept";
  EXPECT_EQ(proofs.find(*key({2, 1, 0}, 0, window)), std::optional<bool>(false)) << "a set has no order";
  EXPECT_FALSE(proofs.find(*key({0, 1, 3}, 0, window)).has_value()) << "another set";
  EXPECT_FALSE(proofs.find(*key({0, 1, 2}, 405, window)).has_value()) << "another base";
  EXPECT_FALSE(key({0, 1, 2}, 0, Window{1000, 1011}).has_value()) << "another window";
  // Tracks 1, 2 and 4 before track 5: 600 + 405 fits. Only proofs are kept.
  const std::vector<int32_t> fitting = {600, 600, 405, 395};
  const std::vector<int16_t> fittingEntries = {0, 1, 3, 4};
  EXPECT_FALSE(noTryCanFit(fitting, 0, window, &proofs, fittingEntries));
  EXPECT_FALSE(proofs.find(*key({0, 1, 3}, 0, window)).has_value());
  proofs.keep(*key({0, 1, 3}, 0, window), true);
  EXPECT_EQ(proofs.find(*key({0, 1, 3}, 0, window)), std::optional<bool>(true)) << "an answer kept is found";
  EXPECT_FALSE(noTryCanFit(fitting, 0, window, &proofs, fittingEntries));

  // Entry positions that do not name each track once: nothing is kept.
  loaded.entryOrder[1] = 0;
  const RemainderProofs unusable(loaded, window);
  EXPECT_FALSE(unusable.keyOf(window, 0, entries).has_value());
}

}  // namespace
