// The playlist beside a side file.
#include "render/side_playlist.h"

#include <gtest/gtest.h>

namespace {

TEST(Playlist, TracksInSideOrderWithCuePartsTheCutAtTheEndAndPathsFromTheFolder) {
  const std::vector<PlaylistEntry> entries = {
      {"/music/out/here.flac", "Here", 61.4},
      {"/music/album/b.flac", "B, \"quoted\"", 125.6},
      {"/music/image.flac", "Line\nbreak", 30, 12.5, 42.5},
      {"/music/image.flac", "Last", 20, 42.5, -1},
      // --fade-end: cut at the side's end, 8 s faded; of a whole file, and of a cue sheet's part.
      {"/music/out/cut.flac", "Cut", 239.6, -1, 239.6, 8},
      {"/music/image.flac", "Cut too", 30.25, 42.5, 72.75, 4},
  };
  EXPECT_EQ(playlistText(entries, "/music/out/"),
            "#EXTM3U\n"
            "#EXTINF:61,Here\n"
            "here.flac\n"
            "#EXTINF:126,B, \"quoted\"\n"
            "/music/album/b.flac\n"
            "#EXTINF:30,Line break\n"
            "#EXTVLCOPT:start-time=12.500\n"
            "#EXTVLCOPT:stop-time=42.500\n"
            "/music/image.flac\n"
            "#EXTINF:20,Last\n"
            "#EXTVLCOPT:start-time=42.500\n"
            "/music/image.flac\n"
            "#EXTINF:240,Cut\n"
            "# fades out at 3:52 and stops at 4:00, the side's end\n"
            "#EXTVLCOPT:stop-time=239.600\n"
            "cut.flac\n"
            "#EXTINF:30,Cut too\n"
            "# fades out at 0:26 and stops at 0:30, the side's end\n"
            "#EXTVLCOPT:start-time=42.500\n"
            "#EXTVLCOPT:stop-time=72.750\n"
            "/music/image.flac\n");
}

// A line that begins with '#' is a comment to a player, so a file whose
// path from the folder begins with one is written as "./#...".
TEST(Playlist, APathBeginningWithAHashIsNoComment) {
  const struct {
    const char* path;
    const char* line;
  } rows[] = {
      {"/music/out/#1 song.flac", "./#1 song.flac"},
      {"/music/out/#disc/a.flac", "./#disc/a.flac"},
      {"/music/out/a#1.flac", "a#1.flac"},
      {"/#top.flac", "/#top.flac"},
  };
  for (const auto& row : rows) {
    const std::string text = playlistText({{row.path, "T", 1}}, "/music/out");
    EXPECT_EQ(text, std::string("#EXTM3U\n#EXTINF:1,T\n") + row.line + "\n") << row.path;
  }
}

}  // namespace
