#include "import/import_inputs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "import/audio_fixtures.h"
#include "support/test_support.h"

namespace {

struct Imported {
  std::ostringstream messages;
  ImportLog log{messages};
  std::vector<ImportedTrack> tracks;

  explicit Imported(const std::vector<std::string>& inputs, bool recursive = false) {
    for (const std::string& input : inputs) importInput(input, recursive, log, tracks);
  }
  std::string titles() const {
    std::string all;
    for (const ImportedTrack& t : tracks) all += t.title + "/" + std::to_string(t.seconds) + " ";
    return all;
  }
  bool says(const std::string& text) const { return messages.str().find(text) != std::string::npos; }
};

TEST(ImportInputs, FolderInDiscTrackAndNameOrder) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  struct Case {
    const char* name;
    bool recursive;
    const char* titles;
  };
  // z.flac has no numbers (disc 0), c and b are disc 1 tracks 1 and 2, a is
  // disc 2; the hidden file and the picture are passed over.
  const Case cases[] = {
      {"the folder alone", false, "z/3 C/3 B/2 A/2 "},
      {"with its subfolder", true, "z/3 C/3 B/2 A/2 S/2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported r({dir + "/album"}, c.recursive);
    EXPECT_EQ(r.titles(), c.titles);
    EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
  }
}

TEST(ImportInputs, FolderLinkedIntoItselfIsReadOnce) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  ASSERT_TRUE(test::shell("cp '" + dir + "/tone2.aiff' '" + here.path() + "/' && ln -s . '" + here.path() + "/again'"));
  const Imported r({here.path()}, true);
  EXPECT_EQ(r.titles(), "tone2/2 ");
  EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
}

TEST(ImportInputs, BadInputsAreNamedAndTheOthersStillRead) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  struct Case {
    const char* name;
    std::string input;
    const char* says;
  };
  const Case cases[] = {
      {"an empty folder", dir + "/empty", "no audio files in this folder"},
      {"a missing input", dir + "/nothing-here", "No such file or directory"},
      {"a file that is not audio", dir + "/text.flac", "not an audio file"},
      {"a truncated FLAC", dir + "/cut.flac", "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported r({dir + "/tone3.wav", c.input, dir + "/tone2.aiff"});
    EXPECT_EQ(r.titles(), "tone3/3 tone2/2 ");
    EXPECT_TRUE(r.log.anyFault());
    EXPECT_TRUE(r.says("taplan-import: " + c.input + ": " + c.says)) << r.messages.str();
  }
}

TEST(ImportInputs, CueSheetTimesItsLastTrackByTheAudioFile) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  const std::string cue = here.write("disc.cue",
      "PERFORMER \"Sheet Band\"\n"
      "FILE \"" + dir + "/whole.flac\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 00 00:07:00\n    INDEX 01 00:08:00\n"
      "FILE \"missing.wav\" WAVE\n"
      "  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 01 00:00:00\n");
  const Imported r({cue});
  EXPECT_EQ(r.titles(), "First/8 Second/12 ");  // whole.flac is 20 s
  EXPECT_TRUE(r.says(cue + ": audio file 'missing.wav'")) << r.messages.str();
  EXPECT_TRUE(r.says(cue + ": track 03: left out")) << r.messages.str();
}

TEST(ImportInputs, CueSheetAudioFoundWhereTheSheetMisnamesIt) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  ASSERT_TRUE(test::shell("mkdir '" + here.path() + "/sub' && cp '" + dir + "/tagged.flac' '" + here.path() +
                          "/disc.flac' && cp '" + dir + "/tone2.aiff' '" + here.path() + "/sub/two.aiff'"));
  const std::string cue = here.write("disc.cue",
      "FILE \"D:\\Rips\\disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"  // encoded to FLAC since
      "FILE \"sub\\two.aiff\" AIFF\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");    // written on Windows
  const Imported r({cue});
  EXPECT_EQ(r.titles(), "01 disc/3 02 two/2 ");
  EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
  EXPECT_TRUE(r.says("audio file 'D:\\Rips\\disc.wav' read as '" + here.path() + "/disc.flac'")) << r.messages.str();
}

TEST(ImportInputs, PlaylistEntriesFromTheirFilesElseTheirExtinf) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  const std::string list = here.write("mix.m3u",
      "#EXTM3U\n"
      "#EXTINF:99,Wrong - Ignored Length\n" + dir + "/tagged.flac\n"   // the file's own length wins
      "#EXTINF:200,Someone - Gone Song\ngone.flac\n"                     // missing: EXTINF used
      "#EXTINF:-1,Nobody - Unknown\nalso-gone.mp3\n"                     // missing, no length
      + dir + "/album/z.flac\n");
  const Imported r({list});
  EXPECT_EQ(r.titles(), "Tone, A/3 Gone Song/200 z/3 ");
  EXPECT_EQ(r.tracks[1].artist, "Someone");
  EXPECT_TRUE(r.log.anyFault());
  EXPECT_TRUE(r.says(list + ":5: 'gone.flac'")) << r.messages.str();
  EXPECT_TRUE(r.says(list + ":7: 'also-gone.mp3'")) << r.messages.str();
}

TEST(ImportInputs, PlaylistEntriesAreFoundFromThePlaylistsFolder) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  ASSERT_TRUE(test::shell("mkdir '" + here.path() + "/sub' && cp '" + dir + "/tone2.aiff' '" + here.path() + "/sub/'"));
  const Imported r({here.write("rel.m3u", "sub/tone2.aiff\nsub\\tone2.aiff\n./sub/tone2.aiff\n")});
  EXPECT_EQ(r.titles(), "tone2/2 tone2/2 tone2/2 ");  // the second as written on Windows
  EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
}

TEST(ImportInputs, ShiftJisPlaylistIsDetected) {
  const test::TempDir here;
  const Imported r({here.write("old.m3u", test::sjis("#EXTINF:61,歌手 - 表の歌\nない.mp3\n"))});
  ASSERT_EQ(r.tracks.size(), 1u) << r.messages.str();
  EXPECT_EQ(r.tracks[0].title, "表の歌");
  EXPECT_EQ(r.tracks[0].artist, "歌手");
  EXPECT_EQ(r.tracks[0].seconds, 61);
}

TEST(ImportInputs, M3u8MustBeUtf8) {
  const test::TempDir here;
  const std::string list = here.write("bad.m3u8", test::sjis("#EXTINF:61,歌手 - 表の歌\nない.mp3\n"));
  const Imported r({list});
  EXPECT_TRUE(r.tracks.empty());
  EXPECT_TRUE(r.says(list + ": not valid UTF-8 at byte")) << r.messages.str();
}

}  // namespace
