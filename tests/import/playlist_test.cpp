/*
 * Feeds parsePlaylist one M3U text that mixes line ends, blank lines and good and bad #EXTINF
 * lines, then compares the entries with a table, row by row. An #EXTINF line describes the
 * location after it; a length that cannot be used leaves the seconds unset and puts the reason in
 * extinfOutOfRange.
 */
#include "import/playlist.h"

#include <gtest/gtest.h>

namespace {

TEST(ParsePlaylist, EntriesWithWhatTheirExtinfSays) {
  const std::string text =
      "#EXTM3U\r\n"
      "#EXTINF:185,Blue Band - Night Drive\r\n"
      "music/night.flac\r\n"
      "\r\n"
      "#EXTINF:-1,Just A Title\r\n"
      "b.mp3\r\n"
      "plain.ogg\r\n"
      "#EXTINF:0 tvg-id=\"a,b\" group-title=\"x\",Artist - Song - Live\n"
      "file:///music/with%20space.flac\n"
      "#EXTINF:12.6,\n"
      "http://example.invalid/stream\n"
      "#EXTINF:.3,\n"        // rounds to no time at all
      "tiny.wav\n"
      "#EXTINF:6000000,\n"   // longer than a data file's time field holds
      "huge.wav\n"
      "#EXTINF:-5,\n"
      "minus.wav\n"
      "#EXTINF:99,Orphan - Never Used";
  struct Row {
    int line;
    const char* location;
    int seconds;  // 0: none
    const char* artist;
    const char* title;
    const char* outOfRange = "";
  };
  const Row rows[] = {
      {3, "music/night.flac", 185, "Blue Band", "Night Drive"},
      {6, "b.mp3", 0, "", "Just A Title"},
      {7, "plain.ogg", 0, "", ""},
      {9, "/music/with space.flac", 0, "Artist", "Song - Live"},
      {11, "http://example.invalid/stream", 13, "", ""},
      {13, "tiny.wav", 0, "", "", ".3 rounds to 0:00"},
      {15, "huge.wav", 0, "", "", "6000000 is longer than a data file's time field holds (99999:59)"},
      {17, "minus.wav", 0, "", "", "-5 is negative"},
  };
  const std::vector<PlaylistEntry> entries = parsePlaylist(text);
  ASSERT_EQ(entries.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].location);
    EXPECT_EQ(entries[i].line, rows[i].line);
    EXPECT_EQ(entries[i].location, rows[i].location);
    EXPECT_EQ(entries[i].extinfSeconds.has_value(), rows[i].seconds != 0);
    EXPECT_EQ(entries[i].extinfSeconds.value_or(0), rows[i].seconds);
    EXPECT_EQ(entries[i].extinfArtist, rows[i].artist);
    EXPECT_EQ(entries[i].extinfTitle, rows[i].title);
    EXPECT_EQ(entries[i].extinfOutOfRange, rows[i].outOfRange);
  }
}

}  // namespace
