// Exported track lists, each from a fixture written here with awkward names:
// a streaming playlist's CSV, a desktop player's library XML, a DJ program's
// collection XML, a beets database made with sqlite3; and the planner
// reading what was written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "import/import_run.h"
#include "support/test_support.h"
#include "support/import_outcome.h"

namespace {

// The data file's lines after its header: source lines and tracks.
std::vector<std::string> bodyLines(const std::string& data) {
  // Carriage returns are not stripped here, so a data file with CRLF line ends would fail the
  // comparisons.
  std::vector<std::string> lines;
  std::istringstream in(data);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 can match at the start of the line alone, which makes it a test for
    // the prefix. Lines starting with ";@" carry the source's own file, title or artist and are
    // kept; other comments go.
    if (!line.empty() && (line[0] != ';' || line.rfind(";@", 0) == 0)) lines.push_back(line);
  }
  return lines;
}

// An empty part is found in any text, so a case whose expected message is "" puts no condition on
// standard error.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Milliseconds on both sides of a half second, in the order they are listed.
constexpr const char* kCsv =
    "\xEF\xBB\xBF\"Track URI\",\"Track Name\",\"Album Name\",\"Artist Name(s)\",\"Album Release Date\","
    "\"Track Duration (ms)\"\r\n"
    "\"spotify:track:1\",\"夏の歌, \"\"一\"\"\",\"Alb\",\"歌手,Guest\",\"2001-02-03\",\"245499\"\r\n"
    "\"spotify:track:2\",\"Line\nBreak\",\"Alb\",\"B\",\"2001\",\"245500\"\r\n"
    "\"spotify:track:3\",\"\",\"Alb\",\"B\",\"2001\",\"1000\"\r\n"
    "\"spotify:track:4\",\"No length\",\"Alb\",\"B\",\"2001\",\"\"\r\n";

// Unlike the first CSV this has no byte order mark, bare line feeds, unquoted fields and a shorter
// name for the length column, so columns have to be found by their headings. 59500 ms rounds to
// 1:00, and 1 ms is too short to keep.
constexpr const char* kCsvOtherOrder =
    "Duration (ms),Artist Name(s),Track Name\n"
    "59500,\"ザ・バンド\",\"曲 \"\"A\"\", B\"\n"
    "1,x,too short\n";

// Lengths are in milliseconds: 245499 gives 4:05, and the 500 of track 102 rounds up to 0:01.
// Track 103 has no Total Time and must be left out. The second playlist lists the tracks in
// reverse, which tells playlist order from library order, and its name has quotes in it. The
// Location is percent-encoded: %20 is a space and %2C a comma.
constexpr const char* kPlayerLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Major Version</key><integer>1</integer>
	<key>Tracks</key>
	<dict>
		<key>101</key>
		<dict>
			<key>Track ID</key><integer>101</integer>
			<key>Name</key><string>夏の歌 &amp; &lt;One&gt;</string>
			<key>Artist</key><string>歌手</string>
			<key>Total Time</key><integer>245499</integer>
			<key>Year</key><integer>1999</integer>
			<key>Location</key><string>file://localhost/Users/me/Music/%E5%A4%8F%20a%2Cb.m4a</string>
		</dict>
		<key>102</key>
		<dict>
			<key>Track ID</key><integer>102</integer>
			<key>Name</key><string>Two</string>
			<key>Total Time</key><integer>500</integer>
		</dict>
		<key>103</key>
		<dict>
			<key>Track ID</key><integer>103</integer>
			<key>Name</key><string>A stream</string>
		</dict>
	</dict>
	<key>Playlists</key>
	<array>
		<dict><key>Name</key><string>Library</string><key>Playlist Items</key><array>
			<dict><key>Track ID</key><integer>101</integer></dict><dict><key>Track ID</key><integer>102</integer></dict>
		</array></dict>
		<dict><key>Name</key><string>ドライブ "夜"</string><key>Playlist Items</key><array>
			<dict><key>Track ID</key><integer>102</integer></dict><dict><key>Track ID</key><integer>101</integer></dict>
		</array></dict>
	</array>
</dict>
</plist>
)";

// Here TotalTime is in seconds and may have a fraction: 301 gives 5:01 and 59.5 rounds to 1:00.
// The playlist lies inside a folder node and refers to its tracks by Key, in the opposite order to
// the collection.
constexpr const char* kDjCollection = R"(<?xml version="1.0" encoding="UTF-8"?>
<DJ_PLAYLISTS Version="1.0.0">
  <PRODUCT Name="x" Version="6" Company="y"/>
  <COLLECTION Entries="2">
    <TRACK TrackID="7" Name="夜の&quot;曲&quot;, 2" Artist="DJ 太郎" TotalTime="301" Year="2020"
           Location="file://localhost/home/me/m/%E5%A4%9C.flac"/>
    <TRACK TrackID="8" Name="B" Artist="C" TotalTime="59.5" Location="file://localhost/home/me/m/b.mp3"/>
  </COLLECTION>
  <PLAYLISTS>
    <NODE Type="0" Name="ROOT" Count="1">
      <NODE Type="0" Name="Folder">
        <NODE Name="Set 1" Type="1" KeyType="0" Entries="2"><TRACK Key="8"/><TRACK Key="7"/></NODE>
      </NODE>
    </NODE>
  </PLAYLISTS>
