// The lines the program prints for a render's results.
#include "render/render_messages.h"

#include <gtest/gtest.h>

namespace {

// Problem lines find the side's name by index in the request, while length and gain lines take it
// from the report, which is why 2B need not be among the request's sides.
TEST(RenderMessages, LinesNameTheSideTheTrackAndTheFile) {
  RenderRequest request;
  request.sides = {{"1A", {}, 0, 0}, {"1B", {}, 0, 0}};
  SideReport side;
  side.name = "2B";
  TrackReport track;
  track.number = 7;
  track.title = "Title";
  // Rounded to whole seconds in the line: 251.6 becomes 252, shown as 4:12.
  track.realSeconds = 251.6;
  track.listedSeconds = 238;
  // Exactly halfway between two tenths and exact in binary, so one decimal place gives the even
  // digit, -4.2.
  track.gainDb = -4.25;
  struct Row {
    std::string line, expected;
  };
  const std::vector<Row> rows = {
      {problemLine(request, {1, 3, "Song", "music/x.flac", "missing", "", {}}), "side 1B, track 3 \"Song\": missing: music/x.flac"},
      {problemLine(request, {0, 4, "Typed", "", "no audio source", "", {}}), "side 1A, track 4 \"Typed\": no audio source"},
      {problemLine(request, {0, 5, "Cue", "x.flac", "cannot be read: Permission denied", "cannot be read: %s",
                             {"Permission denied"}}),
       "side 1A, track 5 \"Cue\": cannot be read: Permission denied: x.flac"},
      {lengthLine(side, track), "side 2B, track 7 \"Title\": 4:12 of audio where the list says 3:58"},
      {gainLine(side, track), "side 2B, track 7 \"Title\": gain -4.2 dB"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.line, row.expected);
}

TEST(RenderMessages, ProgressLineFillsWithTheFramesDone) {
  RenderRequest request;
  request.sides = {{"A", {}, 0, 0}, {"B", {}, 0, 0}};
  TrackSource song;
  song.number = 5;
  song.title = "Song";
  // The same song twice, so track index 0 and index 1 both give track 5. Side A stays without
  // tracks for the last row.
  request.sides[1].tracks = {song, song};
  struct Row {
    RenderProgress progress;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {{1, 0, false, 0, 1000}, "[..........]   0 %  side B, track 5 \"Song\""},
      {{1, 1, true, 550, 1000}, "[#####.....]  55 %  measuring side B, track 5 \"Song\""},
      {{1, 1, false, 1000, 1000}, "[##########] 100 %  side B, track 5 \"Song\""},
      {{0, 0, false, 10, 0}, "[##########] 100 %"},  // side A has no such track; nothing to do counts as done
  };
  // The bar is 10 cells wide and counts whole cells: 550 of 1000 is 5.5 cells, drawn as five.
  for (const Row& row : rows) EXPECT_EQ(progressLine(request, row.progress, 10), row.expected);
}

}  // namespace
