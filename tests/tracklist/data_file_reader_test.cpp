/*
 * Writes hand-made bytes to temporary files, runs the track list readers on them and compares the
 * return value, the stored tracks and the printed text with what is expected. Standard output and
 * the notes on standard error are captured apart, so a case can pin either one byte for byte. Rows
 * of a table carry input and expectation together, and one loop per test runs them. Text literals
 * pass through sjis() where a file or a stored field holds Shift-JIS; utf8() only makes failure
 * messages readable. readDataFile fills one plan of up to 30 tracks, readTrackList takes its limit
 * from the caller, and stripBlanks and albumNameOf are also called directly.
 */
#include "tracklist/data_file_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

using test::sjis;

// The plan is kept after a failure too, because the tracks read before the faulty line stay in it
// and cases check them. Notes on standard error are not kept here; tests that need them use their
// own Capture.
struct ReadResult {
  int16_t result;  // 0 read whole, -1 failed
  TapePlan plan;
  std::string output;
};

// Reads the bytes by way of a real file. The result holds its own plan and text, so it outlives
// the temporary directory, which goes when this function returns.
ReadResult readBytes(std::string_view bytes) {
  test::TempDir dir;
  const std::string file = dir.write("DATA.TXT", bytes);
  test::Capture out;
  // The plan starts zeroed, so a slot the reader does not write shows as 0 or an empty string
  // rather than as leftover memory.
  ReadResult r{0, {}, {}};
  r.result = readDataFile(out.console, file, r.plan) ? 0 : -1;
  r.output = out.text();
  return r;
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

// Makes valid lines of 60 s each, titled from T0 up; with 30 the one-tape plan is exactly full,
// with 31 it is one over.
std::string trackLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "T" + std::to_string(i) + ",A,1:00,1990\r\n";
  return lines;
}

struct Track {
  std::string title, artist;
  int32_t seconds;
  std::string released;
};

// An empty track list means the plan is not compared at all, only the result and the output. The
// rows with 30 and 31 tracks rely on this instead of listing each track.
struct ReadCase {
  const char* name;
  std::string bytes;
  int16_t result;  // 0 read whole, -1 failed
  std::vector<Track> tracks;
  std::string output;  // exact bytes printed
};