</DJ_PLAYLISTS>
)";

TEST(ExportedLists, EachFormatByItsContent) {
  const test::TempDir dir;
  // Names that say nothing of the format.
  const std::string csv = dir.write("export.txt", kCsv);
  const std::string reordered = dir.write("other", kCsvOtherOrder);
  const std::string library = dir.write("Library.xml", kPlayerLibrary);
  const std::string dj = dir.write("collection.dat", kDjCollection);
  // 300 bytes end inside the collection, long before the closing tags, so the start still looks
  // like a DJ collection while the XML is not well-formed.
  const std::string broken = dir.write("broken.xml", std::string(kDjCollection).substr(0, 300));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::vector<std::string> lines;
    std::vector<std::string> says;
  };
  // A ;@title or ;@artist line gives the source's text where the track line had to change it, as
  // with commas and quotes made full-width or a line break made a space. The break itself is kept
  // as %0A. 245499 and 245500 ms fall on either side of the half second: 4:05 and 4:06.
  const Case cases[] = {
      {"a playlist CSV: quotes, commas and a line break in names",
       {csv},
       3,
       {";@title 夏の歌, \"一\"", ";@artist 歌手,Guest", "\"夏の歌， ＂一＂\",\"歌手，Guest\",4:05,2001-02-03",
        ";@title Line%0ABreak", "\"Line Break\",\"B\",4:06,2001"},
       // The line break inside row 3 counts: the rows after it start a line later.
       {"export.txt:5: a row without a track name", "export.txt:6: a row without its length in milliseconds"}},
      {"a playlist CSV, its columns in another order",
       {reordered},
       3,
       {";@title 曲 \"A\", B", "\"曲 ＂A＂， B\",\"ザ・バンド\",1:00,"},
       {"other:3: left out: shorter than half a second"}},
  };
  // Kept apart from the CSV cases because these need the XML support that TAPLAN_EXPORTS stands
  // for. The whole library ends with 3 because of track 103, while the playlist without that track
  // ends with 0. A playlist name that is not there gives 4 and no tracks at all.
  const Case libraries[] = {
      {"the whole library, its playlists named",
       {library},
       3,
       {";@file /Users/me/Music/夏 a,b.m4a", "\"夏の歌 & <One>\",\"歌手\",4:05,1999", "\"Two\",\"\",0:01,"},
       {"the whole library read; --playlist=NAME reads one of 'Library', 'ドライブ \"夜\"'",
        "Library.xml: track 103: no Total Time: left out"}},
      {"one playlist of the library",
       {"--playlist=ドライブ \"夜\"", library},
       0,
       {"\"Two\",\"\",0:01,", ";@file /Users/me/Music/夏 a,b.m4a", "\"夏の歌 & <One>\",\"歌手\",4:05,1999"},
       {}},
      {"a playlist the library lacks",
       {"--playlist=Drive", library},
       4,
       {},
       {"no playlist 'Drive'; there are 'Library', 'ドライブ \"夜\"'"}},
      {"a DJ collection's playlist in a folder",
       {"--playlist=Set 1", dj},
       0,
       {";@file /home/me/m/b.mp3", "\"B\",\"C\",1:00,", ";@file /home/me/m/夜.flac", ";@title 夜の\"曲\", 2",
        "\"夜の＂曲＂， 2\",\"DJ 太郎\",5:01,2020"},
       {}},
      {"a DJ collection whole",
       {dj},
       0,
       {";@file /home/me/m/夜.flac", ";@title 夜の\"曲\", 2", "\"夜の＂曲＂， 2\",\"DJ 太郎\",5:01,2020",
        ";@file /home/me/m/b.mp3", "\"B\",\"C\",1:00,"},
       {"reads one of 'Set 1'"}},
      {"XML cut short", {broken}, 4, {}, {"broken.xml: cannot read its XML: "}},
  };
  // Pointers into the two arrays above, which outlive the loop. This way one loop serves both sets
  // without copying the cases.
  std::vector<const Case*> all;
  for (const Case& c : cases) all.push_back(&c);
  if (TAPLAN_EXPORTS) {
    for (const Case& c : libraries) all.push_back(&c);
  }
  for (const Case* c : all) {
    SCOPED_TRACE(c->name);
    const Outcome r = importRun(c->args);
    EXPECT_EQ(r.code, c->code) << r.err;
    EXPECT_EQ(bodyLines(r.out), c->lines);
    for (const std::string& says : c->says) EXPECT_TRUE(contains(r.err, says)) << says << "\n" << r.err;
  }
}

