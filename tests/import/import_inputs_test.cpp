/*
 * Runs importInput on audio files, folders, cue sheets, playlists and special files, and checks
 * the tracks and messages that come out. Inputs come from the shared fixture folder or are built
 * in a fresh TempDir. Their paths go to an Imported, which does the run at once; titles() then
 * shows order and lengths, while says() and the log show what was complained of. A test that needs
 * the fixtures stops first if their folder comes back empty. One test also runs the importer
 * program itself through the shell, to see its exit code.
 */
#include "import/import_inputs.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

#include "import/audio_fixtures.h"
#include "support/test_support.h"

namespace {

// One import run together with what it produced. The constructor does the whole run, so an object
// is complete once made and the tests can hold it const.
struct Imported {
  std::ostringstream messages;
  // Must stay below messages: members are initialised in the order they are declared, and the log
  // is handed a stream that has to exist already.
  ImportLog log{messages};
  std::vector<ImportedTrack> tracks;

  // The inputs share one log and one track list, so a later input's tracks follow an earlier
  // one's. The loop has no early exit: an input that gives nothing leaves those after it to be
  // read.
  explicit Imported(const std::vector<std::string>& inputs, bool recursive = false) {
    for (const std::string& input : inputs) importInput(input, recursive, log, tracks);
  }
  // Joins the tracks as "title/seconds" with a space after each, so one comparison checks titles,
  // lengths, order and number at once. A track C of 3 seconds gives "C/3 "; expected strings
  // therefore end in a space, and no tracks give "".
  std::string titles() const {
    std::string all;
    for (const ImportedTrack& t : tracks) all += t.title + "/" + std::to_string(t.seconds) + " ";
    return all;
  }
  // A plain substring search over everything logged so far. An empty text is found in any log, so
  // a table row with "" asks for no particular message.
  bool says(const std::string& text) const { return messages.str().find(text) != std::string::npos; }
};

// The recursive row expects the same four tracks first and the subfolder's S/2 after them: the
// folder's own order is settled without mixing in what lies below it.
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
    // The rows share the assertions below, so a failure needs the row's name to be traceable.
    SCOPED_TRACE(c.name);
    const Imported r({dir + "/album"}, c.recursive);
    EXPECT_EQ(r.titles(), c.titles);
    // Files passed over in a folder, such as the hidden one and the picture, must not count as
    // faults.
    EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
  }
}

TEST(ImportInputs, FolderLinkedIntoItselfIsReadOnce) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  // The link's target "." is taken from the folder the link lies in, so "again" is that same
  // folder, and again/again/tone2.aiff is the same file once more. A walk that followed it blindly
  // would list tone2 more than once.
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
    // The bad input stands between two good ones: tone3 shows that what came before it is kept,
    // tone2 that reading goes on after it.
    const Imported r({dir + "/tone3.wav", c.input, dir + "/tone2.aiff"});
    EXPECT_EQ(r.titles(), "tone3/3 tone2/2 ");
    EXPECT_TRUE(r.log.anyFault());
    // The message must carry the program's name and the path just as it was given, directly
    // followed by the reason.
    EXPECT_TRUE(r.says("taplan-import: " + c.input + ": " + c.says)) << r.messages.str();
  }
}

// First runs from 00:00 to Second's INDEX 01 at 00:08, which is 8 seconds. Second has no later
// track in the same file to end it, so the file's length does: 20 - 8 = 12. Third's file is
// missing, so the track has no length to be given and is left out.
TEST(ImportInputs, CueSheetTimesItsLastTrackByTheAudioFile) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  // Second has an INDEX 00 at 00:07 as well as its INDEX 01 at 00:08. Ending First at the earlier
  // point would give 7 seconds instead of 8, so the expected length tells the two readings apart.
  const std::string cue = here.write("disc.cue",
      "PERFORMER \"Sheet Band\"\n"
      "FILE \"" + dir + "/whole.flac\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 00 00:07:00\n    INDEX 01 00:08:00\n"
      "FILE \"missing.wav\" WAVE\n"
      "  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 01 00:00:00\n");
  const Imported r({cue});
  EXPECT_EQ(r.titles(), "First/8 Second/12 ");  // whole.flac is 20 s
  // The missing file brings two messages, one naming the file and one naming the track lost with
  // it.
  EXPECT_TRUE(r.says(cue + ": audio file 'missing.wav'")) << r.messages.str();
  EXPECT_TRUE(r.says(cue + ": track 03: left out")) << r.messages.str();
}

