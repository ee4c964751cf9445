// The disc and pasted-list inputs through the whole import: disc images made
// here (a BIN of silence of chosen frame counts with a cue sheet or a TOC
// file and their CD-Text), pasted lists on standard input, and the planner
// reading what was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "import/audio_fixtures.h"
#include "import/disc_images.h"
#include "import/disc_tracks.h"
#include "import/import_run.h"
#include "support/test_support.h"
#include "support/import_outcome.h"

namespace {

// The data file's lines that are not comments, and with `withComments` its
// comment lines after the header (which ends with the total), in order.
std::vector<std::string> trackLines(const std::string& data, bool withComments = false) {
  // Blank lines are dropped in both modes. The lines kept stay in output order, so a caller can
  // compare the result with a plain list and catch a wrong order as well as a wrong text.
  std::vector<std::string> lines;
  std::istringstream in(data);
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    // getline splits at the line feed alone. A carriage return left at the end would make the line
    // differ from an expected text that looks the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool comment = !line.empty() && line[0] == ';';
    if (!line.empty() && (!comment || (withComments && !header))) lines.push_back(line);
    // This comes after the line has been kept or dropped, so the total line still counts as
    // header. With withComments, comments are kept from the next line on. If no total line
    // appears, no comment is returned.
    if (line.find(", total ") != std::string::npos) header = false;
  }
  return lines;
}

// Frames: 4687 (62.49 s) and 4538 (60.51 s) round to 62 and 61 s, 38 (0.51 s)
// to 1 s. Track 2's pregap (INDEX 00) sounds with track 1.
constexpr int64_t kDiscFrames = 4687 + 4538 + 38;

// A temporary folder with the disc images of one test. A sheet and its BIN must lie side by side
// there, since the sheets name their BIN without a folder.
struct Images {
  test::TempDir dir;
  std::string path(const std::string& name) const { return dir.path() + "/" + name; }
  // The BIN takes its name from the sheet: "utf8.cue" gets "utf8.bin". The sheet's FILE line has
  // to say the same name, as nothing here checks it. Returns what dir.write gives, which the tests
  // use as the sheet's path.
  std::string withBin(const std::string& name, const std::string& sheet, int64_t frames = kDiscFrames) const {
    test::writeSilence(path(std::filesystem::path(name).stem().string() + ".bin"), frames);
    return dir.write(name, sheet);
  }
};

// There is no FILE line, so a caller puts its own in front. The times are minutes:seconds:frames
// at 75 frames a second: 01:02:37 is 62 * 75 + 37 = 4687, where track 2 begins, and 02:03:00 is
// 123 * 75 = 9225 = 4687 + 4538, where track 3 does. The 38 frames after that come from the BIN's
// length, so changing an index here means changing kDiscFrames too.
constexpr const char* kThreeTracks =
    "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    INDEX 00 01:00:37\n    INDEX 01 01:02:37\n"
    "  TRACK 03 AUDIO\n    INDEX 01 02:03:00\n";

