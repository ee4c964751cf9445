/*
 * Runs readAudioTrack on real files from audioFixtures, once on files that must be read and once
 * on files that must be refused. Each case gets its own message stream and ImportLog, so a fault
 * or message belongs to that file alone. Results are checked through the returned track, the log's
 * fault flag and the text of the messages.
 */
#include "import/audio_track.h"

#include <gtest/gtest.h>

#include <sstream>

#include "import/audio_fixtures.h"

namespace {

TEST(AudioTrack, LengthsAndTagsOfEachFormat) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  struct Case {
    const char* file;
    int32_t seconds;
    const char* title;
    const char* artist;
    const char* date;
  };
  const Case cases[] = {
      {"tone3.wav", 3, "tone3", "", ""},
      {"tone2.aiff", 2, "tone2", "", ""},
      {"tagged.flac", 3, "Tone, A", "Maker", "2001-02-03"},
      {"cbr.mp3", 3, "cbr", "", ""},
      {"vbr_xing.mp3", 4, "vbr_xing", "", ""},
      // No Xing or VBRI header: TagLib alone times it by its first (silent,
      // low-rate) frame; counting frames gives the truth.
      {"vbr_bare.mp3", 4, "vbr_bare", "", ""},
      {"vorbis.ogg", 3, "Ogg Title", "Ogg Artist", "2003"},
      {"opus.opus", 2, "Opus Title", "Opus Artist", "2004-05-06"},
      {"pack.wv", 2, "pack", "", ""},
      {"whole.flac", 20, "whole", "", ""},
      {"album/c.flac", 3, "C", "Band", ""},  // no artist: the album artist
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ostringstream messages;
    ImportLog log(messages);
    // The full path opens the file, while the short name is what the track's source and the
    // messages must show.
    const std::optional<AudioTrack> audio = readAudioTrack(dir + "/" + c.file, c.file, log);
    // Stops here when nothing was read, since the checks below dereference the optional.
    ASSERT_TRUE(audio.has_value()) << messages.str();
    EXPECT_EQ(audio->track.seconds, c.seconds);
    EXPECT_EQ(audio->track.title, c.title);
    EXPECT_EQ(audio->track.artist, c.artist);
    EXPECT_EQ(audio->track.date, c.date);
    EXPECT_EQ(audio->track.source, c.file);
    EXPECT_FALSE(log.anyFault());
  }
}

TEST(AudioTrack, BadFilesAreFaultsNamingTheFile) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  struct Case {
    const char* file;
    const char* says;
  };
  const Case cases[] = {
      {"missing.flac", "No such file or directory"},
      {"tone3.wav/inside.flac", "Not a directory"},  // unreadable whoever runs the test
      {"text.flac", "not an audio file"},
      {"text.mp3", "not an audio file"},
      {"cut.flac", "cut short: the audio stops at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ostringstream messages;
    ImportLog log(messages);
    EXPECT_FALSE(readAudioTrack(dir + "/" + c.file, c.file, log).has_value());
    EXPECT_TRUE(log.anyFault());
    // rfind with position 0 can match only at the start, so this checks that the messages begin
    // with the program and file name.
    EXPECT_EQ(messages.str().rfind("taplan-import: " + std::string(c.file) + ": ", 0), 0u) << messages.str();
    EXPECT_NE(messages.str().find(c.says), std::string::npos) << messages.str();
  }
}

}  // namespace