TEST(ExportedLists, BeetsDatabaseByQuery) {
  if (!TAPLAN_EXPORTS) GTEST_SKIP() << "built without libxml2 and SQLite";
  const test::TempDir dir;
  const std::string db = dir.path() + "/made.db";
  // Paths are stored as BLOBs, so they have to be read as bytes. 245.4999 s and 245.5 s round to
  // 4:05 and 4:06. A month and day of 0 mean that the year alone is known, so item 2 is dated 2001
  // and item 1 2001-02-03. The doubled quote in b''s is SQL for a single one.
  const std::string sql =
      "CREATE TABLE items (id INTEGER PRIMARY KEY, path BLOB, album_id INTEGER, title TEXT, artist TEXT, album TEXT,"
      " albumartist TEXT, genre TEXT, year INTEGER, month INTEGER, day INTEGER, track INTEGER, disc INTEGER,"
      " length REAL);\n"
      "INSERT INTO items VALUES (1, CAST('/music/夏/01 a.flac' AS BLOB), 1, '一, \"first\"', '歌手', '夏 Album',"
      " '歌手', 'pop', 2001, 2, 3, 1, 1, 245.4999);\n"
      "INSERT INTO items VALUES (2, CAST('/music/夏/02 b''s.flac' AS BLOB), 1, 'Two', '歌手', '夏 Album', '歌手',"
      " 'pop', 2001, 0, 0, 2, 1, 245.5);\n"
      "INSERT INTO items VALUES (3, CAST('/music/x/01.flac' AS BLOB), 2, '100% _x', 'The Band', 'Live', 'The Band',"
      " 'rock', 1990, 0, 0, 1, 1, 60);\n";
  // Needs the sqlite3 command-line program. The statements go in through a file, so their quotes
  // never meet the shell's.
  ASSERT_TRUE(test::shell("sqlite3 '" + db + "' < '" + dir.write("make.sql", sql) + "'"));
  struct Case {
    const char* query;
    int code;
    std::vector<std::string> lines;
    const char* says;
  };
  const std::vector<std::string> summer = {";@file /music/夏/01 a.flac", ";@title 一, \"first\"",
                                           "\"一， ＂first＂\",\"歌手\",4:05,2001-02-03",
                                           ";@file /music/夏/02 b's.flac", "\"Two\",\"歌手\",4:06,2001"};
  // Terms separated by a space must all match, a value may be part of the field, and quotes hold a
  // value with a space together. Case does not matter in "the band" but does in the field name
  // ALBUM. % and _ stand for themselves: as LIKE wildcards, 1_0 would find "100% _x". A quote in
  // the query is likewise just text to look for, so the OR after it must not select anything.
  const Case cases[] = {
      {"artist:歌手 album:夏", 0, summer, ""},
      {"ALBUM:夏", 4, {}, "no items match --beets='ALBUM:夏'"},
      {"album:\"夏 Album\"", 0, summer, ""},
      {"artist:\"the band\"", 0, {";@file /music/x/01.flac", "\"100% _x\",\"The Band\",1:00,1990"}, ""},
      {"100%", 0, {";@file /music/x/01.flac", "\"100% _x\",\"The Band\",1:00,1990"}, ""},
      {"1_0", 4, {}, "no items match --beets='1_0'"},
      {"x' OR 1=1 --", 4, {}, "no items match"},
      {"foo:1", 4, {}, "--beets knows the fields artist, album, albumartist, title, genre and year, not 'foo'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Outcome r = importRun({"--beets=" + std::string(c.query), db});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(bodyLines(r.out), c.lines);
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
  }
  // Without an input, beets' own library ($BEETSDIR's here).
  setenv("BEETSDIR", dir.path().c_str(), 1);
  const Outcome own = importRun({"--beets=artist:band"});
  // Unset straight after the run, before any check, because the environment belongs to the whole
  // process and later tests would see it.
  unsetenv("BEETSDIR");
  EXPECT_EQ(own.code, 4) << "no library.db in it yet: " << own.err;
  EXPECT_TRUE(contains(own.err, dir.path() + "/library.db: No such file or directory")) << own.err;
  // The same database under the name looked for by default. The failed run above had to come
  // first, while the folder had no library.db.
  ASSERT_TRUE(test::shell("cp '" + db + "' '" + dir.path() + "/library.db'"));
  // The queries that found something must give the same lines when the library is found through
  // BEETSDIR instead of being named.
  for (const Case& c : cases) {
    if (c.code != 0) continue;
    SCOPED_TRACE(c.query);
    setenv("BEETSDIR", dir.path().c_str(), 1);
    const Outcome r = importRun({"--beets=" + std::string(c.query)});
    unsetenv("BEETSDIR");
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(bodyLines(r.out), c.lines);
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
  }
}

// What an export gives, source lines and all, the planner reads without a note.
TEST(ExportedLists, PlannerReadsWhatWasWritten) {
  const test::TempDir dir;
  dir.write("export.csv", kCsv);
  // A semicolon and not && stands between the two programs: this CSV has rows that are left out,
  // so the import ends with 3 although it writes the list, and && would then skip the planner. The
  // assertion sees the planner's status, the last one in the command.
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && '" + TAPLAN_IMPORT_EXE +
                          "' export.csv -o LIST.TXT 2> import.err; '" + TAPLAN_EXE +
                          "' 0 10:00 LIST.TXT -N > plan.out 2> plan.err"));
  std::ifstream in(dir.path() + "/plan.err");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "")
      << "the planner had something to say about the import";
}

}  // namespace