// The table of contents to tracks, without libcdio: rounding to the nearest
// second, the fallbacks for missing CD-Text, and what is left out.
TEST(DiscTracks, EachAudioTrackTimedAndNamed) {
  Disc disc;
  // Half a second is 37.5 frames, so tracks 4 and 5 stand on either side of it: 37 frames is too
  // short to keep, 38 rounds up to 1 s. Track 3 is data, and track 6 is one second longer than the
  // longest length allowed.
  disc.tracks = {{1, true, 4687, "", ""}, {2, true, 4538, "", ""}, {3, false, 9000, "", ""},
                 {4, true, 37, "", ""},   {5, true, 38, "", ""},   {6, true, (longestTrackSeconds + 1) * 75, "", ""}};
  // Key 0 holds the disc's own texts. Track 1 has no artist and takes "Band", track 2 has no title
  // and becomes "Track 02", and track 5 has no entry at all, so both fallbacks apply to it.
  disc.text = {{0, {"Album", "Band"}}, {1, {"One", ""}}, {2, {"", "Guest"}}};
  // The tracks are expected to carry the leading date alone, without the words after it.
  disc.date = "2001-02-03 (reissue)";
  std::ostringstream messages;
  ImportLog log(messages);
  const std::vector<ImportedTrack> tracks = discTracks(disc, "d.cue", log);
  struct Row {
    const char* title;
    const char* artist;
    int seconds;
  };
  const Row rows[] = {{"One", "Band", 62}, {"Track 02", "Guest", 61}, {"Track 05", "Band", 1}};
  // An assertion rather than an expectation, because the loop below indexes tracks by the rows and
  // would read past the end if fewer came back.
  ASSERT_EQ(tracks.size(), std::size(rows)) << messages.str();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].title);
    EXPECT_EQ(tracks[i].title, rows[i].title);
    EXPECT_EQ(tracks[i].artist, rows[i].artist);
    EXPECT_EQ(tracks[i].seconds, rows[i].seconds);
  }
  EXPECT_EQ(tracks[0].source, "d.cue: track 01");
  EXPECT_EQ(tracks[2].date, "2001-02-03");
  // Three tracks are left out but two faults are counted. A data track is named in the log without
  // being a fault, which is why the images with a data track further down still end with exit code
  // 0.
  EXPECT_EQ(log.faultCount(), 2);
  // The text for track 6 stops before its reason, so this check does not depend on how the limit
  // is worded.
  for (const char* says : {"d.cue: track 03: a data track: left out\n",
                           "d.cue: track 04: left out: shorter than half a second\n", "d.cue: track 06: left out: "}) {
    EXPECT_NE(messages.str().find(says), std::string::npos) << says << "\n" << messages.str();
  }
}