TEST(ReadDataFile, CleansSplitsAndChecksEveryLine) {
  // The title and artist fields hold 26 bytes, so these two stand on either side of the limit.
  const std::string f26 = repeat('t', 26), f27 = repeat('t', 27);
  // The prefix "a,b,1:00," is 9 bytes; with 117 blanks and the d that makes 127, the longest line
  // read in one piece. One blank more and the first 127 bytes end before the d, which then stands
  // alone as a line without commas and is reported invalid.
  const std::string padded127 = "a,b,1:00," + repeat(' ', 117) + "d\n";  // 127 bytes before the LF
  const std::string cut128 = "a,b,1:00," + repeat(' ', 118) + "d\n";    // the d falls into a second piece
  // The number in brackets in a refusal is the count of tracks already read: 0 on the first line,
  // 1 after one good track, 30 when the plan is full. Long lines follow the 127-byte pieces even
  // in comments: the 300-byte one splits into 127, 127 and 46, and only the first piece begins
  // with ';', so the other two are shown as invalid. The NUL row passes its length, 26, because a
  // plain literal would end at the NUL.
  const ReadCase cases[] = {
      {"only comments and blanks", "; header\r\n\r\n   \r\n\t\t\r\n" + sjis("　　") + "\r\n;a,b,c,d\r\n", 0, {}, ""},
      {"empty file", "", 0, {}, ""},
      {"plain line", "Title,Artist,3:45,1990-01-01\r\n", 0, {{"Title", "Artist", 225, "1990-01-01"}}, ""},
      {"LF alone and no final line end", "a,b,1,c\nd,e,2,f", 0, {{"a", "b", 1, "c"}, {"d", "e", 2, "f"}}, ""},
      {"comment after the data", "A,B,1:00,X ; note,more,,\r\n", 0, {{"A", "B", 60, "X"}}, ""},
      {"quotes keep blanks, unquoted blanks go", "\"My  Song\",Art ist, 1 : 00 ,\r\n", 0,
       {{"My  Song", "Artist", 60, ""}}, ""},
      {"full-width blanks likewise", sjis("Ａ　Ｂ,\"Ｃ　Ｄ\",1:00,x\r\n"), 0, {{sjis("ＡＢ"), sjis("Ｃ　Ｄ"), 60, "x"}}, ""},
      {"tabs go even inside quotes", "\"a\tb\",c,1,d\r\n", 0, {{"ab", "c", 1, "d"}}, ""},
      {"an unmatched quote keeps blanks to the end", "\"a b,c d,1:00,e f\r\n", 0, {{"a b", "c d", 60, "e f"}}, ""},
      {"a quoted comma still separates", "\"a,b\",c,1:00,d\r\n", 0, {{"a", "b", 0, "1:00"}}, ""},
      {"a quoted ';' still cuts", "\"a;b\",c,1:00,d\r\n", 0, {}, sjis("無効な行=[") + "\"a]\n"},
      {"fields after the fourth are ignored", "a,b,1,d,e,f,,\r\n", 0, {{"a", "b", 1, "d"}}, ""},
      {"empty fields", ",,,\r\n", 0, {{"", "", 0, ""}}, ""},
      {"invalid line shown before tab and blank removal", "x y\tz,1\r\ngood,a,2,b\r\n", 0, {{"good", "a", 2, "b"}},
       sjis("無効な行=[") + "x y\tz,1]\n"},
      {"every field at its limit", f26 + "," + f26 + ",12:34:56,1990-01-01\r\n", 0,
       {{f26, f26, 12 * 3600 + 34 * 60 + 56, "1990-01-01"}}, ""},
      {"title one byte over", "ok,a,1,b\r\n" + f27 + ",a,1,b\r\n", -1, {{"ok", "a", 1, "b"}},
       sjis("タイトル名文字数が異常です。 (1)\n") + f27 + "\n"},
      {"artist one byte over", "a," + f27 + ",1,b\r\n", -1, {}, sjis("アーチスト名文字数が異常です。 (0)\n") + f27 + "\n"},
      {"time one byte over", "a,b,123456789,b\r\n", -1, {}, sjis("時間(秒)文字数が異常です。 (0)\n") + "123456789\n"},
      {"date one byte over", "a,b,1,12345678901\r\n", -1, {}, sjis("発売日文字数が異常です。 (0)\n") + "12345678901\n"},
      {"double-byte title counts bytes", sjis("あいうえおかきくけこさしす") + ",a,1,b\r\n" +
                                              sjis("あいうえおかきくけこさしすx") + ",a,1,b\r\n",
       -1, {{sjis("あいうえおかきくけこさしす"), "a", 1, "b"}},
       sjis("タイトル名文字数が異常です。 (1)\nあいうえおかきくけこさしすx\n")},
      {"time with three colons", "a,b,1:2:3:4,d\r\nnever,read,1,x\r\n", -1, {},
       sjis("時間(秒)文字が異常です。\n") + "1:2:3:4\n\n"},
      {"30 tracks fill the plan", trackLines(30) + "; comment\r\nbad line\r\n", 0, {},
       sjis("無効な行=[bad line]\n")},
      {"a 31st track line fails", trackLines(31), -1, {}, sjis("ﾃﾞｰﾀ行数が多すぎます。 (30)\n")},
      {"a 31st line reports its faulty field first", trackLines(30) + f27 + ",a,1,b\r\n", -1, {},
       sjis("タイトル名文字数が異常です。 (30)\n") + f27 + "\n"},
      {"127 bytes read whole", padded127, 0, {{"a", "b", 60, "d"}}, ""},
      {"128 bytes are two pieces", cut128, 0, {{"a", "b", 60, ""}}, sjis("無効な行=[d]\n")},
      {"a long comment's second piece is data", ";" + repeat('x', 126) + "p,q,3,r\r\n", 0, {{"p", "q", 3, "r"}}, ""},
      {"300-byte comment line", ";" + repeat('x', 299) + "\r\n", 0, {},
       sjis("無効な行=[") + repeat('x', 127) + "]\n" + sjis("無効な行=[") + repeat('x', 299 - 126 - 127) + "]\n"},
      {"NUL ends the text of its piece", std::string("a,b,1,d\0,,,junk\r\ne,f,2,g\r\n", 26), 0,
       {{"a", "b", 1, "d"}, {"e", "f", 2, "g"}}, ""},
      {"Ctrl-Z before the data ends the file", "\x1A" "a,b,1,d\r\n", 0, {}, ""},
      {"Ctrl-Z after a line", "a,b,1,d\r\n\x1A" "e,f,2,g\r\n", 0, {{"a", "b", 1, "d"}}, ""},
      {"a lone CR stays in the line and is cleaned", "a,b\r,1:00,d\r\ne,f,2,g\r", 0,
       {{"a", "b", 60, "d"}, {"e", "f", 2, "g"}}, ""},
      {"percent signs are data", "%s%d,%n%x,%d,%%\r\n%s %n\r\n", 0, {{"%s%d", "%n%x", 0, "%%"}},
       sjis("無効な行=[%s %n]\n")},
      {"a lead byte at the end of the line is kept", "a,b,1,c\x81\r\n", 0, {{"a", "b", 1, "c\x81"}}, ""},
  };
  // Runs each row on a fresh file and plan; the row's name in the messages tells which one failed.
  for (const ReadCase& c : cases) {
    const ReadResult r = readBytes(c.bytes);
    EXPECT_EQ(r.result, c.result) << c.name;
    EXPECT_EQ(r.output, c.output) << c.name << "\n" << test::utf8(r.output);
    if (!c.tracks.empty()) {
      // This must be an ASSERT: with a wrong count the loop below would compare slots the reader
      // never filled.
      ASSERT_EQ(r.plan.trackCount, static_cast<int16_t>(c.tracks.size())) << c.name;
      for (size_t i = 0; i < c.tracks.size(); ++i) {
        const TrackEntry& e = r.plan.tracks[i];
        // data() is a char pointer, so the comparison runs up to the terminating NUL and ignores
        // what lies behind it in the fixed-size field.
        EXPECT_EQ(e.title.data(), c.tracks[i].title) << c.name;
        EXPECT_EQ(e.artist.data(), c.tracks[i].artist) << c.name;
        EXPECT_EQ(e.seconds, c.tracks[i].seconds) << c.name;
        EXPECT_EQ(e.released.data(), c.tracks[i].released) << c.name;
      }
    }
  }
}