TEST(ImportInputs, CueSheetAudioFoundWhereTheSheetMisnamesIt) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  // disc.flac lies beside the sheet, which asks for a disc.wav on a Windows drive; two.aiff lies
  // in sub/, which the sheet writes with a backslash.
  ASSERT_TRUE(test::shell("mkdir '" + here.path() + "/sub' && cp '" + dir + "/tagged.flac' '" + here.path() +
                          "/disc.flac' && cp '" + dir + "/tone2.aiff' '" + here.path() + "/sub/two.aiff'"));
  const std::string cue = here.write("disc.cue",
      "FILE \"D:\\Rips\\disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"  // encoded to FLAC since
      "FILE \"sub\\two.aiff\" AIFF\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");    // written on Windows
  const Imported r({cue});
  // The sheet gives no TITLE, so a title is made of the track number and the audio file's name.
  // The copied tagged.flac has the title "Tone, A" when read by itself, yet "01 disc" is expected
  // here.
  EXPECT_EQ(r.titles(), "01 disc/3 02 two/2 ");
  EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
  // Reading another file than the one named is no fault, but the user is told which file was
  // taken.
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
  // The #EXTINF text "Someone - Gone Song" is split into artist and title.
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
  // Three spellings of one file give three tracks: a playlist keeps its repeats, unlike a folder
  // reached twice through a link.
  const Imported r({here.write("rel.m3u", "sub/tone2.aiff\nsub\\tone2.aiff\n./sub/tone2.aiff\n")});
  EXPECT_EQ(r.titles(), "tone2/2 tone2/2 tone2/2 ");  // the second as written on Windows
  EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
}

TEST(ImportInputs, ShiftJisPlaylistIsDetected) {
  const test::TempDir here;
  // Nothing tells the importer the encoding. The named file does not exist, so title, artist and
  // length can come only from the #EXTINF line, which makes them show how the bytes were decoded.
  const Imported r({here.write("old.m3u", test::sjis("#EXTINF:61,歌手 - 表の歌\nない.mp3\n"))});
  // Stops the test unless there is exactly one track, because the lines below index into the list.
  ASSERT_EQ(r.tracks.size(), 1u) << r.messages.str();
  EXPECT_EQ(r.tracks[0].title, "表の歌");
  EXPECT_EQ(r.tracks[0].artist, "歌手");
  EXPECT_EQ(r.tracks[0].seconds, 61);
}

TEST(ImportInputs, M3u8MustBeUtf8) {
  const test::TempDir here;
  const std::string list = here.write("bad.m3u8", test::sjis("#EXTINF:61,歌手 - 表の歌\nない.mp3\n"));
  // The same bytes as in the .m3u test above, but this extension fixes the encoding: the list is
  // refused whole, and even its usable #EXTINF length gives no track.
  const Imported r({list});
  EXPECT_TRUE(r.tracks.empty());
  EXPECT_TRUE(r.says(list + ": not valid UTF-8 at byte")) << r.messages.str();
}

