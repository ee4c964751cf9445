/*
 * Checks the comment lines starting with ";@" that carry a track's audio file, cue range and full
 * texts, or the list's cover, inside a data file. Sources are turned into lines, written to a
 * temporary file and read back through the data file reader, or the lines are typed by hand to pin
 * down which track they belong to. Track sources wait for the track line right below them, while a
 * cover belongs to the whole list. Hand-written files are read both as one tape's plan and as a
 * list for several tapes, and the two readings must agree. The folder that relative file names
 * start from is checked apart, without any file.
 */
#include "tracklist/track_sources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"
#include "support/test_support.h"
#include "tracklist/data_file_reader.h"

namespace {

using test::sjis;

std::string repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The lines as a file holds them: code page 932 with CR LF, or UTF-8 with LF.
std::string fileLines(const std::vector<std::string>& lines, bool utf8) {
  std::string out;
  // The lines come in code page 932, so only the UTF-8 form needs converting.
  for (const std::string& line : lines) out += utf8 ? cp932ToUtf8(line) + "\n" : line + "\r\n";
  return out;
}

struct SourceCase {
  const char* name;
  ListedSource source;
};

// The fields are the file, the start and end frames, the title and the artist. A missing end frame
// means the track runs to the end of its file, which differs from a frame of 0. The literal with
// \x1A is split in two because a hex escape would otherwise take the "c" after it as another
// digit.
const SourceCase kSources[] = {
    {"plain file", {"music/01 Song.flac", {}, {}, "", ""}},
    {"absolute path with a percent and a semicolon", {"/srv/100% live; vol 2/a.flac", {}, {}, "", ""}},
    {"no code page 932 form", {"Café/Ærø – ünïcode.flac", {}, {}, "", ""}},
    {"Japanese", {"音楽/夏の歌.flac", {}, {}, "", ""}},
    {"control bytes and a bare byte", {std::string("a\tb\x1A" "c\xFF.wav"), {}, {}, "", ""}},
    {"blanks at both ends", {" lead and trail ", {}, {}, "", ""}},
    {"long path over several lines", {"/" + repeat("folder name é ", 30) + "/x.flac", {}, {}, "", ""}},
    {"long Japanese path", {"/" + repeat("長い名前", 40) + ".flac", {}, {}, "", ""}},
    {"blanks where a line breaks", {"/" + repeat(" ", 300) + "x", {}, {}, "", ""}},
    {"cue track with an end", {"image.flac", 0, 17325, "", ""}},
    {"cue track to the end", {"image.flac", 17325, {}, "", ""}},
    {"full title and artist", {"a.flac", {}, {}, repeat("A very long title ", 10), "Ünïcode Ärtist ☃"}},
    {"titles only", {"", {}, {}, "Title", "Artist"}},
};

// Each source must come back byte for byte, even where its name has no code page 932 form, holds
// control bytes or is too long for one line.
TEST(SourceLines, ReadBackAsWrittenEachLineOnePieceInEitherEncoding) {
  for (const SourceCase& c : kSources) {
    const std::vector<std::string> lines = source_lines::linesFor(c.source);
    for (const std::string& line : lines) {
      // A line longer than the reader's piece would be cut in two and its rest read as a line of
      // its own, so each must fit with a byte to spare.
      EXPECT_LE(line.size() + 1, data_format::pieceBytes) << c.name << ": " << line;
      // A search from position 0 backwards can match only at the start, so this asks whether the
      // line begins with the mark.
      EXPECT_EQ(line.rfind(";@", 0), 0u) << c.name;
      EXPECT_NE(line.back(), ' ') << c.name << ": a trimming editor would lose it";
      // The cast matters where char is signed: the bytes of Japanese text from 0x80 up would be
      // negative there and fail the comparison.
      for (const char byte : line) EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << c.name;
    }
    for (const bool utf8 : {false, true}) {
      test::TempDir dir;
      // The track line follows at once, as a blank or other line between would cut the source off
      // from it.
      const std::string data = fileLines(lines, utf8) + (utf8 ? "\"B\",\"\",1:00,\n" : "\"B\",\"\",1:00,\r\n");
      const std::string path = dir.write("LIST.TXT", data);
      test::Capture out;
      TapePlan plan;
      bool unicode = false;
      TrackSources sources;
      ASSERT_TRUE(readDataFile(out.console, DataFileArgument{path, path, path}, InputEncoding::Auto, plan, unicode,
                               &sources))
          << c.name;
      // Neither notes nor console output may appear: source lines are read silently.
      EXPECT_EQ(out.notes.text, "") << c.name << (utf8 ? " (UTF-8)" : "");
      EXPECT_EQ(out.text(), "") << c.name;
      ASSERT_EQ(sources.tracks.size(), 1u) << c.name;
      const ListedSource& read = sources.tracks[0];
      EXPECT_EQ(read.file, c.source.file) << c.name << (utf8 ? " (UTF-8)" : "");
      EXPECT_EQ(read.startFrame, c.source.startFrame) << c.name;
      EXPECT_EQ(read.endFrame, c.source.endFrame) << c.name;
      EXPECT_EQ(read.title, c.source.title) << c.name;
      EXPECT_EQ(read.artist, c.source.artist) << c.name;
    }
  }
}

struct AttachCase {
  const char* name;
  std::string bytes;
  // An empty name stands for a track that must come out without a file.
  std::vector<std::string> files;  // per track read
};

// Another comment, a blank line or a line that is no track drops what was gathered, but an unknown
// ";@" key does not. An unreadable cue spoils the file whether it stands before or after it, and
// only for the next track: after ";@cue x-" track A has no file, while B gets b.flac.
TEST(SourceLines, BelongToTheTrackLineRightBelowThem) {
  const AttachCase cases[] = {
      {"each before its track", ";@file a.flac\nA,,1:00,\n;@file b.flac\nB,,1:00,\n", {"a.flac", "b.flac"}},
      {"a track without", "A,,1:00,\n;@file b.flac\nB,,1:00,\n", {"", "b.flac"}},
      {"an ordinary comment between", ";@file a.flac\n; note\nA,,1:00,\n", {""}},
      {"a heading above", "; Side A\n;@file a.flac\nA,,1:00,\n", {"a.flac"}},
      {"a blank line between", ";@file a.flac\n\nA,,1:00,\n", {""}},
      {"a line that is not a track between", ";@file a.flac\nnot a track\nA,,1:00,\n", {""}},
      {"indented: only a comment", "  ;@file a.flac\nA,,1:00,\n", {""}},
      {"a later file line replaces", ";@file a.flac\n;@file b.flac\nA,,1:00,\n", {"b.flac"}},
      {"a continuation with nothing before", ";@file+ a.flac\nA,,1:00,\n", {""}},
      {"an unreadable cue drops the file", ";@file a.flac\n;@cue 10-5\nA,,1:00,\n", {""}},
      {"a file after an unreadable cue too", ";@cue x-\n;@file a.flac\nA,,1:00,\n;@file b.flac\nB,,1:00,\n",
       {"", "b.flac"}},
      {"an unknown key is a comment", ";@file a.flac\n;@colour red\nA,,1:00,\n", {"a.flac"}},
      {"a track line cut by a long line", ";@file a.flac\nA,,1:00," + std::string(130, ' ') + "x\nB,,1:00,\n",
       {"a.flac", ""}},
  };
  for (const AttachCase& c : cases) {
    test::TempDir dir;
    const std::string path = dir.write("LIST.TXT", c.bytes);
    const DataFileArgument argument{path, path, path};
    test::Capture out;
    TapePlan plan;
    bool unicode = false;
    TrackSources sources;
    // The second reader has to attach the sources by the same rules.
    ASSERT_TRUE(readDataFile(out.console, argument, InputEncoding::Auto, plan, unicode, &sources)) << c.name;
    // Read as a list of several tapes, the same sources come with the tracks.
    TrackListRead list;
    ASSERT_TRUE(readTrackList(out.console, argument, InputEncoding::Auto, 999, list)) << c.name;
    const TrackSources& again = list.sources;
    // Stops the test on a wrong count, since the loop below indexes the sources by the expected
    // tracks.
    ASSERT_EQ(sources.tracks.size(), c.files.size()) << c.name;
    for (size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(sources.tracks[i].file, c.files[i]) << c.name << ", track " << i + 1;
      if (i < again.tracks.size()) {
        EXPECT_EQ(again.tracks[i].file, c.files[i]) << c.name << ", read for several tapes";
      }
    }
    // The path is kept with the sources because the folder for relative names is worked out from
    // it.
    EXPECT_EQ(sources.dataFile, path) << c.name;
  }
}

// By default the folder is the data file's path up to and with its last slash, so "music/LIST.TXT"
// gives "music/" and a bare name gives an empty folder, the working one. A home set by its kind
// overrides this: for "links/CD.TXT" it is the link target's "/music/", not "links/". The text is
// the wording shown to the user and must name the same place.
TEST(SourceLines, TheFolderRelativeFilesAreTakenFrom) {
  struct Row {
    TrackSources sources;
    const char* folder;
    const char* text;
  };
  const Row rows[] = {
      {{"music/LIST.TXT", {}, {}, {}, {}, {}, {}, {}, {}}, "music/", "music/, where the data file is"},
      {{"LIST.TXT", {}, {}, {}, {}, {}, {}, {}, {}}, "", "the working folder, where the data file is"},
      {{"/LIST.TXT", {}, {}, {}, {}, {}, {}, {}, {}}, "/", "/, where the data file is"},
      {{"links/CD.TXT", {}, {FileHome::Kind::BesideLinkTarget, "/music/"}, {}, {}, {}, {}, {}, {}}, "/music/",
       "/music/, where the file the data file's link leads to is"},
      {{"/dev/stdin", {}, {FileHome::Kind::WorkingFolder, ""}, {}, {}, {}, {}, {}, {}}, "",
       "the working folder, as the data file is a pipe or a device, in no folder"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.sources.folder(), row.folder) << row.sources.dataFile;
    EXPECT_EQ(row.sources.folderText(), row.text) << row.sources.dataFile;
  }
}

TEST(SourceLines, TheListsCoverIsItsFirstCoverLineWhereverItStands) {
  // Long enough to need continuation lines, with Japanese characters mixed in so that breaks may
  // fall near multibyte ones.
  const std::string longPath = "/" + repeat("カバー写真 folder ", 20) + "/front.jpg";
  std::string written;
  // Converted because the expected path is UTF-8 and the rest of each row's file is plain ASCII,
  // which is the same in both encodings.
  for (const std::string& line : source_lines::coverLinesFor(longPath)) written += cp932ToUtf8(line) + "\n";
  struct Row {
    const char* name;
    std::string bytes;
    std::string cover;
    std::vector<std::string> files;  // the tracks' own files stay theirs
  };
  // "%25" is read as a percent sign and "%FF" as that single byte. A ";@cover+" line continues the
  // cover line before it even when that one is ignored: the "c" goes with b.jpg, so the cover
  // stays a.jpg. A cover line between a file line and its track does not part them.
  const Row rows[] = {
      {"above the first track", ";@cover cover.jpg\n;@file a.flac\nA,,1:00,\n", "cover.jpg", {"a.flac"}},
      {"between the file and its track", ";@file a.flac\n;@cover c.png\nA,,1:00,\n", "c.png", {"a.flac"}},
      {"after the last track", "A,,1:00,\n;@cover c.png\n", "c.png", {""}},
      {"the first of two", ";@cover one.jpg\nA,,1:00,\n;@cover two.jpg\nB,,1:00,\n", "one.jpg", {"", ""}},
      {"escaped bytes", ";@cover 100%25 %FF.jpg\nA,,1:00,\n", "100% \xFF.jpg", {""}},
      {"a long path over several lines", written + "A,,1:00,\n", longPath, {""}},
      {"a part with nothing before", ";@cover+ x.jpg\nA,,1:00,\n", "", {""}},
      {"a second one's part is not the first's", ";@cover a.jpg\n;@cover b.jpg\n;@cover+ c\nA,,1:00,\n", "a.jpg",
       {""}},
      {"indented: only a comment", "  ;@cover c.jpg\nA,,1:00,\n", "", {""}},
      {"none", "A,,1:00,\n", "", {""}},
  };
  for (const Row& row : rows) {
    test::TempDir dir;
    const std::string path = dir.write("LIST.TXT", row.bytes);
    const DataFileArgument argument{path, path, path};
    test::Capture out;
    TapePlan plan;
    bool unicode = false;
    TrackSources sources;
    ASSERT_TRUE(readDataFile(out.console, argument, InputEncoding::Auto, plan, unicode, &sources)) << row.name;
    EXPECT_EQ(out.notes.text, "") << row.name;
    EXPECT_EQ(sources.cover, row.cover) << row.name;
    ASSERT_EQ(sources.tracks.size(), row.files.size()) << row.name;
    for (size_t i = 0; i < row.files.size(); ++i) EXPECT_EQ(sources.tracks[i].file, row.files[i]) << row.name;
    TrackListRead list;
    ASSERT_TRUE(readTrackList(out.console, argument, InputEncoding::Auto, 999, list)) << row.name;
    EXPECT_EQ(list.sources.cover, row.cover) << row.name << ", read for several tapes";
  }
  // No cover means no line at all, not a line with an empty name.
  EXPECT_TRUE(source_lines::coverLinesFor("").empty());
}

}  // namespace