// Entry order is the 0-based position among the tracks, not among the lines: the comment line in
// front takes no number, so the first track still gets 0.
TEST(ReadDataFile, NumbersTracksInEntryOrderAndLeavesTheRestZero) {
  const ReadResult r = readBytes("; c\r\n" + trackLines(30));
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.plan.trackCount, 30);
  for (int16_t k = 0; k < 30; ++k) EXPECT_EQ(r.plan.entryOrder[toIndex(k)], k);
  const ReadResult few = readBytes(trackLines(3));
  // Slots behind the third track stay zero. As 0 is also the first track's number, only trackCount
  // tells a used entry from an unused one.
  for (size_t k = 3; k < 30; ++k) {
    EXPECT_EQ(few.plan.entryOrder[k], 0);
    EXPECT_EQ(few.plan.tracks[k].seconds, 0);
    EXPECT_EQ(few.plan.tracks[k].title[0], '\0');
  }
  // Reading places no track: both sides and the leftovers are still empty, and filling them is the
  // planners' part.
  EXPECT_EQ(few.plan.sideACount + few.plan.sideBCount + few.plan.leftoverCount, 0);
}

// Opening and reading fail with different messages. On POSIX systems a directory can be opened for
// reading and only the read itself fails, which is how the second message is reached without a
// damaged file.
TEST(ReadDataFile, FilesThatCannotBeReadFail) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string path;
    std::string output;
  };
  // 5000 characters is far beyond the length a file name may have on common systems, so the open
  // fails. It also makes the error message long enough to be broken over several lines.
  const std::string longName = dir.path() + "/" + std::string(5000, 'N');
  const Case cases[] = {
      {"missing file", dir.path() + "/NOFILE.TXT", "[" + dir.path() + "/NOFILE.TXT] file open error!\n"},
      {"a directory opens but cannot be read", dir.path(), "[" + dir.path() + "] file read error!\n"},
      {"a name too long for the system", longName, "[" + longName + "] file open error!\n"},
      {"percent in the name", dir.path() + "/%s%n", "[" + dir.path() + "/%s%n] file open error!\n"},
  };
  for (const Case& c : cases) {
    test::Capture out;
    // In the data form messages are printed as comment lines, hence the leading ';' that the
    // comparison below adds to each expected text.
    out.useDataForm(true);
    TapePlan plan{};
    EXPECT_FALSE(readDataFile(out.console, c.path, plan)) << c.name;
    // A message longer than the reader's piece goes on over ';' lines.
    std::string joined = out.text();
    // Glues a broken message together again by taking out each "\n;" pair: ";[NN\n;NN] ..."
    // becomes ";[NNNN] ...". Each pass shortens the text, so the loop ends, and a pair at the very
    // end is left alone because no text follows it.
    for (size_t at; (at = joined.find("\n;")) != std::string::npos && at + 2 < joined.size();) joined.erase(at, 2);
    EXPECT_EQ(joined, ";" + c.output) << c.name;
  }
}