// Special files never opened: each would block the import (a FIFO with no
// writer) or act on being opened (a device). Given, each is an input that could
// not be read (a fault: exit 3); met in a folder, it is passed over with a
// note. The audio beside it is read.
TEST(ImportInputs, FifoDeviceAndSocketArePassedOverUnopened) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  ASSERT_TRUE(test::shell("mkdir '" + here.path() + "/in' && cp '" + dir + "/tone2.aiff' '" + here.path() + "/in/'"));
  ASSERT_EQ(mkfifo((here.path() + "/in/pipe.mp3").c_str(), 0644), 0);
  // This one lies above in/, so it is given by name in one case and met by the recursive walk in
  // another.
  ASSERT_EQ(mkfifo((here.path() + "/pipe.cue").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = here.path() + "/in/sock.flac";
  // The path is copied with its ending zero, size() + 1 bytes. A strict "less than" leaves room
  // for that byte in the fixed array.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding is what makes the socket file in the folder; nothing needs to listen on it.
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A device node only root may make: a copy of the null device's numbers.
  const bool device = mknod((here.path() + "/in/dev.wav").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    bool recursive;
    std::vector<std::string> says;
    bool fault;
  };
  std::vector<Case> cases = {
      {"a FIFO given", {here.path() + "/pipe.cue", dir + "/tone3.wav"}, false,
       {here.path() + "/pipe.cue: is a FIFO, not a regular file: not read"}, true},
      {"a folder holding a FIFO and a socket", {here.path() + "/in"}, false,
       {"/in/pipe.mp3: is a FIFO, not a regular file: passed over",
        "/in/sock.flac: is a socket, not a regular file: passed over"}, false},
      {"the same, recursive from above", {here.path()}, true,
       {"/in/pipe.mp3: is a FIFO, not a regular file: passed over"}, false},
  };
  // Without the right to make device nodes this case is left out and the others still run. When
  // the node was made, it also lies in the folder those cases read, and their counts must hold all
  // the same.
  if (device) {
    cases.push_back({"a device given", {here.path() + "/in/dev.wav", dir + "/tone3.wav"}, false,
                     {"/in/dev.wav: is a character device, not a regular file: not read"}, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported r(c.inputs, c.recursive);
    // Each case has just one readable audio file: tone3.wav beside a special file given by name,
    // or tone2.aiff within the folder.
    EXPECT_EQ(r.tracks.size(), 1u) << r.messages.str();
    for (const std::string& says : c.says) EXPECT_TRUE(r.says(says)) << says << "\n" << r.messages.str();
    // An exact count, so a special file given by name must be counted as one fault, not two.
    EXPECT_EQ(r.log.faultCount(), c.fault ? 1 : 0) << r.messages.str();
  }
  // The real program: the FIFO's run says so in its exit code.
  const std::string run = "cd '" + here.path() + "' && '" + TAPLAN_IMPORT_EXE + "' pipe.cue '" + dir +
                          "/tone3.wav' > out.txt 2> err.txt; test $? -eq 3 && grep -q tone3 out.txt";
  // The command ends in a test for exit code 3 and a grep for tone3, so it succeeds only if the
  // program both reported the FIFO and wrote the good track.
  EXPECT_TRUE(test::shell(run));
  close(sock);
}

// An input is read by what its bytes are: a FLAC file named .mp3 is FLAC (and
// its cut-short check holds), audio named .cue or .m3u is audio.
TEST(ImportInputs, AnInputIsReadByItsBytesBeforeItsName) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  struct Case {
    const char* from;
    const char* as;
    const char* titles;  // "" when the file is refused
    const char* says;
  };
  // Titles such as mpeg, wave and pack are the copy's new name without its extension, while "Tone,
  // A" comes from the file whatever it is called. The one refused row expects no title at all.
  const Case cases[] = {
      {"tagged.flac", "flac.mp3", "Tone, A/3 ", ""},
      {"cut.flac", "cut.mp3", "", "cut short"},
      {"vbr_bare.mp3", "mpeg.flac", "mpeg/4 ", ""},
      {"tone3.wav", "wave.cue", "wave/3 ", ""},
      {"vorbis.ogg", "vorbis.m3u", "Ogg Title/3 ", ""},
      {"opus.opus", "opus.ogg", "Opus Title/2 ", ""},
      {"pack.wv", "pack.wav", "pack/2 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.as);
    const std::string path = here.path() + "/" + c.as;
    ASSERT_TRUE(test::shell("cp '" + dir + "/" + c.from + "' '" + path + "'"));
    const Imported r({path});
    EXPECT_EQ(r.titles(), c.titles) << r.messages.str();
    // A fault is expected in just those rows that name a message.
    EXPECT_EQ(r.log.anyFault(), *c.says != '\0') << r.messages.str();
    EXPECT_TRUE(r.says(c.says)) << r.messages.str();
  }
}

TEST(ImportInputs, AFolderOfFoldersSaysThatRecursiveReadsThem) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  const test::TempDir here;
  ASSERT_TRUE(test::shell("cd '" + here.path() + "' && mkdir 'Disc 1' 'Disc 2' && cp '" + dir +
                          "/tone2.aiff' 'Disc 1/' && cp '" + dir + "/tone3.wav' 'Disc 2/'"));
  // Without recursion the folder has nothing to give, and the message must differ from the one for
  // an empty folder by pointing to -r.
  const Imported flat({here.path()});
  EXPECT_TRUE(flat.tracks.empty());
  EXPECT_TRUE(flat.says(here.path() + ": no audio files in this folder, only folders: -r reads the folders within"))
      << flat.messages.str();
  const Imported deep({here.path()}, true);
  EXPECT_EQ(deep.titles(), "tone2/2 tone3/3 ");
  EXPECT_FALSE(deep.log.anyFault()) << deep.messages.str();
}

// A folder holding an image and its cue sheet is the sheet's tracks, never the
// image as one track too; a sheet that names files of the folder one by one
// is no image's.
TEST(ImportInputs, AFolderWithAnImageAndItsCueSheetGivesTheSheetsTracks) {
  const std::string& dir = test::audioFixtures();
  ASSERT_FALSE(dir.empty());
  struct Case {
    const char* name;
    std::string sheet;
    const char* titles;
  };
  // In the first row the sheet asks for whole.wav and is given whole.flac: 8 seconds up to the
  // second index, then 20 - 8 = 12. In the last row the sheet leads to no audio, so the image is
  // read as an ordinary track of 20 seconds.
  const Case cases[] = {
      {"an image and its sheet, written for the WAV",
       "FILE \"whole.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
       "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 01 00:08:00\n",
       "First/8 Second/12 "},
      {"a sheet naming the image where it was ripped",
       "FILE \"D:\\rips\\whole.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       "01 whole/20 "},
      {"a sheet whose audio is missing", "FILE \"other.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       "whole/20 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, since the whole folder is read and must hold only that row's
    // sheet.
    const test::TempDir here;
    ASSERT_TRUE(test::shell("cp '" + dir + "/whole.flac' '" + here.path() + "/whole.flac'"));
    here.write("disc.cue", c.sheet);
    const Imported r({here.path()});
    EXPECT_EQ(r.titles(), c.titles) << r.messages.str();
    // Holds for the missing other.wav too: the folder still gives its audio.
    EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
  }
}

// Each message about an entry says what happened to it, and nothing more.
TEST(ImportInputs, PlaylistMessagesSayWhatHappened) {
  const test::TempDir here;
  ASSERT_EQ(mkfifo((here.path() + "/pipe.flac").c_str(), 0644), 0);
  const std::string list = here.write("m.m3u",
      "#EXTINF:200,A - Gone\ngone.flac\n"
      "#EXTINF:-1,B - Unknown\nunknown.flac\n"
      "bare.flac\n"
      "#EXTINF:61,C - Stream\nhttp://example.org/s.mp3\n"
      "#EXTINF:62,D - Pipe\npipe.flac\n"
      "#EXTINF:63,E - Broken\nbroken.flac\n"
      "broken.flac\n");
  // This file exists but holds no audio, which must be told apart from a missing one.
  here.write("broken.flac", "not audio at all\n");
  const Imported r({list});
  EXPECT_EQ(r.titles(), "Gone/200 Stream/61 Pipe/62 Broken/63 ");
  // Lengths are shown as minutes and seconds: 200 becomes 3:20 and 61 becomes 1:01. A colon leads
  // to the length used, a semicolon to the reason for leaving the entry out.
  const std::string expected =
      "taplan-import: " + list + ":2: 'gone.flac': No such file or directory: its #EXTINF length 3:20 is used\n"
      "taplan-import: " + list + ":4: 'unknown.flac': No such file or directory; "
      "its #EXTINF line gives no length: left out\n"
      "taplan-import: " + list + ":5: 'bare.flac': No such file or directory; "
      "no #EXTINF line gives its length: left out\n"
      "taplan-import: " + list + ":7: 'http://example.org/s.mp3': a URL, not a file: its #EXTINF length 1:01 is used\n"
      "taplan-import: " + list + ":9: 'pipe.flac': is a FIFO, not a regular file: its #EXTINF length 1:02 is used\n"
      "taplan-import: " + list + ":11: 'broken.flac': not an audio file this program reads: "
      "its #EXTINF length 1:03 is used\n"
      "taplan-import: " + list + ":12: 'broken.flac': not an audio file this program reads; "
      "no #EXTINF line gives its length: left out\n";
  // Compares the whole text, so an extra message or another order fails as well.
  EXPECT_EQ(r.messages.str(), expected);
}

}  // namespace