TEST(DiscImport, ImagesReadAsTheDiscWould) {
  // An ordinary condition and not an #if, so the test is compiled with or without libcdio and
  // shows up as skipped where it cannot run.
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const Images images;
  // Each track leaves out something different: track 1 has a title and a performer of its own,
  // track 2 takes the disc's performer, and track 3 also has to make do with its number for a
  // title. The comma in "First, One" must come out full-width, with a message saying so.
  const std::string utf8 = images.withBin(
      "utf8.cue",
      "REM made by the test\nREM DATE 1998\nTITLE \"Disc Title\"\nPERFORMER \"Disc Band\"\nFILE \"utf8.bin\" BINARY\n"
      "  TRACK 01 AUDIO\n    TITLE \"First, One\"\n    PERFORMER \"Guest\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"夏 Second\"\n    INDEX 00 01:00:37\n    INDEX 01 01:02:37\n"
      "  TRACK 03 AUDIO\n    INDEX 01 02:03:00\n");
  // In Shift-JIS the second byte of both ソ and 表 is 0x5C, the ASCII backslash. Both titles end
  // with such a character, so the byte stands right before the closing quote, where a reader that
  // works on bytes would take the pair for an escaped quote and run past the title.
  const std::string sjis = images.withBin(
      "sjis.cue", test::sjis("PERFORMER \"歌手\"\nFILE \"sjis.bin\" BINARY\n"
                             "  TRACK 01 AUDIO\n    TITLE \"夏の歌ソ\"\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    TITLE \"表\"\n    INDEX 00 01:00:37\n    INDEX 01 01:02:37\n"
                             "  TRACK 03 AUDIO\n    TITLE \"三\"\n    INDEX 01 02:03:00\n"));
  // Entry 0 is the disc, so four entries make three tracks. With two NULs after each text the
  // titles take 10 + 10 + 8 + 2 = 30 bytes, which is 3 packs, and the second pack starts at byte
  // 12, two bytes into track 1's title. The performers take 16 bytes, 2 packs; with the 3 size
  // packs the file is 8 * 18 = 144 bytes. The ① needs Microsoft's extension of Shift-JIS. Empty
  // entries must fall back to "Track 03" and to the disc's performer.
  images.dir.write("msjis.cdt",
                   test::cdTextPacks({test::sjis("アルバム"), test::sjis("夏の歌①"), test::sjis("表～二"), ""},
                                     {test::sjis("歌手"), "", test::sjis("別人"), ""}, 0x80));
  // The sheet itself has no TITLE or PERFORMER, so any name in the result has come from the packs.
  const std::string msJis =
      images.withBin("msjis.cue", std::string("CDTEXTFILE \"msjis.cdt\"\nFILE \"msjis.bin\" BINARY\n") + kThreeTracks);
  const std::string bare = images.withBin("bare.cue", std::string("FILE \"bare.bin\" BINARY\n") + kThreeTracks);
  // cdrdao's own form, its data track last, its BIN named relative to it.
  test::writeSilence(images.path("toc.bin"), 4500 + 4537 + 750);
  // FILE takes a start and a length. 01:00:00 is 4500 frames and 01:00:37 is 4537, so the data
  // track starts at 9037 = 02:00:37 and the three fill the BIN exactly. 4537 frames are 60.49 s,
  // which is why track 2 is expected as 1:00.
  const std::string toc = images.dir.write(
      "disc.toc",
      "CD_ROM\nCD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n  }\n  LANGUAGE 0 {\n    TITLE \"Toc Disc\"\n    PERFORMER "
      "\"Toc Band\"\n  }\n}\n"
      "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"T One 夏\"\n  }\n}\nFILE \"toc.bin\" 0 01:00:00\n"
      "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"T Two\"\n    PERFORMER \"Guest\"\n  }\n}\n"
      "FILE \"toc.bin\" 01:00:00 01:00:37\n"
      "TRACK MODE1\nFILE \"toc.bin\" 02:00:37 00:10:00\n");
  // The CD+G track sits between two audio tracks. Leaving it out must not renumber the next one,
  // which stays "Track 03", nor change the 62 s of track 1, which still ends where track 2 begins.
  const std::string cdg = images.withBin(
      "cdg.cue", "FILE \"cdg.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 CDG\n    INDEX 01 01:02:37\n  TRACK 03 AUDIO\n    INDEX 01 02:03:00\n");
  // The same written as some tools do, each CD_TEXT block on one line.
  const std::string oneLine = images.dir.write(
      "oneline.toc",
      "CD_DA\nCD_TEXT { LANGUAGE_MAP { 0 : EN } LANGUAGE 0 { TITLE \"One Line\" PERFORMER \"Line Band\" } }\n"
      "TRACK AUDIO\nCD_TEXT { LANGUAGE 0 { TITLE \"T { One }\" } } FILE \"toc.bin\" 0 01:00:00\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    const char* says;  // on standard error; "" for nothing at all
  };
  // An expected line is title, artist, length and date. Without a date it ends in a comma, and
  // without an artist the quotes stay empty. The date comes from the sheet's REM DATE in the first
  // case and from --date in the second.
  const Case cases[] = {
      {"a cue sheet with CD-Text in UTF-8",
       {"--cd=" + utf8},
       {"\"First， One\",\"Guest\",1:02,1998", "\"夏 Second\",\"Disc Band\",1:01,1998",
        "\"Track 03\",\"Disc Band\",0:01,1998"},
       "title 'First, One' written as 'First， One'"},
      {"Shift-JIS sheet texts, a date given",
       {"--cd=" + sjis, "--date=1999"},
       {"\"夏の歌ソ\",\"歌手\",1:02,1999", "\"表\",\"歌手\",1:01,1999", "\"三\",\"歌手\",0:01,1999"},
       ""},
      {"MS-JIS CD-Text packs, as a drive reads them",
       {"--cd=" + msJis},
       {"\"夏の歌①\",\"歌手\",1:02,", "\"表～二\",\"別人\",1:01,", "\"Track 03\",\"歌手\",0:01,"},
       ""},
      {"no CD-Text",
       {"--cd=" + bare},
       {"\"Track 01\",\"\",1:02,", "\"Track 02\",\"\",1:01,", "\"Track 03\",\"\",0:01,"},
       ""},
      {"no CD-Text, an artist given",
       {"--artist=Someone", "--cd=" + bare},
       {"\"Track 01\",\"Someone\",1:02,", "\"Track 02\",\"Someone\",1:01,", "\"Track 03\",\"Someone\",0:01,"},
       ""},
      {"a cdrdao TOC with a data track",
       {"--cd=" + toc},
       {"\"T One 夏\",\"Toc Band\",1:00,", "\"T Two\",\"Guest\",1:00,"},
       "disc.toc: track 03: a data track: left out"},
      {"a cue sheet with a CD+G track",
       {"--cd=" + cdg},
       {"\"Track 01\",\"\",1:02,", "\"Track 03\",\"\",0:01,"},
       "cdg.cue: track 02: a data track: left out"},
      {"a TOC with its CD-Text blocks on one line", {"--cd=" + oneLine}, {"\"T { One }\",\"Line Band\",1:00,"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = importRun(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(trackLines(r.out), c.lines);
    // The empty text needs a branch of its own: find("") succeeds in any string, so the check
    // below would pass whatever was printed.
    if (*c.says == '\0') {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
  }
}

// A TOC named relative to the working folder, which its own FILE names are
// not: cdrdao writes them relative to the TOC.
TEST(DiscImport, TocByARelativeNameFindsItsFiles) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const Images images;
  std::filesystem::create_directory(images.path("rip"));
  // 750 frames are the 10 s of track 1 and 4500 the 60 s of track 2, which starts at 00:10:00 in
  // the same BIN.
  test::writeSilence(images.path("rip/data.bin"), 750 + 4500);
  images.dir.write("rip/disc.toc",
                   "CD_DA\nCD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n  }\n  LANGUAGE 0 {\n    TITLE \"Rel\"\n    "
                   "PERFORMER \"Band\"\n  }\n}\n"
                   "TRACK AUDIO\nFILE \"data.bin\" 0 00:10:00\nTRACK AUDIO\nFILE \"data.bin\" 00:10:00 01:00:00\n");
  // The object has a name so that it lives to the end of the test. A temporary would be gone
  // before the import ran, and rip/disc.toc would then be looked up from another folder.
  const test::WorkingDirectory here(images.dir.path());
  const Outcome r = importRun({"--cd=rip/disc.toc"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(trackLines(r.out),
            (std::vector<std::string>{"\"Track 01\",\"Band\",0:10,", "\"Track 02\",\"Band\",1:00,"}));
  // Checked while `here` is still in force, so the folder compared is the one the import was
  // started in. An import that moved to rip to find data.bin and stayed there would fail here.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(images.dir.path()))
      << "the working folder is given back";
  // The header names the disc as it was given on the command line, not by a full path.
  EXPECT_NE(r.out.find("; rip/disc.toc: 2 tracks"), std::string::npos) << r.out;
}

// A track outside its image's files is named and left out, the tracks the
// files do hold are kept (exit 3); the one the end of a BIN cuts ends there.
TEST(DiscImport, TracksOutsideTheirImageAreNamed) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const Images images;
  // 4687 frames: track 1 whole (62 s), 100 frames of track 2, nothing of track 3.
  const std::string shortBin =
      images.withBin("short.cue", std::string("FILE \"short.bin\" BINARY\n") + kThreeTracks, 4687 + 100);
  test::writeSilence(images.path("toc.bin"), 4687);  // 01:02:37
  // 09:00:00 is frame 40500, far behind the 4687 there are. Track 1 fits and has to survive the
  // fault of track 2.
  const std::string startsPast = images.dir.write(
      "starts.toc",
      "CD_DA\nTRACK AUDIO\nFILE \"toc.bin\" 0 01:00:00\nTRACK AUDIO\nFILE \"toc.bin\" 09:00:00 01:00:00\n");
  // Without a length a track runs to the end of its file, so track 1 gets all 4687 frames, 62 s.
  // Track 2 has no length to add up, so its start alone must give it away.
  const std::string openEnded =
      images.dir.write("open.toc", "CD_DA\nTRACK AUDIO\nFILE \"toc.bin\" 0\nTRACK AUDIO\nFILE \"toc.bin\" 09:00:00\n");
  // Track 3 starts inside the BIN, at 40 s, but 40 + 30 = 70 s is 5250 frames and passes the end.
  // Track 1 says AUDIOFILE, which has to be read just as FILE is.
  const std::string runsPast = images.dir.write(
      "runs.toc",
      "CD_DA\nTRACK AUDIO\nAUDIOFILE \"toc.bin\" 0 00:30:00\nTRACK AUDIO\nFILE \"toc.bin\" 00:30:00 00:10:00\n"
      "TRACK AUDIO\nFILE \"toc.bin\" 00:40:00 00:30:00\n");
  // 01:10:00 is 5250 frames against 4687. With its one track left out the image has nothing to
  // give, so the expected code is noDisc and not inputFault.
  const std::string onlyTrack = images.dir.write("only.toc", "CD_DA\nTRACK AUDIO\nFILE \"toc.bin\" 0 01:10:00\n");
  // A length in samples: 1000 minutes.
  const std::string lastPast = images.dir.write(
      "last.toc",
      "CD_DA\nTRACK AUDIO\nFILE \"toc.bin\" 0 00:30:00\nTRACK AUDIO\nFILE \"toc.bin\" 00:30:00 2646000000\n");
  struct Case {
    const char* name;
    std::string image;
    int code;
    std::vector<std::string> lines;
    std::vector<std::string> says;
  };
  // The short BIN has 4787 frames: 63 * 75 = 4725 and 62 more, hence 01:03:62 in the messages.
  // Track 2 keeps 100 frames, 1.33 s, written as 0:01. In last.toc 2646000000 samples at 44100 a
  // second are 60000 s, and the 30 s start makes 1000:30:00; the count does not fit a signed
  // 32-bit integer.
  const Case cases[] = {
      {"a BIN shorter than its cue sheet",
       shortBin,
       exit_code::import::inputFault,
       {"\"Track 01\",\"\",1:02,", "\"Track 02\",\"\",0:01,"},
       {"short.cue: track 02: ends with the BIN 'short.bin' at 01:03:62: the next track's INDEX 01 lies past it",
        "short.cue: track 03: left out: its INDEX 01 at 02:03:00 lies past the end of the BIN 'short.bin' (01:03:62)"}},
      {"a TOC track that starts past its BIN",
       startsPast,
       exit_code::import::inputFault,
       {"\"Track 01\",\"\",1:00,"},
       {"starts.toc: track 02: left out: its FILE starts at 09:00:00, past the end of 'toc.bin' (01:02:37)"}},
      {"a TOC track without a length that starts past its BIN",
       openEnded,
       exit_code::import::inputFault,
       {"\"Track 01\",\"\",1:02,"},
       {"open.toc: track 02: left out: its FILE starts at 09:00:00"}},
      {"a TOC track that runs past its BIN",
       runsPast,
       exit_code::import::inputFault,
       {"\"Track 01\",\"\",0:30,", "\"Track 02\",\"\",0:10,"},
       {"runs.toc: track 03: left out: its FILE runs to 01:10:00, past the end of 'toc.bin' (01:02:37)"}},
      {"a TOC libcdio refuses for it: its last track runs past its BIN",
       lastPast,
       exit_code::import::inputFault,
       {"\"Track 01\",\"\",0:30,"},
       {"last.toc: track 02: left out: its FILE runs to 1000:30:00, past the end of 'toc.bin' (01:02:37)"}},
      {"the same, its only track",
       onlyTrack,
       exit_code::import::noDisc,
       {},
       {"only.toc: track 01: left out: its FILE runs to 01:10:00, past the end of 'toc.bin' (01:02:37)",
        "nothing written"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = importRun({"--cd=" + c.image});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(trackLines(r.out), c.lines);
    // Each text is looked for on its own, so neither the order of the messages nor any further
    // ones matter.
    for (const std::string& says : c.says) EXPECT_NE(r.err.find(says), std::string::npos) << says << "\n" << r.err;
  }
}

TEST(DiscImport, NoDiscIsItsOwnExitAndWritesNothing) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const Images images;
  // Written with dir.write and not withBin, since the missing BIN is the point of this case.
  const std::string noBin = images.dir.write("nobin.cue", std::string("FILE \"nobin.bin\" BINARY\n") + kThreeTracks);
  // This one does have its BIN, so the sheet's text is the one thing wrong with it.
  const std::string garbage = images.withBin("garbage.cue", "this is no cue sheet\n");
  const std::string dataOnly =
      images.withBin("data.cue", "FILE \"data.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
  const std::string text = images.dir.write("notes.txt", "not a disc\n");
  // A list that can be read goes along with each bad disc. It shows that the disc's failure stops
  // the whole run, and that the good tracks are not written without it.
  const std::string list = images.dir.write("list.txt", "One 1:00\n");
  const std::string out = images.path("LIST.TXT");
  const std::string fifo = images.path("fifo");
  // Opening a FIFO to read waits until something opens it to write, and nothing here does. An
  // import that opened it before looking at what kind of file it is would hang the test.
  ASSERT_TRUE(test::shell("mkfifo '" + fifo + "'"));
  struct Case {
    const char* name;
    std::string source;
    std::string says;
  };
  const Case cases[] = {
      {"no such device", images.path("sr9"), images.path("sr9") + ": no such drive or disc image"},
      {"a sheet without its BIN", noBin, noBin + ": its BIN image 'nobin.bin' is not beside it"},
      {"a sheet libcdio cannot read", garbage, garbage + ": cannot open: "},
      {"a disc of data alone", dataOnly, dataOnly + ": no audio tracks on this disc"},
      {"a file that is no image", text, text + ": not a disc image libcdio reads"},
      {"a FIFO", fifo, fifo + ": is a FIFO, not a drive or a disc image"},
      {"a folder", images.dir.path(), images.dir.path() + ": is a folder, not a drive or a disc image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = importRun({"--text=" + list, "--cd=" + c.source, "-o", out});
    EXPECT_EQ(r.code, exit_code::import::noDisc) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("taplan-import: " + c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("taplan-import: nothing written\n"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// libcue and libcdio leak what they built of an input they refuse: the real
// program refuses a sheet and images and, in the sanitizer build, exits as
// it says, the leak checker quiet (their leaks are suppressed, ours are not).
TEST(DiscImport, RefusedSheetAndImagesLeaveTheLeakCheckerQuiet) {
  const Images images;
  images.dir.write("bad.cue", "FILE \"a.wav\" WAVE\n  TRACK x AUDIO\n    INDEX 01 00:00:00\n  TRACK\n");
  // The cue sheet given as a plain input runs in both builds. The disc images are added below
  // where there is libcdio, and they expect another code, noDisc instead of noTracks.
  std::vector<std::pair<std::string, int>> runs = {{"bad.cue", exit_code::import::noTracks}};
  if (TAPLAN_CD) {
    images.withBin("garbage.cue", "this is no cue sheet\n");
    test::writeSilence(images.path("toc.bin"), 4687);
    images.dir.write("long.toc",
                     "CD_DA\nTRACK AUDIO\nCD_TEXT { LANGUAGE 0 { TITLE \"T\" } }\nFILE \"toc.bin\" 0 09:00:00\n");
    runs.push_back({"--cd=garbage.cue", exit_code::import::noDisc});
    runs.push_back({"--cd=long.toc", exit_code::import::noDisc});
  }
  for (const auto& [args, code] : runs) {
    SCOPED_TRACE(args);
    // The program's exit status is written to run.code by the echo, which also ends the command.
    // The shell therefore succeeds although the program refuses its input, and the assertion below
    // is about the shell alone. The cd lets the arguments name their files without a folder.
    const std::string run = "cd '" + images.dir.path() + "' && '" + TAPLAN_IMPORT_EXE + "' " + args +
                            " > run.out 2> run.err; echo $? > run.code";
    ASSERT_TRUE(test::shell(run));
    std::ifstream codeFile(images.path("run.code"));
    // Stays -1, which is no exit status, if run.code is missing or empty, so that case cannot pass
    // for a real code.
    int got = -1;
    codeFile >> got;
    std::ifstream errFile(images.path("run.err"));
    // The extra parentheses around the first argument are needed. Without them this line would
    // declare a function named err.
    const std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, code) << err;
    // The sanitizers sign their reports with names such as LeakSanitizer and AddressSanitizer, so
    // this one word finds them all.
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  }
}

TEST(DiscImport, WithoutLibcdioTheOptionSaysSo) {
  if (TAPLAN_CD) GTEST_SKIP() << "built with libcdio";
  // No disc.cue is written for this test: the option has to be refused as such, before its file
  // matters.
  const Outcome r = importRun({"--cd=disc.cue"});
  EXPECT_EQ(r.code, exit_code::import::usage);
  EXPECT_NE(r.err.find("built without CD support"), std::string::npos) << r.err;
}

TEST(TextImport, PastedListFromStandardInputOrAFile) {
  const test::TempDir dir;
  // The length is in full-width digits with a full-width colon and must come out as 3:45. The
  // numbering starts again under the second heading, and the numbers are not part of the titles.
  const std::string file =
      dir.write("list.txt", test::sjis("Side A\n1. 夏の歌 - 歌手 ３：４５\n\nSide B\n1. Two (4:00)\n"));
  const std::string pasted = "01 One 03:00\n02 Two – Band 1:02:03\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"standard input, an artist for lines without",
       {"--text", "--artist=Given"},
       {"\"One\",\"Given\",3:00,", "\"Two\",\"Band\",62:03,"}},
      {"'-' for standard input", {"--text=-"}, {"\"One\",\"\",3:00,", "\"Two\",\"Band\",62:03,"}},
      {"a Shift-JIS file with headings",
       {"--text=" + file},
       {"; Side A", "\"夏の歌\",\"歌手\",3:45,", "; Side B", "\"Two\",\"\",4:00,"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pasted text is offered in the file case too, where none of it may appear in the result.
    const Outcome r = importRun(c.args, pasted);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(trackLines(r.out, true), c.lines);
    EXPECT_EQ(r.err, "");
  }
  const Outcome bad = importRun({"--text"}, "One 1:00\nTwo\n");
  EXPECT_EQ(bad.code, exit_code::import::inputFault);
  EXPECT_NE(bad.err.find("standard input:2: no time (m:ss) in this line: 'Two'"), std::string::npos) << bad.err;
  const Outcome none = importRun({"--text=" + dir.path() + "/missing.txt"});
  EXPECT_EQ(none.code, exit_code::import::noTracks);
  EXPECT_NE(none.err.find("missing.txt: "), std::string::npos) << none.err;
  EXPECT_EQ(importRun({"--date=1999x", "--text"}).code, exit_code::import::usage);
}

// The real programs: taplan-import reads a disc image and a list piped in,
// the planner reads the data file without a note. -N -A2 puts the first two
// tracks on side A, so the sides' totals show every length as it read them.
TEST(TextImport, PlannerReadsTheDiscAndThePastedList) {
  const Images images;
  std::string cd;
  std::string sideA = "1:00";  // the pasted tracks alone without a disc
  std::string sideB = "3:45";
  std::string onA = "-A1";
  // With a disc there are five tracks. The first two of the disc go to side A, and its third joins
  // the two pasted ones on side B: 1 + 60 + 225 = 286 s.
  if (TAPLAN_CD) {
    onA = "-A2";
    cd = "--cd='" + images.withBin("disc.cue", "TITLE \"夏\"\nFILE \"disc.bin\" BINARY\n" + std::string(kThreeTracks)) +
         "' ";
    sideA = "2:03";  // 62 + 61 s
    sideB = "4:46";  // 1 s, then the pasted 1:00 and 3:45
  }
  const std::string& dir = images.dir.path();
  // The doubled backslashes leave \n for the shell's printf to turn into line breaks. --cd stands
  // before --text because the totals expect the disc's tracks ahead of the pasted ones.
  const std::string import = "printf '1. One - Band 1:00\\nSide B\\n2. 夏の歌 第一 (３：４５)\\n' | '" +
                             std::string(TAPLAN_IMPORT_EXE) + "' " + cd + "--text -o LIST.TXT";
  ASSERT_TRUE(test::shell("cd '" + dir + "' && " + import + " 2> import.err")) << dir;
  ASSERT_TRUE(
      test::shell("cd '" + dir + "' && '" + TAPLAN_EXE + "' 0 10:00 LIST.TXT -N " + onA + " > plan.out 2> plan.err"));
  auto fileText = [&](const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(fileText("import.err"), "");
  // A window no side reaches: -N notes only a side past it, so any note is about the import.
  EXPECT_EQ(fileText("plan.err"), "") << "the planner had something to say about the import";
  const std::string out = fileText("plan.out");
  const std::string total = "総時間";
  // The first total after the side's heading is that side's. If the heading is missing, the inner
  // find gives npos, the outer one then finds nothing either, and the assertion below stops the
  // test.
  const std::size_t totalA = out.find(total, out.find("A面"));
  const std::size_t totalB = out.find(total, out.find("B面"));
  ASSERT_NE(totalA, std::string::npos) << out;
  ASSERT_NE(totalB, std::string::npos) << out;
  // The time is right-aligned in 8 columns after one space, so "2:03" is preceded by five spaces.
  // Comparing all 9 characters also catches a longer time that happens to end in the same digits.
  EXPECT_EQ(out.substr(totalA + total.size(), 9), " " + std::string(8 - sideA.size(), ' ') + sideA) << out;
  EXPECT_EQ(out.substr(totalB + total.size(), 9), " " + std::string(8 - sideB.size(), ' ') + sideB) << out;
  EXPECT_NE(out.find("夏の歌 第一"), std::string::npos) << out;
}

}  // namespace
