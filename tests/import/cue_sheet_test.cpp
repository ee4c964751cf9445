#include "import/cue_sheet.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/test_support.h"

namespace {

// Title and artist are compared as UTF-8; seconds is the length after rounding, not a start time.
struct Expected {
  std::string title;
  std::string artist;
  int32_t seconds;
};

// The sheet read with these audio file lengths (milliseconds; a file not
// listed is missing).
struct Reading {
  // messages must be declared before log: members are initialized in this order, and log is built
  // on the stream.
  std::ostringstream messages;
  ImportLog log{messages};
  std::vector<ImportedTrack> tracks;

  Reading(const std::string& sheet, std::map<std::string, int64_t> lengths) {
    // Stands in for opening the audio file: a listed name gives its length, another name gives no
    // value and a reason for the message.
    const FileDuration duration = [lengths](const std::string& file, std::string& reason) -> std::optional<int64_t> {
      const auto found = lengths.find(file);
      if (found == lengths.end()) {
        reason = "No such file or directory";
        return std::nullopt;
      }
      return found->second;
    };
    tracks = readCueSheet(sheet, "album.cue", duration, log);
  }

  // ASSERT_EQ leaves only this method, so the calling test goes on with its own checks afterwards.
  void expect(const std::vector<Expected>& expected) const {
    ASSERT_EQ(tracks.size(), expected.size()) << messages.str();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      EXPECT_EQ(tracks[i].title, expected[i].title);
      EXPECT_EQ(tracks[i].artist, expected[i].artist);
      EXPECT_EQ(tracks[i].seconds, expected[i].seconds);
    }
  }
};

// Frames 37 and 38 of 75 lie either side of half a second (0.49 and 0.51), so tracks 2 and 3 show
// rounding in both directions.
TEST(CueSheet, PregapSoundsWithTheTrackBefore) {
  // INDEX times are mm:ss:ff with 75 frames a second.
  const Reading r(
      "PERFORMER \"Disc Band\"\nTITLE \"Album\"\nREM DATE 1994\n"
      "FILE \"album.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    PERFORMER \"Guest\"\n    INDEX 00 03:00:00\n    INDEX 01 03:02:00\n"
      "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 06:30:37\n",
      {{"album.wav", 600000}});
  r.expect({{"One", "Disc Band", 182},       // up to track 2's INDEX 01, its pregap included
            {"Two", "Guest", 208},           // 3:28 and 37 frames: rounded down
            {"Three", "Disc Band", 210}});   // to the file's end: 3:29 and 38 frames, rounded up
  EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
  EXPECT_EQ(r.tracks[0].date, "1994");
}

// With no TITLE line a track is named by its number and its file's name without extension. Times
// restart with each file: b.wav lasts 100 s, so track 2 runs from 1 to 60 s and track 3 from 60 to
// 100 s.
TEST(CueSheet, SeveralFilesEachEndAtTheirFilesEnd) {
  const Reading r(
      "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "FILE \"b.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:01:00\n"
      "  TRACK 03 AUDIO\n    INDEX 01 01:00:00\n",
      {{"a.wav", 200500}, {"b.wav", 100000}});
  r.expect({{"01 a", "", 202},   // all of a.wav (200.5 s) and b.wav's pregap (1 s)
            {"02 b", "", 59},
            {"03 b", "", 40}});
  EXPECT_FALSE(r.log.anyFault());
}

TEST(CueSheet, MissingAudioFileLeavesOutOnlyWhatCannotBeTimed) {
  const Reading r(
      "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "FILE \"gone.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
      "  TRACK 03 AUDIO\n    INDEX 01 01:00:00\n",
      {{"a.wav", 30000}});
  // Track 2 ends at track 3's INDEX 01, so 60 s is known without the file. Track 3 would need the
  // missing file's length.
  r.expect({{"01 a", "", 30}, {"02 gone", "", 60}});
  EXPECT_TRUE(r.log.anyFault());
  EXPECT_NE(r.messages.str().find("album.cue: audio file 'gone.wav'"), std::string::npos) << r.messages.str();
  EXPECT_NE(r.messages.str().find("album.cue: track 03: left out"), std::string::npos) << r.messages.str();
}

