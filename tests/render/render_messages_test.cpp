// The lines the program prints for a render's results.
#include "render/render_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderMessages, LinesNameTheSideTheTrackAndTheFile) {
  RenderRequest request;
  request.sides = {{"1A", {}, 0, 0}, {"1B", {}, 0, 0}};
  SideReport side;
  side.name = "2B";
  TrackReport track;
  track.number = 7;
  track.title = "Title";
  track.realSeconds = 251.6;
  track.listedSeconds = 238;
  track.gainDb = -4.25;
  struct Row {
    std::string line, expected;
  };
  const std::vector<Row> rows = {
      {problemLine(request, {1, 3, "Song", "music/x.flac", "missing"}), "side 1B, track 3 \"Song\": missing: music/x.flac"},
      {problemLine(request, {0, 4, "Typed", "", "no audio source"}), "side 1A, track 4 \"Typed\": no audio source"},
      {lengthLine(side, track), "side 2B, track 7 \"Title\": 4:12 of audio where the list says 3:58"},
      {gainLine(side, track), "side 2B, track 7 \"Title\": gain -4.2 dB"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.line, row.expected);
}

}  // namespace