// Random bytes may give any outcome; what matters is that the reader returns and the track count
// stays within 0 .. 30.
TEST(ReadDataFile, GarbageNeverBreaksTheReader) {
  // A fixed start and unsigned arithmetic, which wraps at 2^32, give the same bytes on each run,
  // so a failure can be repeated. The state runs on from round to round, which makes the rounds
  // differ.
  uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const size_t length = 1 + (state % 2000);
    for (size_t i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      // The byte is taken from the top of the state because the low bits of such a generator
      // repeat after a short period.
      bytes += static_cast<char>(state >> 24);
      // Extra commas, after roughly one byte in seven, let more lines reach the three commas a
      // track needs, so that the field checks are exercised and not only the invalid-line path.
      if (state % 7 == 0) bytes += ',';
    }
    const ReadResult r = readBytes(bytes);
    EXPECT_TRUE(r.result == 0 || r.result == -1);
    EXPECT_GE(r.plan.trackCount, 0);
    EXPECT_LE(r.plan.trackCount, 30);
  }
}

struct StripCase {
  std::string in, out;
};

// What standard error says beside each fault or surprise standard output shows,
// under a UTF-8 locale and under one that is not.
TEST(ReadDataFile, NotesSayWhereAndWhy) {
  // The notes are compared whole, so a row with an empty string demands silence. The locale is the
  // value of LC_ALL during the read and decides whether quoted data appears as UTF-8 or as the
  // file's own bytes.
  struct Case {
    const char* name;
    std::string bytes;
    const char* locale;
    std::string notes;
  };
  // A line number follows this prefix. Notes about the file as a whole, such as finding no track,
  // begin differently and are written out in their rows.
  const std::string where = "taplan: DATA.TXT:";
  // In the rows with a comma inside quotes the fields move one place to the right. In the second
  // of them 'The Beatles', 11 bytes, lands in the time field, which holds 8; the note blames the
  // comma, since a complaint about the time would mislead the user.
  const Case cases[] = {
      {"a title over its limit", "ok,a,1,\r\n" + repeat('t', 27) + ",a,1,\r\n", "C.UTF-8",
       where + "2: the title '" + repeat('t', 27) + "' is 27 bytes, more than the 26 it may hold: the reading stops here\n"},
      {"a release date over its limit", "a,b,1,1990-01-01x\r\n", "C.UTF-8",
       where + "1: the release date '1990-01-01x' is 11 bytes, more than the 10 it may hold: the reading stops here\n"},
      {"three colons", "a,b,1:2:3:4,\r\n", "C.UTF-8",
       where + "1: time '1:2:3:4' has three colons or more; a time is s, m:s or h:m:s: the reading stops here\n"},
      {"the 31st track", trackLines(31), "C.UTF-8",
       where + "31: a track past the 30th: a data file holds at most 30 tracks; the reading stops here\n"},
      // The data form cuts a long comment after 127 bytes: that line is whole.
      {"a line of 127 bytes is whole", ";" + repeat('c', 126) + "\r\n;" + repeat('d', 126) + "\na,b,1,\n", "C.UTF-8", ""},
      {"one of 128 is not", ";" + repeat('c', 127) + "\n", "C.UTF-8",
       where + "1: longer than 127 bytes: read as several lines, the next from byte 128 on\n" + where +
           "1: a comment longer than 127 bytes: its part 2 reads as data\n" + where +
           "1: not a track line: a track is title,artist,time[,release date], three commas at least; skipped\n"
           "taplan: no track in DATA.TXT: every line was skipped (is it an audio file? 'taplan-import' makes a list "
           "from music)\n"},
      // A comma splits a field, quotes or not: said as that, not as what the
      // shifted fields then hold.
      {"a comma inside quotes", "\"Hello, Goodbye\",Band,3:00\r\n", "C.UTF-8",
       where + "1: a comma splits the field even inside quotes: write ， or leave it out\n"},
      {"and the shifted field over its limit", "ok,a,1,\r\n\"Hello, Goodbye\",\"The Beatles\",3:30,1967\r\n", "C.UTF-8",
       where + "2: a comma splits the field even inside quotes: write ， or leave it out\n" + where +
           "2: a field shifted by that comma is over its limit: the reading stops here\n"},
      {"a comma between quoted fields is none", "\"a\",\"b\",3:00,\r\n", "C.UTF-8", ""},
      {"a track line of bytes that are no text first", std::string("\x01\x02") + std::string(30, 'x') + ",,,\r\n",
       "C.UTF-8",
       where + "1: the title '^A^B" + repeat('x', 30) + "' is 32 bytes, more than the 26 it may hold: the reading stops "
               "here\n"
               "taplan: no track in DATA.TXT: the reading stopped at a line of bytes that are no text (is it an audio "
               "file? 'taplan-import' makes a list from music)\n"},
      {"a text's first track line refused is only that", std::string(30, 'x') + ",a,1,\r\n", "C.UTF-8",
       where + "1: the title '" + repeat('x', 30) + "' is 30 bytes, more than the 26 it may hold: the reading stops here\n"},
      {"every line skipped", "; a comment\r\n\r\n", "C.UTF-8",
       "taplan: no track in DATA.TXT: every line was skipped (is it an audio file? 'taplan-import' makes a list "
       "from music)\n"},
      {"an invalid line, skipped", "just text\r\na,b,1,\r\n", "C.UTF-8",
       where + "1: not a track line: a track is title,artist,time[,release date], three commas at least; skipped\n"},
      {"blanks join two words", "City Lights,Tokyo Sunset Band,4:05,1990\r\n", "C.UTF-8",
       where + "1: blanks outside quotes are removed: the title 'City Lights' reads as 'CityLights', the artist "
               "'Tokyo Sunset Band' reads as 'TokyoSunsetBand'; write each in quotes (\"...\") to keep them\n"},
      {"once per line, quotes keep them, blanks at the ends are harmless",
       " \"City Lights\" , Band ,4:05,\r\nx,Sunset  Band,1, 1990 \r\n", "C.UTF-8",
       where + "2: blanks outside quotes are removed: the artist 'Sunset  Band' reads as 'SunsetBand'; write it in "
               "quotes (\"...\") to keep them\n"},
      {"a full-width blank joins too", sjis("夏　歌,b,1,\r\n"), "C.UTF-8",
       where + "1: blanks outside quotes are removed: the title '夏　歌' reads as '夏歌'; write it in quotes "
               "(\"...\") to keep them\n"},
      {"data quoted in UTF-8 under a UTF-8 locale", sjis("a,b,４分,\r\n"), "C.UTF-8",
       where + "1: time '４分' has bytes the time rules do not read; read as 0:00\n"},
      {"and as it stands under another", sjis("a,b,４分,\r\n"), "C",
       where + "1: time '" + sjis("４分") + "' has bytes the time rules do not read; read as 0:00\n"},
      {"a character with no Shift-JIS form, under a UTF-8 locale", "歌 Motörhead,b,1,\r\n", "C.UTF-8",
       where + "1: '歌 Motörhead' has no Shift-JIS form; read as '歌 Motorhead'\n" + where +
           "1: blanks outside quotes are removed: the title '歌 Motorhead' reads as '歌Motorhead'; write it in quotes "
           "(\"...\") to keep them\n"},
      {"and under another", "\"歌 Motörhead\",b,1,\r\n", "C",
       where + "1: '" + sjis("歌") + " Mot<U+00F6>rhead' has no Shift-JIS form; read as '" + sjis("歌") +
           " Motorhead'\n"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    // The file is opened by its bare name, so the notes show "DATA.TXT" and not a temporary path
    // that changes from run to run. Being declared after dir, this object is destroyed before the
    // directory it stands in.
    const test::WorkingDirectory inside(dir.path());
    dir.write("DATA.TXT", c.bytes);
    // The old value is copied because setenv may invalidate the pointer getenv returned. An unset
    // and an empty LC_ALL both become "" here.
    const std::string previous = std::getenv("LC_ALL") != nullptr ? std::getenv("LC_ALL") : "";
    setenv("LC_ALL", c.locale, 1);
    test::Capture out;
    TapePlan plan;
    // Some rows are refused and others read whole, so the return value says nothing common to them
    // and is dropped.
    static_cast<void>(readDataFile(out.console, "DATA.TXT", plan));
    // The environment belongs to the whole process, so it is put back before the next row or test
    // runs. An empty saved value is restored by unsetting the variable.
    if (previous.empty()) unsetenv("LC_ALL"); else setenv("LC_ALL", previous.c_str(), 1);
    EXPECT_EQ(out.notes.text, c.notes) << c.name;
  }
}

// A quote switches blank removal off or on and is itself dropped. Three quotes in a row therefore
// leave it off, and "a b" behind them keeps its blank. A Shift-JIS lead byte is copied together
// with the byte after it, even a blank, but at the end of the line it must not carry the reading
// past the NUL.
TEST(StripBlanks, DropsBlanksOutsideQuotesAndEveryQuote) {
  const StripCase cases[] = {
      {"a b c", "abc"},
      {"\"a b\" c", "a bc"},
      {sjis("\"　\"　"), sjis("　")},
      {"\"\"\"a b", "a b"},
      // the trail byte 0x20? never: but a lead byte before a blank takes it along
      {"\x81 x y", "\x81 xy"},
      {"x\x81", "x\x81"},
  };
  for (const StripCase& c : cases) {
    std::string line = c.in;
    stripBlanks(line.data());
    // stripBlanks shortens the text in place and cannot change the string's size, so the result is
    // taken up to its new NUL.
    EXPECT_EQ(std::string(line.c_str()), c.out) << c.in;
  }
}

}  // namespace

