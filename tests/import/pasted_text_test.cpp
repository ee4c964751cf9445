/*
 * Checks how pasted track lists become tracks, first one line at a time through readPastedLine,
 * then whole lists through readPastedText. The line reader is given the position of the line
 * before and returns a kind with the fields that go with it; the list reader joins lines into
 * tracks, turns headings into comments and reports faults to an ImportLog. The whole-list tests go
 * through Read, which keeps the logged messages, so tracks and complaints can be checked together.
 * The tables use SCOPED_TRACE to name the row that failed.
 */
#include "import/pasted_text.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "support/test_support.h"

namespace {

using Kind = PastedLine::Kind;

// Every form a pasted line comes in, with what it holds.
TEST(PastedLine, ReadsTheFormsListsComeIn) {
  struct Case {
    const char* line;
    int previous;  // the position of the line before
    Kind kind;
    const char* title;
    const char* artist;
    // Hours and minutes are folded in: 1:02:03 is 3600 + 120 + 3 = 3723, and 75:20 is 75 * 60 + 20
    // = 4520. It is 0 where no time was read.
    int seconds;
    // 0 where the line gives none. A side's letter or a disc's number is left out of it: A1 gives
    // 1, B2 gives 2 and 1-05 gives 5.
    int position;
    const char* dropped;
  };
  // Near misses stand beside the forms they resemble. "Side B (21:37)" is a heading although it
  // has a time, but "Side by Side 3:20" is a track. 3:75 is no time, so it stays in the title of a
  // Part. The hyphen within Hi-Fi splits nothing, and of two spaced dashes the last sets off the
  // artist.
  const Case cases[] = {
      {"1. Title – 3:45", 0, Kind::Track, "Title", "", 225, 1, ""},
      {"01 Title 03:45", 0, Kind::Track, "Title", "", 225, 1, ""},
      {"Title (3:45)", 0, Kind::Track, "Title", "", 225, 0, ""},
      {"Title [3:45]", 0, Kind::Track, "Title", "", 225, 0, ""},
      {"A1 Title 3:45", 0, Kind::Track, "Title", "", 225, 1, ""},
      {"B2. Other Side 4:01", 0, Kind::Track, "Other Side", "", 241, 2, ""},
      {"Title - Artist 3:45", 0, Kind::Track, "Title", "Artist", 225, 0, ""},
      {"3. Title — Artist — 3:45", 2, Kind::Track, "Title", "Artist", 225, 3, ""},
      {"Hi-Fi - Artist 3:45", 0, Kind::Track, "Hi-Fi", "Artist", 225, 0, ""},
      {"Symphony - I. Allegro - Orchestra 10:02", 0, Kind::Track, "Symphony - I. Allegro", "Orchestra", 602, 0, ""},
      {"1\tTitle\tArtist\t3:45", 0, Kind::Track, "Title", "Artist", 225, 1, ""},
      {"Title\tArtist\tAlbum\t3:45\t", 0, Kind::Track, "Title", "Artist", 225, 0, "Album"},
      {"Title\t3:45", 0, Kind::Track, "Title", "", 225, 0, ""},
      {"1\tTitle - Artist\t3:45", 0, Kind::Track, "Title", "Artist", 225, 1, ""},
      {"7\tSeventh\t3:45", 0, Kind::Track, "Seventh", "", 225, 7, ""},
      {"Tab\tin (3:45) a title", 0, Kind::Track, "Tab in", "", 225, 0, "a title"},
      {"Long Suite 1:02:03", 0, Kind::Track, "Long Suite", "", 3723, 0, ""},
      {"Long Jam 75:20", 0, Kind::Track, "Long Jam", "", 4520, 0, ""},
      {"夏の歌　３：４５", 0, Kind::Track, "夏の歌", "", 225, 0, ""},
      {"１．夏の歌 － 歌手 （３：４５）", 0, Kind::Track, "夏の歌", "歌手", 225, 1, ""},
      {"ラーメン ‐ 4:00", 0, Kind::Track, "ラーメン", "", 240, 0, ""},
      {"Title ⸺ Artist ‒ 4:00", 0, Kind::Track, "Title", "Artist", 240, 0, ""},
      {"Title − Artist 4:00", 0, Kind::Track, "Title", "Artist", 240, 0, ""},
      {"Title 3:45   \t ", 0, Kind::Track, "Title", "", 225, 0, ""},
      {"Title 3:45 ★ bonus", 0, Kind::Track, "Title", "", 225, 0, "★ bonus"},
      {"3:45 Title", 0, Kind::Track, "Title", "", 225, 0, ""},
      {"\"Quoted Title\" - Artist 3:45", 0, Kind::Track, "Quoted Title", "Artist", 225, 0, ""},
      {"12:30 Blues 4:00", 0, Kind::Track, "12:30 Blues", "", 240, 0, ""},
      {"1-05 Disc And Track 2:10", 0, Kind::Track, "Disc And Track", "", 130, 5, ""},
      // A bare number is a position only as 1 or the next one.
      {"99 Luftballons 3:52", 0, Kind::Track, "99 Luftballons", "", 232, 0, ""},
      {"2 Become 1 4:05", 0, Kind::Track, "2 Become 1", "", 245, 0, ""},
      {"2 Second 4:05", 1, Kind::Track, "Second", "", 245, 2, ""},
      {"", 0, Kind::Blank, "", "", 0, 0, ""},
      {"  \t　", 0, Kind::Blank, "", "", 0, 0, ""},
      {"Side A", 0, Kind::Heading, "", "", 0, 0, ""},
      {"Disc 2", 0, Kind::Heading, "", "", 0, 0, ""},
      {"CD1: Live", 0, Kind::Heading, "", "", 0, 0, ""},
      {"Side B (21:37)", 0, Kind::Heading, "", "", 0, 0, ""},
      {"Ｂ面", 0, Kind::Heading, "", "", 0, 0, ""},
      {"Side by Side 3:20", 0, Kind::Track, "Side by Side", "", 200, 0, ""},
      {"Just A Title", 0, Kind::Part, "Just A Title", "", 0, 0, ""},
      {"Title 3:75", 0, Kind::Part, "Title 3:75", "", 0, 0, ""},
      {"1. 3:45", 0, Kind::Part, "", "", 225, 1, ""},
      {"Silence 0:00", 0, Kind::Fault, "", "", 0, 0, ""},
      {"Silence\tBand\t0:00", 0, Kind::Fault, "", "", 0, 0, ""},
      {"Too Long\t100000:00", 0, Kind::Fault, "", "", 0, 0, ""},
      {"Seconds 0:0123", 0, Kind::Part, "Seconds 0:0123", "", 0, 0, ""},
      {"Long Tape 1000:00", 0, Kind::Track, "Long Tape", "", 60000, 0, ""},
      {"Minus -0:01", 0, Kind::Track, "Minus", "", 1, 0, ""},
      {"Too Long 9999:59:59", 0, Kind::Fault, "", "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const PastedLine read = readPastedLine(c.line, c.previous);
    // ASSERT leaves the whole test at the first wrong kind, as the fields below would mean little
    // then; the rows after it are not run.
    ASSERT_EQ(read.kind, c.kind) << read.text;
    if (c.kind == Kind::Fault) {
      EXPECT_FALSE(read.text.empty());
      continue;
    }
    EXPECT_EQ(read.title, c.title);
    EXPECT_EQ(read.artist, c.artist);
    EXPECT_EQ(read.seconds, c.seconds);
    EXPECT_EQ(read.position, c.position);
    EXPECT_EQ(read.dropped, c.dropped);
  }
}

// What a line that is read otherwise than written, or not at all, says.
TEST(PastedLine, TimesOutOfRangeSaySo) {
  struct Case {
    const char* line;
    const char* says;  // the fault's text, or the track's note
  };
  // A minus is remarked on only where it stands right before the time and after a space. In "Minus
  // − 0:01" and "Title-0:01" it passes for a dash between title and time, so the note stays empty.
  const Case cases[] = {
      {"Too Long 9999:59:59", "the time 9999:59:59 is longer than a data file's time field holds (99999:59)"},
      {"Too Long [100000:00]", "the time [100000:00] is longer than a data file's time field holds (99999:59)"},
      {"Minus -0:01", "'-0:01' read as 0:01: a track has no negative length"},
      {"Minus − 0:01", ""},
      {"Title-0:01", ""},
      {"No Time", "no time (m:ss) in this line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const PastedLine read = readPastedLine(c.line, 0);
    // A track has its remark in note, the other kinds have theirs in text, so one column serves
    // both.
    EXPECT_EQ(read.kind == Kind::Track ? read.note : read.text, c.says);
  }
}

// Reads a whole list and keeps what was logged. The order of the members matters: log is built on
// messages, and tracks is filled by a call that is handed log, so both must exist before it.
struct Read {
  std::ostringstream messages;
  ImportLog log{messages};
  std::vector<ImportedTrack> tracks;
  Read(const std::string& bytes) : tracks(readPastedText(bytes, "list.txt", log)) {}
  std::string err() const { return messages.str(); }
};

TEST(PastedText, GroupsOpenWithTheirHeading) {
  // Two groups open with a heading, the third with blank lines alone. The bare 2 before Four is
  // taken as a position because the last one before it, across the blank lines, was 1.
  const Read r(
      "Side A\r\n1. One 3:00\r\n2. Two 3:01\r\n\r\nSide B\r\n1. Three 3:02\r\n\r\n\r\n2 Four 3:03\r\n3 Five 3:04\r\n");
  ASSERT_EQ(r.tracks.size(), 5u) << r.err();
  // A comment goes to the first track of its group alone. The third group has no heading of its
  // own and is called by its number, as the others in the list have one.
  const char* comments[] = {"Side A", "", "Side B", "group 3", ""};
  const char* titles[] = {"One", "Two", "Three", "Four", "Five"};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.tracks[i].comment, comments[i]);
    EXPECT_EQ(r.tracks[i].title, titles[i]);
  }
  EXPECT_EQ(r.tracks[1].source, "list.txt:3");
  EXPECT_EQ(r.err(), "");
}

// LF, CR LF and a lone CR each end a line; a list of lone CRs is not one long line.
TEST(PastedText, EveryLineEndEndsALine) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  // The last row has a CR LF followed by a lone CR, which makes an empty line between the tracks,
  // and its final line has no end at all.
  const Case cases[] = {
      {"LF", "One 1:00\nTwo 2:00\n"},
      {"CR LF", "One 1:00\r\nTwo 2:00\r\n"},
      {"lone CR", "One 1:00\rTwo 2:00\r"},
      {"mixed, no end at the end", "One 1:00\r\n\rTwo 2:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r(c.bytes);
    ASSERT_EQ(r.tracks.size(), 2u) << r.err();
    EXPECT_EQ(r.tracks[0].title, "One");
    EXPECT_EQ(r.tracks[1].title, "Two");
    EXPECT_EQ(r.tracks[1].seconds, 120);
    EXPECT_EQ(r.err(), "");
  }
}

TEST(PastedText, AListWithoutHeadingsHasNoComments) {
  const Read r("One 1:00\nTwo 2:00\n");
  ASSERT_EQ(r.tracks.size(), 2u);
  EXPECT_EQ(r.tracks[0].comment, "");
  EXPECT_EQ(r.tracks[1].comment, "");
}

TEST(PastedText, FaultsNameTheLineAndDroppedTextIsSaidOnce) {
  const Read r("Liner notes\nOne\tBand\tAlbum\t1:00\nTwo 2:00 (live)\nThree\n");
  EXPECT_EQ(r.tracks.size(), 2u);
  EXPECT_EQ(r.log.faultCount(), 2);
  EXPECT_NE(r.err().find("list.txt:1: no time (m:ss) in this line: 'Liner notes'"), std::string::npos) << r.err();
  EXPECT_NE(r.err().find("list.txt:4: no time (m:ss) in this line: 'Three'"), std::string::npos) << r.err();
  EXPECT_NE(r.err().find("list.txt: left out what 2 lines hold beside title, artist and time (line 2: 'Album')"),
            std::string::npos)
      << r.err();
}

// Lists as shops, streaming pages and liner notes give them, pasted whole:
// each reads as its two tracks, with the comment its heading gives.
TEST(PastedText, RealLookingPastes) {
  struct Case {
    const char* name;
    const char* paste;
    std::vector<std::string> tracks;  // comment; title | artist | m:ss
    // A fault does not end the reading: the last two rows have faults and still give their whole
    // track.
    int faults;
  };
  const std::vector<std::string> plain = {"Sunrise Boulevard||4:05", "City Lights||3:12"};
  const std::vector<std::string> band = {"Sunrise Boulevard|The Night Drivers|4:05",
                                         "City Lights|The Night Drivers|3:12"};
  const Case cases[] = {
      {"a streaming page: number, title, artist, time",
       "1\nSunrise Boulevard\nThe Night Drivers\n4:05\n2\nCity Lights\nThe Night Drivers\n3:12\n", band, 0},
      {"a player's copy: title, artist, time", "Sunrise Boulevard\nThe Night Drivers\n4:05\nCity Lights\n"
       "The Night Drivers\n3:12\n", band, 0},
      {"a shop: a heading, then number, title and time",
       "Tracklist\n\n1.\nSunrise Boulevard\n04:05\n2.\nCity Lights\n03:12\n",
       {"; Tracklist", "Sunrise Boulevard||4:05", "City Lights||3:12"}, 0},
      {"every part set apart by blank lines, a disc heading",
       "Disc 1\n\n1\n\nSunrise Boulevard\n\n4:05\n\n2\n\nCity Lights\n\n3:12\n\n",
       {"; Disc 1", "Sunrise Boulevard||4:05", "City Lights||3:12"}, 0},
      {"number and title, the time below", "1. Sunrise Boulevard\n4:05\n2. City Lights\n3:12\n", plain, 0},
      {"one line a track", "1. Sunrise Boulevard 04:05\r\n2. City Lights 03:12\r\n", plain, 0},
      {"the time in brackets", "Sunrise Boulevard (4:05)\nCity Lights (3:12)\n", plain, 0},
      {"the time first", "4:05 Sunrise Boulevard\n3:12 City Lights\n", plain, 0},
      {"a table's columns", "1\tSunrise Boulevard\tThe Night Drivers\t4:05\n2\tCity Lights\tThe Night Drivers\t3:12\n",
       band, 0},
      {"Japanese headings and full-width times", "曲目\n１．Sunrise Boulevard\n４：０５\n２．City Lights\n３：１２\n",
       {"; 曲目", "Sunrise Boulevard||4:05", "City Lights||3:12"}, 0},
      {"a track whose time is missing, then a whole one",
       "1.\nLost Track\n2.\nSunrise Boulevard\n4:05\n", {"Sunrise Boulevard||4:05"}, 2},
      {"a time with no title before it", "4:05\nSunrise Boulevard 4:05\n", {"Sunrise Boulevard||4:05"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r(c.paste);
    // Flattens the tracks into the table's notation, a comment as an entry of its own before its
    // track. Seconds below ten get a zero: 245 gives 4 and 5, written 4:05.
    std::vector<std::string> got;
    for (const ImportedTrack& t : r.tracks) {
      if (!t.comment.empty()) got.push_back("; " + t.comment);
      got.push_back(t.title + "|" + t.artist + "|" + std::to_string(t.seconds / 60) + ":" +
                    (t.seconds % 60 < 10 ? "0" : "") + std::to_string(t.seconds % 60));
    }
    EXPECT_EQ(got, c.tracks) << r.err();
    EXPECT_EQ(r.log.faultCount(), c.faults) << r.err();
  }
}

TEST(PastedText, ShiftJisIsFoundAsInADataFile) {
  // The second byte of 表 in Shift_JIS is 0x5C, the ASCII backslash, so this title comes out right
  // only if characters are decoded whole.
  const Read r(test::sjis("1. 夏の歌 - 歌手 ３：４５\n2. 表 4:00\n"));
  ASSERT_EQ(r.tracks.size(), 2u) << r.err();
  EXPECT_EQ(r.tracks[0].title, "夏の歌");
  EXPECT_EQ(r.tracks[0].artist, "歌手");
  EXPECT_EQ(r.tracks[1].title, "表");
  EXPECT_EQ(r.tracks[1].seconds, 240);
}

// Lines of the characters the reader looks at, in any order, are read
// without a fault of its own (the sanitizers watch) and never give a track
// without a time or a title.
TEST(PastedLine, AnyMixOfItsCharactersIsReadSafely) {
  // The last two pieces are broken UTF-8: a byte that never occurs in it, and the first two bytes
  // of a three-byte character.
  const std::vector<std::string> pieces = {"1",    "0",     "9",  ":",  ".",  ")",    "(",       "[", "]",
                                           " ",    "\t",    "-",  "–",  "３", "：",   "A",       "b", "面",
                                           "Side", "Disc ", "\"", "「", "」", "\xFF", "\xE3\x81"};
  // The seed is fixed and mt19937 gives the same numbers everywhere, so a line that fails comes up
  // again on the next run.
  std::mt19937 random(20261220);
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) line += pieces[random() % pieces.size()];
    const PastedLine read = readPastedLine(line, static_cast<int>(random() % 3));
    if (read.kind == Kind::Track) {
      EXPECT_GT(read.seconds, 0) << line;
      EXPECT_FALSE(read.title.empty()) << line;
    }
  }
}

}  // namespace
