// Every track that cannot be rendered is named, with its file, before anything
// is written.
#include "render/checked_tracks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "render/render_fixtures.h"
#include "render/render_test_support.h"
#include "render/side_renderer.h"
#include "support/test_support.h"

namespace {

using test::side;
using test::track;

// Puts good and bad tracks into the same two sides, so a refusal has to come from checking the
// whole job first: sides A and B both hold tracks that would render, yet the output folder must
// stay empty.
TEST(TrackSources, EveryTrackThatCannotBeRenderedIsNamedAndNothingWritten) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  struct Row {
    TrackSource source;
    // Matched as a prefix of the reported reason, so rows may stop before a varying tail. Times in
    // it read seconds, a point, then CD frames: 400 CD frames are 5 * 75 + 25, hence 0:05.25.
    const char* reason;  // empty: renders
  };
  // image.flac is 4.72 s: 354 CD frames.
  const std::vector<Row> rows = {
      {track("t440.flac", 1), ""},
      {track("", 2), "no audio source"},
      {track("gone.flac", 3), "missing"},
      {track("folder.flac", 4), "not a file"},
      {track("text.flac", 5), "not audio that can be read ("},
      {track("empty.wav", 6), "holds no audio"},
      {track("image.flac", 7, 0, 300, 400), "outside its file (0:04.00 to 0:05.25, the file ends at 0:04.54)"},
      {track("image.flac", 8, 0, 354), "outside its file (0:04.54 to the end"},
      {track("image.flac", 9, 0, 264, 264), "holds no audio (0:03.39 to 0:03.39)"},
      {track("image.flac", 10, 0, 0, 354), ""},
      {track(dir + "/t660_mono.wav", 11), ""},
      {track("t600\n.aiff", 12), "its file name holds a line break"},
      {track(std::string("t440.flac\0.x", 12), 15), "its file name holds a NUL byte"},
      {track("image.flac", 13, 0, -75), "outside its file (an index point past any end)"},
      {track("image.flac", 14, 0, 0, INT64_MAX), "outside its file (an index point past any end)"},
  };
  std::vector<TrackSource> sideA, sideB;
  // Rows alternate between the sides by index, not by track number: track 15 stands at index 12
  // and so lands on side A. The check of found->side below relies on the same i % 2.
  for (size_t i = 0; i < rows.size(); ++i) (i % 2 == 0 ? sideA : sideB).push_back(rows[i].source);
  test::TempDir out;
  RenderRequest request;
  request.folder = out.path();
  request.sourceFolder = dir;
  request.sides = {side("A", sideA), side("B", sideB)};
  const RenderResult result = renderSides(request, {});
  EXPECT_EQ(result.status, RenderResult::Status::Refused);
  EXPECT_TRUE(test::namesIn(out.path()).empty()) << "nothing is written";

  // Counts the rows that must be refused, for comparison with the number of problems at the end.
  size_t next = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const std::string name = "track " + std::to_string(row.source.number);
    if (*row.reason == '\0') continue;
    // In side order: side A's problems, then side B's.
    const auto found = std::find_if(result.problems.begin(), result.problems.end(),
                                    [&](const TrackProblem& p) { return p.number == row.source.number; });
    // The lookup goes by track number, so numbers must stay unique among the rows.
    ASSERT_NE(found, result.problems.end()) << name << " is not named";
    EXPECT_EQ(found->title, row.source.title) << name;
    EXPECT_EQ(found->path, row.source.path) << name;
    EXPECT_EQ(found->side, static_cast<int>(i % 2)) << name;
    EXPECT_EQ(found->reason.find(row.reason), 0u) << name << ": " << found->reason;
    ++next;
  }
  // Catches a problem reported for a renderable track, or one track reported twice, which the
  // lookups above would not notice.
  EXPECT_EQ(result.problems.size(), next) << "only the tracks that cannot be rendered";
}

// A folder's trailing slash is not doubled and an absolute path ignores the folder. An empty path
// stays empty, so a track without a source does not turn into the folder itself.
TEST(TrackSources, RelativePathsAreTakenFromTheSourceFolder) {
  struct Row {
    const char* path;
    const char* folder;
    const char* expected;
  };
  const std::vector<Row> rows = {{"a.flac", "/music", "/music/a.flac"},
                                 {"sub/a.flac", "/music/", "/music/sub/a.flac"},
                                 {"/abs/a.flac", "/music", "/abs/a.flac"},
                                 {"a.flac", "", "a.flac"},
                                 {"", "/music", ""}};
  for (const Row& row : rows) {
    EXPECT_EQ(sourcePath(track(row.path, 1), row.folder), row.expected) << row.path << " in " << row.folder;
  }
}

}  // namespace