namespace {

struct EncodingCase {
  const char* name;
  std::string bytes;
  InputEncoding encoding;
  bool read, unicode;
  std::vector<std::string> titles;  // code page 932
  std::string notes;                // standard error, exactly
};

TEST(ReadDataFile, FindsTheEncodingAndConvertsBeforeTheRules) {
  // Eight characters of two bytes each, with the length given since the text is full of NULs. The
  // escape before the 1 is written with three octal digits, \000, because "\01" would be read as a
  // single byte of value 1.
  const std::string utf16le = std::string("\xFF\xFE", 2) + std::string("a\0,\0b\0,\0001\0,\0d\0\n\0", 16);
  const std::string utf16be = std::string("\xFE\xFF", 2) + std::string("\0a\0,\0b\0,\0001\0,\0d\0\n", 16);
  const EncodingCase cases[] = {
      {"ASCII reads the same either way", "a,b,1,d\n", InputEncoding::Auto, true, false, {"a"}, ""},
      {"Shift-JIS stays Shift-JIS", sjis("歌,b,1,d\r\n"), InputEncoding::Auto, true, false, {sjis("歌")}, ""},
      {"UTF-8 without a mark", "歌,b,1,d\n", InputEncoding::Auto, true, true, {sjis("歌")}, ""},
      {"UTF-8 with a mark", "\xEF\xBB\xBF歌,b,1,d\r\n", InputEncoding::Auto, true, true, {sjis("歌")}, ""},
      {"UTF-16 little-endian", utf16le, InputEncoding::Auto, true, true, {"a"}, ""},
      {"UTF-16 big-endian", utf16be, InputEncoding::Auto, true, true, {"a"}, ""},
      {"UTF-16 forced, no mark: little-endian", utf16le.substr(2), InputEncoding::Utf16, true, true, {"a"}, ""},
      {"UTF-16 cut in half", utf16le.substr(0, 7), InputEncoding::Auto, false, false, {},
       "taplan: DATA.TXT: not valid UTF-16 (byte offset 6)\n"},
      {"cp932 forced on UTF-8 bytes", "\xC3\xBD,b,1,d\n", InputEncoding::Cp932, true, false, {"\xC3\xBD"}, ""},
      {"UTF-8 forced on Shift-JIS", "a,b,1,d\n" + sjis("歌,b,1,d\n"), InputEncoding::Utf8, false, true, {"a"},
       "taplan: DATA.TXT:2: not valid UTF-8 (byte offset 8)\n"},
      {"one note per line, naming each changed field; comments are quiet",
       "\"Café\",Motörhead,1,d ; ü\nok,b,2,d\n\"♥\",b,3,d\n", InputEncoding::Auto, true, true, {"Cafe", "ok", "?"},
       "taplan: DATA.TXT:1: 'Café', 'Motörhead' have no Shift-JIS form; read as 'Cafe', 'Motorhead'\n"
       "taplan: DATA.TXT:3: '♥' has no Shift-JIS form; read as '?'\n"},
      // ﹔ and ﹐ transliterate to ';' and ',', which would cut or split the line
      {"a transliteration never makes a comment or a field", "\"歌﹔x﹐y\",b,1,d\n", InputEncoding::Auto, true, true,
       {sjis("歌；x，y")}, "taplan: DATA.TXT:1: '歌﹔x﹐y' has no Shift-JIS form; read as '歌；x，y'\n"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string file = dir.write("DATA.TXT", c.bytes);
    test::Capture out;
    TapePlan plan{};
    bool unicode = false;
    // The file is opened by its full path, while the notes name it "DATA.TXT", the last of the
    // three names passed; this test therefore needs no change of working directory.
    EXPECT_EQ(readDataFile(out.console, {file, file, "DATA.TXT"}, c.encoding, plan, unicode), c.read);
    EXPECT_EQ(unicode, c.unicode);
    std::vector<std::string> titles;
    for (int i = 0; i < plan.trackCount; ++i) titles.emplace_back(plan.tracks[toIndex(i)].title.data());
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(out.notes.text, c.notes);
    EXPECT_EQ(out.text(), "") << "nothing on standard output";
  }
}

// Titles are quoted to keep their blank, and numbered on from `from`, so two blocks can form one
// list: 20 lines and then 25 from 21 give Track 1 to Track 45. The seconds part runs from 10 to 59
// and so stays a two-digit, valid value: track 49 lasts 3:59, track 50 lasts 3:10.
std::string listLines(int count, int from = 1) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += "\"Track " + std::to_string(i) + "\",\"Artist\",3:" +
                                                   std::to_string(10 + i % 50) + ",1996\r\n";
  return text;
}

// Over several tapes the same reader takes up to 999 tracks.
TEST(ReadTrackList, SeveralTapesReadUpTo999AndRefuseAsOneTape) {
  struct Row {
    const char* name;
    std::string text;
    bool read;
    size_t tracks;
    std::string output;  // a part of what the reader printed ("" for nothing)
  };
  // The title is 34 bytes against a limit of 26.
  const std::string tooLongTitle = "\"A title well past twenty-six bytes\",\"Artist\",3:00,\r\n";
  // The one-tape limit of 30 must not show through here: a refusal after 40 good tracks counts 40,
  // and the 1000th track is refused with 999 kept and named in the message.
  const Row rows[] = {
      {"past the one-tape limit, comments and all", listLines(20) + "; disc 2\r\n" + listLines(25, 21), true, 45, ""},
      {"999 tracks", listLines(999), true, 999, ""},
      {"the 1000th track", listLines(1000), false, 999, test::sjis("ﾃﾞｰﾀ行数が多すぎます。 (999)")},
      {"a refusal counts every track read", listLines(40) + tooLongTitle, false, 40,
       test::sjis("タイトル名文字数が異常です。 (40)")},
      {"an invalid line is shown and skipped", listLines(2) + "no commas here\r\n" + listLines(1, 3), true, 3,
       test::sjis("無効な行=[no commas here]")},
  };
  for (const Row& row : rows) {
    const test::TempDir dir;
    const std::string path = dir.write("LIST.TXT", row.text);
    test::Capture capture;
    TrackListRead list;
    const bool read = readTrackList(capture.console, {path, path, path}, InputEncoding::Auto, 999, list);
    const std::vector<TrackEntry>& tracks = list.tracks;
    // The sources list runs parallel to the tracks, one entry for each, and must stay so when the
    // reading is refused part way.
    EXPECT_EQ(list.sources.tracks.size(), tracks.size()) << row.name;
    EXPECT_EQ(read, row.read) << row.name;
    EXPECT_EQ(tracks.size(), row.tracks) << row.name;
    // An empty expectation means that nothing at all may be printed; otherwise the text only has
    // to occur somewhere in the output.
    if (row.output.empty()) EXPECT_EQ(capture.text(), "") << row.name;
    else EXPECT_NE(capture.text().find(row.output), std::string::npos) << row.name << ": " << test::utf8(capture.text());
  }
}

// The line looked at is the 32nd, beyond what one plan holds. Its time 1:02:03 is 3600 + 120 + 3 =
// 3723 s, and its neighbour at index 30 shows that the tracks were not shifted.
TEST(ReadTrackList, KeepsEveryFieldPastTheOneTapeLimit) {
  const test::TempDir dir;
  const std::string path = dir.write("LIST.TXT", listLines(31) + "\"Last\",\"Someone\",1:02:03,2024-01-01\r\n");
  test::Capture capture;
  TrackListRead list;
  ASSERT_TRUE(readTrackList(capture.console, {path, path, path}, InputEncoding::Auto, 999, list));
  const std::vector<TrackEntry>& tracks = list.tracks;
  ASSERT_EQ(tracks.size(), 32u);
  EXPECT_STREQ(tracks[31].title.data(), "Last");
  EXPECT_STREQ(tracks[31].artist.data(), "Someone");
  EXPECT_STREQ(tracks[31].released.data(), "2024-01-01");
  EXPECT_EQ(tracks[31].seconds, 3723);
  EXPECT_STREQ(tracks[30].title.data(), "Track 31");
}

}  // namespace