TEST(CueSheet, ATrackLongerThanADataFileHoldsIsLeftOut) {
  // A damaged sheet: track 2 starts 100,000 minutes in, so track 1 runs that
  // long, more than "99999:59" holds; track 2 runs to the file's end.
  const Reading r(
      "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    INDEX 01 100000:00:00\n",
      {{"a.wav", int64_t{6000000000} + 30000}});
  // 100,000 minutes are 6,000,000,000 ms, more than 32 bits hold, hence the int64_t above. The
  // file is 30 s longer, which leaves track 2 its 30 s.
  r.expect({{"02 a", "", 30}});
  EXPECT_TRUE(r.log.anyFault());
  EXPECT_NE(r.messages.str().find("album.cue: track 01: left out: 100000 minutes is longer than a data file's time field"),
            std::string::npos)
      << r.messages.str();
}

TEST(CueSheet, ShiftJisTitleEndingInABackslashByteReadsRight) {
  // ソ and 表 end in 0x5C, which libcue would take as an escape before the quote.
  const std::string sheet = test::sjis(
      "PERFORMER \"歌手\"\nFILE \"a.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"ソ\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"発表\"\n    INDEX 01 00:10:00\n"
      "  TRACK 03 AUDIO\n    TITLE \"三\"\n    INDEX 01 00:20:00\n");
  const Reading r(sheet, {{"a.wav", 30000}});
  // The sheet goes in as Shift-JIS but the titles must come out as UTF-8.
  r.expect({{"ソ", "歌手", 10}, {"発表", "歌手", 10}, {"三", "歌手", 10}});
}

TEST(CueSheet, UnreadableSheetsAreFaults) {
  struct Case {
    const char* name;
    std::string sheet;
  };
  const Case cases[] = {
      {"not a cue sheet", "hello world\n"},
      {"no track", "TITLE \"x\"\nFILE \"a.wav\" WAVE\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reading r(c.sheet, {{"a.wav", 1000}});
    EXPECT_TRUE(r.tracks.empty());
    EXPECT_TRUE(r.log.anyFault());
    // No colon is checked after the name, because a message may go on with a line number, as in
    // "album.cue:5:".
    EXPECT_EQ(r.messages.str().rfind("taplan-import: album.cue", 0), 0u) << r.messages.str();
  }
}

// A data track, or a CD+G track (once the whole sheet refused), is named and
// left out; the audio tracks are read.
TEST(CueSheet, DataTrackLeftOut) {
  for (const char* mode : {"MODE1/2352", "CDG", "cdg"}) {
    SCOPED_TRACE(mode);
    const Reading r("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                    "FILE \"data.bin\" BINARY\n  TRACK 02 " + std::string(mode) + "\n    INDEX 01 00:00:00\n"
                    "FILE \"c.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n",
                    {{"a.wav", 5000}, {"data.bin", 1000}, {"c.wav", 3000}});
    r.expect({{"01 a", "", 5}, {"03 c", "", 3}});
    EXPECT_NE(r.messages.str().find("album.cue: track 02: a data track: left out"), std::string::npos)
        << r.messages.str();
    EXPECT_FALSE(r.log.anyFault());
  }
}

}  // namespace

namespace {

// Covers a byte order mark, CRLF line ends and a file name with a space, where the last word is
// still the file type. Track 2 gets 9 - 5 = 4 s. The unknown line is only a note, numbered as in
// the sheet given.
TEST(CueSheet, LowerCaseCommandsUnquotedTextsAndUnknownLinesAreRead) {
  const Reading r(
      "\xEF\xBB\xBFperformer The Band\r\nfile a b.wav wave\r\n  track 01 audio\r\n    title One More\r\n"
      "    COMMENT ripped by someone\r\n    index 01 00:00:00\r\n  track 02 audio\r\n    index 01 00:05:00\r\n",
      {{"a b.wav", 9000}});
  r.expect({{"One More", "The Band", 5}, {"02 a b", "The Band", 4}});
  EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
  EXPECT_NE(r.messages.str().find("album.cue:5: 'COMMENT' is no cue sheet command"), std::string::npos)
      << r.messages.str();
}

}  // namespace

