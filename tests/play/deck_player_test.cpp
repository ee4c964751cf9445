// The deck player's clock for a side, on ALSA's null device: where each track
// starts and how long it plays, as the status line shows them. Under
// --fade-end the side ends at its capacity and the track cut there is as long
// as it plays, faded, not as the list gives it.
#include "play/deck_player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/render_fixtures.h"
#include "render/render_test_support.h"

namespace {

int64_t framesOf(double seconds, int rate) { return std::llround(seconds * rate); }

TEST(DeckPlayer, EachTracksTimeIsAsPlayedToTheSidesEnd) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  constexpr int rate = 44100;
  // Lead-in 0.5 s, t440 2.25 s, a gap of 1 s, t600 1.1 s: 4.85 s whole.
  const SideSource whole =
      test::side("A", {test::track("t440.flac", 1, 2.25), test::track("t600.aiff", 2, 1.1)}, 0.5, 1);
  struct Row {
    const char* name;
    double end, fade;        // --fade-end's (0: the side whole)
    double lastPlays, side;  // the last track's time on the deck, the side's
  };
  for (const Row& row : {Row{"whole", 0, 0, 1.1, 4.85}, Row{"cut in the last track", 4.35, 0.4, 0.6, 4.35}}) {
    SCOPED_TRACE(row.name);
    PlayRequest request;
    request.sides = {whole};
    request.sides[0].endSeconds = row.end;
    request.sides[0].fadeSeconds = row.fade;
    request.sourceFolder = dir;
    request.device = "null";
    PlayOpened opened;
    const auto player = DeckPlayer::open(request, opened);
    if (player == nullptr && opened.problems.empty()) GTEST_SKIP() << "no ALSA null device: " << opened.error;
    ASSERT_NE(player, nullptr) << opened.error;
    int64_t length = 0;
    const std::vector<int64_t> starts = player->trackStarts(0, length);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], framesOf(0.5, rate));
    EXPECT_EQ(starts[1], framesOf(3.75, rate));
    EXPECT_EQ(starts[2] - starts[1], framesOf(row.lastPlays, rate)) << "the last track's time on the deck";
    EXPECT_EQ(length, framesOf(row.side, rate)) << "the side's end";
  }
}

}  // namespace