namespace {

// --albums-whole's groups: the importer's album and disc comments and a
// hand-written ;@album line start one; any other comment does not.
TEST(ReadTrackList, GivesEachTrackItsAlbum) {
  // One group number per track, and the list's album name, which is expected in UTF-8 even when
  // the file is Shift-JIS.
  struct Row {
    const char* name;
    std::string text;
    std::vector<int> albums;
    std::string album = "";  // the one the list names
  };
  const std::string t = "\"T\",\"A\",1:00,\r\n";
  // Groups count the marks met so far, whatever number the comment itself carries: tracks before
  // the first mark are 0, and each mark adds one, so a second disc is a new group. The album name
  // is less strict: discs of one album, or the same name given twice, still yield it, while two
  // different names leave it empty.
  const Row rows[] = {
      {"no marks: all in one", t + t, {0, 0}},
      {"the importer's albums", "; album 1: First\r\n" + t + t + "; album 2: Second, disc 1\r\n" + t, {1, 1, 2}},
      {"discs of one album", "; disc 1\r\n" + t + "; disc 2 - a note\r\n" + t + t, {1, 2, 2}},
      {"a hand-written album before its first track, source lines between", t + ";@album Live\r\n;@file a.flac\r\n" + t,
       {0, 1}, "Live"},
      {"other comments start none", "; album notes\r\n" + t + "; discography\r\n" + t + "; album x: no number\r\n" + t,
       {0, 0, 0}},
      {"the importer's one album, of two discs", "; album 1: First, disc 1\r\n" + t + "; disc 2\r\n" + t, {1, 2},
       "First"},
      {"one album named twice", ";@album Live\r\n" + t + ";@album Live\r\n" + t, {1, 2}, "Live"},
      {"the importer's albums in Japanese",
       sjis("; アルバム 1: First\r\n") + t + t + sjis("; アルバム 2: Second, ディスク 1\r\n") + t +
           sjis("; ディスク 2 - メモ\r\n") + t + sjis("; ディスク番号なし\r\n") + t,
       {1, 1, 2, 3, 4}, ""},
      {"the same in UTF-8", "; アルバム 1: First\n" + t + "; ディスク 2\n" + t, {1, 2}, "First"},
      {"one album of two discs in Japanese", sjis("; アルバム 1: 夏の日, ディスク 1\r\n") + t + sjis("; ディスク 2\r\n") + t,
       {1, 2}, "夏の日"},
      {"other Japanese comments start none",
       sjis("; アルバムのメモ\r\n") + t + sjis("; ディスク ID abc\r\n") + t + sjis("; アルバム x: 数なし\r\n") + t,
       {0, 0, 0}, ""},
  };
  for (const Row& row : rows) {
    const test::TempDir dir;
    const std::string path = dir.write("LIST.TXT", row.text);
    test::Capture capture;
    TrackListRead list;
    ASSERT_TRUE(readTrackList(capture.console, {path, path, path}, InputEncoding::Auto, 999, list)) << row.name;
    EXPECT_EQ(list.sources.albums, row.albums) << row.name;
    EXPECT_EQ(list.sources.album, row.album) << row.name;
  }
}

// The name an album's line gives, as the card's title takes it.
TEST(AlbumName, IsTheLinesNameWithoutTheImportersDisc) {
  // Only a closing part that really is a disc tag is cut off: ", disc 1" and ", no disc tag" go,
  // ", discotheque" stays as part of the name. A line that starts a disc but names no album gives
  // an empty name, like an ordinary comment, and a Shift-JIS name comes back as UTF-8.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {";@album Midnight Motorway", "Midnight Motorway"},
      {";@album   Live  ", "Live"},
      {";@album", ""},
      {"; album 1: First", "First"},
      {"; album 2: Second, disc 1", "Second"},
      {"; album 2: Second, no disc tag", "Second"},
      {"; album 3: Tokyo, discotheque", "Tokyo, discotheque"},
      {"; album 1: Artist - Album", "Artist - Album"},
      {"; album 1: " + test::sjis("夏のアルバム"), "夏のアルバム"},
      {"; disc 2", ""},
      {"; album notes", ""},
      {"; album x: no number", ""},
  };
  for (const auto& [line, name] : rows) EXPECT_EQ(albumNameOf(line), name) << line;
}

}  // namespace