namespace {

// Every track lies within its audio file, or it is a fault naming it; nothing
// is left out without a word.
TEST(CueSheet, EveryTrackLiesWithinItsAudioFile) {
  // says lists texts that must appear somewhere in the messages, in whatever order; fault is the
  // state expected after the whole sheet.
  struct Case {
    const char* name;
    std::string sheet;
    std::vector<Expected> tracks;
    std::vector<std::string> says;
    bool fault;
  };
  const std::string a = "FILE \"a.wav\" WAVE\n";
  // The file lasts 60 s in each case. In the first, track 2 starts at 20 s and is cut at the
  // file's end, giving 40 s, since track 3 claims to start at 90 minutes. In the second, both
  // tracks start at 0, which leaves track 1 no length. In the third, the split at 25 s gives 25
  // and 35 s.
  const Case cases[] = {
      {"an INDEX past the end of the audio",
       a + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:20:00\n"
           "  TRACK 03 AUDIO\n    INDEX 01 90:00:00\n",
       {{"01 a", "", 20}, {"02 a", "", 40}},
       {"album.cue: track 02: ends with its audio file 'a.wav' at 01:00:00: the next track's INDEX 01 lies past it",
        "album.cue: track 03: left out: its INDEX 01 at 90:00:00 lies past the end of its audio file 'a.wav' (01:00:00)"},
       true},
      {"the same audio file named again from its start",
       a + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" + a + "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
       {{"02 a", "", 60}},
       {"album.cue: track 01: left out: the next track starts no later in the same audio file 'a.wav'"},
       true},
      {"the same audio file named again further on",
       a + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" + a + "  TRACK 02 AUDIO\n    INDEX 01 00:25:00\n",
       {{"01 a", "", 25}, {"02 a", "", 35}},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reading r(c.sheet, {{"a.wav", 60000}});
    r.expect(c.tracks);
    for (const std::string& says : c.says) {
      EXPECT_NE(r.messages.str().find(says), std::string::npos) << says << "\n" << r.messages.str();
    }
    EXPECT_EQ(r.log.anyFault(), c.fault) << r.messages.str();
  }
}

// libcue keeps 99 tracks of a sheet; the rest, from TRACK 100 on, are read
// too, whichever FILE line they follow (one just before the 100th included).
// libcue reads a minus in a time as nothing: the sheet's own time is named,
// sign and all, and the track is one without INDEX 01.
TEST(CueSheet, NegativeIndexKeepsItsSign) {
  const Reading r("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "FILE \"b.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 -00:30:00\n",
                  {{"a.wav", 5000}, {"b.wav", 60000}});
  r.expect({{"01 a", "", 5}});
  const std::string said = r.messages.str();
  EXPECT_NE(said.find("album.cue:6: INDEX 01 at -00:30:00: a negative time, before the start of its file: not read"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("album.cue: track 02: no INDEX 01"), std::string::npos) << said;
  EXPECT_EQ(said.find("00:30:00 lies"), std::string::npos) << said;
}

// libcue keeps 99 tracks of a sheet; the rest, from TRACK 100 on, are read
// too, whichever FILE line they follow (one just before the 100th included).
TEST(CueSheet, TracksFrom100OnAreRead) {
  // The file change falls well past the 99-track limit, on the first track beyond it, on the last
  // one within it, and near the start.
  for (const int second : {110, 100, 99, 2}) {
    SCOPED_TRACE("b.wav from track " + std::to_string(second));
    std::string sheet = "PERFORMER \"Long\"\nFILE \"a.wav\" WAVE\n";
    for (int i = 1; i <= 120; ++i) {
      if (i == second) sheet += "FILE \"b.wav\" WAVE\n";
      // Minutes count from 0 again at the file change. With second = 110, track 109 starts at
      // minute 108 of a.wav and track 110 at minute 0 of b.wav.
      const int at = i < second ? i - 1 : i - second;
      sheet += "  TRACK " + std::to_string(i) + " AUDIO\n    INDEX 01 " + (at < 10 ? "0" : "") + std::to_string(at) +
               ":00:00\n";
    }
    // Each file is one minute long per track in it: for second = 110 that is 109 and 11 minutes,
    // so the last track of each file also lasts 60 s.
    const Reading r(sheet, {{"a.wav", (second - 1) * 60000}, {"b.wav", (121 - second) * 60000}});
    ASSERT_EQ(r.tracks.size(), 120u) << r.messages.str();
    EXPECT_FALSE(r.log.anyFault()) << r.messages.str();
    for (std::size_t i = 0; i < r.tracks.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(r.tracks[i].seconds, 60);
      EXPECT_EQ(r.tracks[i].artist, "Long");
      // Untitled tracks end in their file's name, so the last letter tells which file a track was
      // given to.
      EXPECT_EQ(r.tracks[i].title.back(), static_cast<int>(i + 1) < second ? 'a' : 'b');
    }
    // The number must go on past 99 in the source too, not start again for the tracks read
    // separately.
    EXPECT_EQ(r.tracks[119].source, "album.cue: track 120");
  }
}

}  // namespace
