#include "import/import_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <sstream>
#include <utility>

#include "import/audio_fixtures.h"
#include "import/disc_images.h"
#include "import/import_log.h"
#include "platform/text_encoding.h"
#include "support/test_support.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/track_sources.h"
#include "support/import_outcome.h"

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A real program run in `dir`, its output in files beside.
Outcome programRun(const std::string& dir, const std::string& command, const std::string& out = "run.out") {
  test::shell("cd '" + dir + "' && " + command + " > " + out + " 2> run.err; echo $? > run.code");
  return {std::stoi(fileText(dir + "/run.code")), fileText(dir + "/run.out"), fileText(dir + "/run.err")};
}

// Lines of the data file that are not comments.
std::vector<std::string> trackLines(const std::string& data) {
  std::vector<std::string> lines;
  std::istringstream in(data);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != ';') lines.push_back(line);
  }
  return lines;
}

// A playlist of `count` entries whose files are missing, each timed by #EXTINF.
std::string extinfPlaylist(const test::TempDir& dir, int count) {
  std::string text = "#EXTM3U\n";
  for (int i = 1; i <= count; ++i) text += "#EXTINF:" + std::to_string(60 + i) + ",Band - Song " + std::to_string(i) + "\nsong.mp3\n";
  return dir.write("list.m3u", text);
}

TEST(ImportRun, ExitCodesSayWhatHappened) {
  const test::TempDir dir, big;
  const std::string many = extinfPlaylist(dir, 31);
  const std::string thousand = extinfPlaylist(big, 1000);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::size_t tracks;  // lines on standard output that are not comments
    const char* says;    // on standard error; "" for nothing to look for
  };
  const Case cases[] = {
      {"31 tracks", {many}, 1, 0, "31 tracks found; a data file holds at most 30: choose with --first N or --tracks A-B (or --all"},
      {"31 tracks, the first 30", {"--first", "30", many}, 0, 30, ""},
      {"31 tracks, 2 to 31", {"--tracks=2-31", many}, 0, 30, ""},
      {"a range past the end", {"--tracks=32-40", many}, 1, 0, "picks none of the 31"},
      {"a range too wide", {"--tracks=1-31", many}, 1, 0, "31 tracks chosen"},
      {"31 tracks with --all", {"--all", many}, 0, 31, ""},
      {"--all with a range", {"--all", "--tracks=2-31", many}, 0, 30, ""},
      {"1000 tracks with --all", {"--all", thousand}, 1, 0,
       "1000 tracks found; a data file for taplan --tapes holds at most 999: choose with"},
      {"1000 tracks, --all and the first 999", {"--all", "--first=999", thousand}, 0, 999, ""},
      {"nothing readable", {dir.path() + "/none.flac"}, 4, 0, "no tracks found: nothing written"},
      {"one bad input among good", {"--first=2", many, dir.path() + "/none.flac"}, 3, 2, "none.flac: No such file"},
      {"an unknown option", {"--bogus", many}, 2, 0, "unknown option '--bogus'\nTry 'taplan-import --help'."},
      {"no input", {"--sjis"}, 2, 0, "no input given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = importRun(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(trackLines(r.out).size(), c.tracks);
    if (c.tracks == 0) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(trackLines(importRun({"--tracks=2-31", many}).out).front(), "\"Song 2\",\"Band\",1:02,");
}

TEST(ImportRun, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(importRun({"--version"}).out, "taplan-import 1.04\n");
  const Outcome help = importRun({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: taplan-import", 0), 0u);
}

TEST(ImportRun, FieldsFittedAndEachChangeReported) {
  const test::TempDir dir;
  const std::string list = dir.write("fit.m3u8",
      "#EXTINF:61,Artist - " + std::string(26, 'a') + "\nx.mp3\n"
      "#EXTINF:62,Artist - " + std::string(27, 'b') + "\nx.mp3\n"
      "#EXTINF:63,Tom; Jerry - Say \"Hi\", Bye\nx.mp3\n"
      "#EXTINF:64,一二三四五六七八九十百千万ｱ - 歌\nx.mp3\n");
  const Outcome r = importRun({list});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = trackLines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "\"" + std::string(26, 'a') + "\",\"Artist\",1:01,");
  EXPECT_EQ(lines[1], "\"" + std::string(24, 'b') + "…\",\"Artist\",1:02,");
  EXPECT_EQ(lines[2], "\"Say ＂Hi＂， Bye\",\"Tom； Jerry\",1:03,");
  EXPECT_EQ(lines[3], "\"歌\",\"一二三四五六七八九十百千…\",1:04,");
  const std::string reports[] = {
      list + ":4: title '" + std::string(27, 'b') + "' written as '" + std::string(24, 'b') + "…': shortened to 26",
      list + ":6: title 'Say \"Hi\", Bye' written as 'Say ＂Hi＂， Bye'",
      list + ":6: artist 'Tom; Jerry' written as 'Tom； Jerry'",
      list + ":8: artist '一二三四五六七八九十百千万ｱ' written as '一二三四五六七八九十百千…': shortened to 26",
  };
  for (const std::string& report : reports) EXPECT_NE(r.err.find(report), std::string::npos) << report << "\n" << r.err;
  EXPECT_EQ(r.err.find(list + ":2: title"), std::string::npos) << "26 bytes fit as they are";
}

TEST(ImportRun, OutputFileReplacedOnlyWithForce) {
  const test::TempDir dir;
  const std::string list = extinfPlaylist(dir, 2);
  const std::string out = dir.write("LIST.TXT", "mine\n");
  const Outcome refused = importRun({"-o", out, list});
  EXPECT_EQ(refused.code, 5);
  EXPECT_NE(refused.err.find(out + ": exists; --force replaces it"), std::string::npos) << refused.err;
  EXPECT_EQ(fileText(out), "mine\n");
  const Outcome forced = importRun({"-o", out, "--force", list});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(forced.out, "");
  EXPECT_EQ(trackLines(fileText(out)).size(), 2u);
  const Outcome noFolder = importRun({"-o", dir.path() + "/no/such/LIST.TXT", list});
  EXPECT_EQ(noFolder.code, 5);
  EXPECT_NE(noFolder.err.find("cannot write"), std::string::npos) << noFolder.err;
}

// Every destination -o may not write is refused before an input is read:
// nothing is made, nothing read (the playlist's note about its missing file
// never comes), and the exit code is 5.
TEST(ImportRun, OutputThatIsNoRegularFileOrAnInputIsRefused) {
  const test::TempDir dir;
  const std::string list = extinfPlaylist(dir, 2);
  const std::string listed = fileText(list);
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.path() + "/folder");
  std::filesystem::create_symlink("list.m3u", dir.path() + "/link.m3u");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string says;
  };
  std::vector<Case> cases = {
      {"a FIFO", {"-o", dir.path() + "/fifo", "--force", list}, "/fifo: is a FIFO, not a regular file: not replaced"},
      {"a FIFO, not forced", {"-o", dir.path() + "/fifo", list}, "/fifo: is a FIFO, not a regular file: not replaced"},
      {"a folder", {"-o", dir.path() + "/folder", "-f", list}, "/folder: is a folder, not a regular file: not replaced"},
      {"the input", {"-o", list, "--force", list}, "/list.m3u: is the input '" + list + "': not written over"},
      {"the input through a link", {"-o", dir.path() + "/link.m3u", "-f", dir.path() + "/./list.m3u"},
       "/link.m3u: is the input '" + dir.path() + "/./list.m3u': not written over"},
  };
  std::size_t made = 4;
  // A device node only root may make: a copy of the null device's numbers.
  if (mknod((dir.path() + "/device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    ++made;
    cases.push_back({"a device", {"-o", dir.path() + "/device", "--force", list},
                     "/device: is a character device, not a regular file: not replaced"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = importRun(c.args);
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("song.mp3"), std::string::npos) << "an input was read: " << r.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(made));
    EXPECT_EQ(fileText(list), listed);
  }
}

// The files the inputs lead to count as inputs too: a cue sheet's image, a
// folder's file. Read, they are still never written over.
TEST(ImportRun, OutputThatIsAFileAnInputLeadsToIsRefused) {
  const std::string& audio = test::audioFixtures();
  ASSERT_FALSE(audio.empty());
  const test::TempDir dir;
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && mkdir album && cp '" + audio + "/whole.flac' disc.flac && cp '" +
                          audio + "/tone2.aiff' album/"));
  dir.write("disc.cue", "FILE \"disc.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  const std::string image = fileText(dir.path() + "/disc.flac");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string output;
  };
  const Case cases[] = {
      {"a cue sheet's image", {"-o", dir.path() + "/disc.flac", "--force", dir.path() + "/disc.cue"},
       dir.path() + "/disc.flac"},
      {"a folder's file", {"-f", "-o", dir.path() + "/album/tone2.aiff", dir.path() + "/album"},
       dir.path() + "/album/tone2.aiff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = fileText(c.output);
    const Outcome r = importRun(c.args);
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.err.find(c.output + ": is the input '" + c.output + "': not written over"), std::string::npos) << r.err;
    EXPECT_EQ(fileText(c.output), before);
  }
  EXPECT_EQ(fileText(dir.path() + "/disc.flac"), image);
}

// A disc image is its sheet or TOC and the files they name: a cue sheet's BIN
// (by the sheet's name, as libcdio reads it, and by its FILE line), its
// CDTEXTFILE, a TOC's BIN wherever its statement stands. None is written over,
// and they are refused before the image is read.
TEST(ImportRun, OutputThatIsAPartOfADiscImageIsRefused) {
  const test::TempDir dir;
  const std::string bin = dir.path() + "/disc.bin";
  test::writeSilence(bin, 75 * 62);
  const std::string named = dir.write("named.bin", "not silence\n");
  const std::string cdText = dir.write("disc.cdt", test::cdTextPacks({"Album", "One"}, {"Band", ""}, 0x00));
  const std::string cue = dir.write(
      "disc.cue", "CDTEXTFILE \"disc.cdt\"\nfile named.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  std::filesystem::create_directory(dir.path() + "/rip");
  const std::string tocBin = dir.path() + "/rip/data.bin";
  test::writeSilence(tocBin, 75 * 62);
  const std::string toc = dir.write(
      "rip/disc.toc",
      "CD_DA\n// FILE \"disc.toc\" is no statement\nTRACK AUDIO CD_TEXT { LANGUAGE 0 { TITLE \"FILE\" } } "
      "FILE \"data.bin\" 0 01:02:00\n");
  struct Case {
    const char* name;
    std::string source;
    std::string output;
  };
  const Case cases[] = {
      {"a cue sheet's BIN by the sheet's name", cue, bin},
      {"the BIN its FILE line names", cue, named},
      {"its CD-Text file", cue, cdText},
      {"a TOC's BIN, its FILE after CD-Text on one line", toc, tocBin},
      {"a TOC's BIN by a name with a dot", toc, dir.path() + "/rip/./data.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = fileText(c.output);
    const Outcome r = importRun({"--cd=" + c.source, "-o", c.output, "--force"});
    EXPECT_EQ(r.code, exit_code::import::writeFailed) << r.err;
    EXPECT_NE(r.err.find(c.output + ": is the input '"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("': not written over"), std::string::npos) << r.err;
    EXPECT_EQ(fileText(c.output), before);
  }
  const auto made = std::distance(std::filesystem::directory_iterator(dir.path() + "/rip"), {});
  EXPECT_EQ(made, 2) << "nothing is made beside the TOC";
}

// Standard input read for --text is an input under whatever name the output
// is given; a list piped in is not a file and keeps nothing from being written.
TEST(ImportRun, OutputThatIsStandardInputIsRefused) {
  const test::TempDir dir;
  const std::string list = dir.write("LIST.TXT", "1. One 1:00\n2. Two 2:00\n");
  const std::string before = fileText(list);
  const Outcome same =
      programRun(dir.path(), std::string("'") + TAPLAN_IMPORT_EXE + "' --text -o LIST.TXT --force < LIST.TXT");
  EXPECT_EQ(same.code, exit_code::import::writeFailed) << same.err;
  EXPECT_EQ(same.err, "taplan-import: LIST.TXT: is standard input: not written over\n");
  EXPECT_EQ(fileText(list), before);
  const Outcome piped =
      programRun(dir.path(), std::string("cat LIST.TXT | '") + TAPLAN_IMPORT_EXE + "' --text=- -o LIST.TXT --force");
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(trackLines(fileText(list)).size(), 2u);
}

TEST(ImportRun, OutputThroughALinkReplacesItsTargetWithItsMode) {
  const test::TempDir dir;
  const std::string list = extinfPlaylist(dir, 2);
  const std::string target = dir.write("LIST.TXT", "mine\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  std::filesystem::create_symlink("LIST.TXT", dir.path() + "/current.txt");
  const Outcome r = importRun({"-o", dir.path() + "/current.txt", "--force", list});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/current.txt"));
  EXPECT_EQ(trackLines(fileText(target)).size(), 2u);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Names, tags and sheets may hold any byte: each message is one line, and a
// terminal is shown the controls, not made to obey them.
TEST(ImportRun, ControlBytesInMessagesAreShownNotSent) {
  struct Case {
    const char* name;
    std::string text;
    const char* shown;
  };
  const Case cases[] = {
      {"plain text", "Tone, A", "Tone, A"},
      {"Japanese", "夏の歌", "夏の歌"},
      {"escape and bell", "a\x1b[2Jb\x07", "a^[[2Jb^G"},
      {"line ends and tab", "one\ntwo\r\tthree", "one\\ntwo\\r\\tthree"},
      {"delete", "x\x7f", "x^?"},
      {"a C1 control", "a\xc2\x9b" "2J", "a\\u009b2J"},
      {"a byte that is not UTF-8", "caf\xe9", "caf\\xe9"},
      {"a cut sequence", "\xe6\x97", "\\xe6\\x97"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shownInMessage(c.text), c.shown);
  }
  const test::TempDir dir;
  const std::string list = dir.write("ctl.m3u8", "#EXTINF:61,Bad\x1b]0;owned\x07 - Title\nnew\nline.mp3\n");
  const Outcome r = importRun({list});
  for (char c : r.err) EXPECT_FALSE(c == '\x1b' || c == '\x07' || c == '\r') << r.err;
  EXPECT_NE(r.err.find("Bad^[]0;owned^G"), std::string::npos) << r.err;
}

// What the real program does to each input, as strace sees it: how it
// opened it (every flag word), and how many of its bytes it read.
struct InputUse {
  std::vector<std::string> opens;
  uint64_t bytesRead = 0;
};

std::map<std::string, InputUse> traced(const std::string& dir, const std::string& args) {
  std::map<std::string, InputUse> uses;
  const std::string trace = dir + "/trace.txt";
  if (!test::shell("cd '" + dir + "' && strace -f -y -s 0 -e trace=open,openat,creat,read,pread64 -o '" + trace +
                   "' '" + TAPLAN_IMPORT_EXE + "' " + args + " >/dev/null 2>&1; test -s '" + trace + "'")) {
    return uses;
  }
  // strace -y writes a descriptor with its path: "3</music/a.mp3>".
  const auto pathAfter = [](const std::string& line, std::size_t from) {
    const std::size_t open = line.find('<', from);
    const std::size_t close = open == std::string::npos ? open : line.find('>', open);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
  };
  std::istringstream lines(fileText(trace));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t result = line.rfind(") = ");
    if (result == std::string::npos || line.compare(result + 4, 1, "-") == 0) continue;
    if (line.find(" open") != std::string::npos || line.find(" creat(") != std::string::npos) {
      const std::size_t flags = line.find(", O_");
      const std::size_t end = flags == std::string::npos ? flags : line.find_first_of(",)", flags + 2);
      const std::string path = pathAfter(line, result);
      const std::string how = flags == std::string::npos ? "creat" : line.substr(flags + 2, end - flags - 2);
      if (!path.empty()) uses[path].opens.push_back(how);
    } else if (line.find(" read(") != std::string::npos || line.find(" pread64(") != std::string::npos) {
      const std::string path = pathAfter(line, line.find('('));
      if (!path.empty()) uses[path].bytesRead += std::stoull(line.substr(result + 4));
    }
  }
  return uses;
}

// Inputs are the user's music: each is opened once, for reading only, and
// with --first the MPEG files left out are not read through.
TEST(ImportRun, EachInputIsOpenedOnceForReadingOnly) {
  const std::string& audio = test::audioFixtures();
  ASSERT_FALSE(audio.empty());
  const test::TempDir dir;
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && mkdir in && cp '" + audio + "/vbr_bare.mp3' in/1.mp3 && cp '" +
                          audio + "/cbr.mp3' in/2.mp3 && cp '" + audio + "/vbr_xing.mp3' in/3.mp3 && cp '" + audio +
                          "/tagged.flac' '" + audio + "/tone2.aiff' '" + audio + "/vorbis.ogg' in/ && printf '" +
                          "in/2.mp3\\nin/tagged.flac\\n' > list.m3u"));
  const std::map<std::string, InputUse> all = traced(dir.path(), "-o out.txt in list.m3u");
  if (all.empty()) GTEST_SKIP() << "strace cannot trace here";
  const std::string in = dir.path() + "/in/";
  for (const char* name : {"1.mp3", "3.mp3", "tone2.aiff", "vorbis.ogg", "2.mp3", "tagged.flac"}) {
    SCOPED_TRACE(name);
    const auto found = all.find(in + name);
    ASSERT_NE(found, all.end());
    // Once from the folder; the playlist's two entries once more each.
    const std::size_t opens = std::string(name) == "2.mp3" || std::string(name) == "tagged.flac" ? 2 : 1;
    EXPECT_EQ(found->second.opens.size(), opens);
    for (const std::string& flags : found->second.opens) {
      EXPECT_EQ(flags.rfind("O_RDONLY", 0), 0u) << flags;
      EXPECT_EQ(flags.find("O_CREAT"), std::string::npos) << flags;
      EXPECT_EQ(flags.find("O_TRUNC"), std::string::npos) << flags;
    }
  }
  EXPECT_EQ(all.count(dir.path() + "/out.txt"), 0u) << "the output is written through a temporary file";

  const std::map<std::string, InputUse> first = traced(dir.path(), "--first=1 in/1.mp3 in/3.mp3");
  const auto size = [&](const char* name) { return std::filesystem::file_size(in + name); };
  EXPECT_GE(first.at(in + "1.mp3").bytesRead, size("1.mp3"));
  EXPECT_LT(first.at(in + "3.mp3").bytesRead, size("3.mp3") / 2);
  EXPECT_EQ(first.at(in + "3.mp3").opens.size(), 1u);
}

TEST(ImportRun, StandardOutputWriteErrorIsNoSuccess) {
  const test::TempDir dir;
  const Outcome r = programRun(dir.path(), std::string("'") + TAPLAN_IMPORT_EXE + "' --version", "/dev/full");
  EXPECT_EQ(r.code, 5);
  EXPECT_NE(r.err.find("taplan-import: write error: "), std::string::npos) << r.err;
}

// The import of real audio files, read by the planner: -N -A2 puts the first
// two tracks on side A, the rest on side B, so the sides' totals show every
// length as the planner read it.
TEST(ImportRun, PlannerReadsTheImportAndPlansIt) {
  const std::string& audio = test::audioFixtures();
  ASSERT_FALSE(audio.empty());
  const test::TempDir dir;
  const std::string japanese = dir.write("jp.m3u8",
      "#EXTINF:50,四季 - 夏の歌, 第一\nmissing.flac\n"
      "#EXTINF:50,四季 - 一二三四五六七八九十百千万ｱ\nmissing.flac\n");  // 27 bytes: cut to 26
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    bool sjis;
    std::string sideA;
    std::string sideB;
  };
  const Case cases[] = {
      // 3 + 2 on side A; 3, the rest and 4 (the MP3 without a Xing header) on side B
      {"UTF-8, all ASCII", {"album/c.flac"}, false, "0:05", "0:07"},
      {"UTF-8 with Japanese", {"tagged.flac", japanese}, false, "0:05", "1:47"},
      {"Shift-JIS with Japanese", {"--sjis", "tagged.flac", japanese}, true, "0:05", "1:47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-o", dir.path() + "/LIST.TXT", "--force", audio + "/tone3.wav",
                                     audio + "/tone2.aiff"};
    for (const std::string& input : c.inputs) {
      args.push_back(input[0] == '-' || input[0] == '/' ? input : audio + "/" + input);
    }
    args.push_back(audio + "/vbr_bare.mp3");
    const Outcome imported = importRun(args);
    ASSERT_EQ(imported.code, 0) << imported.err;
    const Outcome plan = programRun(dir.path(), std::string("'") + TAPLAN_EXE + "' 0 5 LIST.TXT -N -A2");
    // The planner answers UTF-8 data in UTF-8, other data (ASCII too) in
    // Shift-JIS; its output is looked at as UTF-8.
    const bool utf8Data = !c.sjis && c.inputs.size() > 1;
    const std::string out = utf8Data ? plan.out : test::utf8(plan.out);
    EXPECT_EQ(isValidUtf8(plan.out), utf8Data);
    EXPECT_EQ(plan.code, 0) << out;
    // (-N's note on a side past the window is about the split, not the import)
    EXPECT_EQ(plan.err.find("LIST.TXT"), std::string::npos) << "the planner had something to say about the import";
    const std::size_t a = out.find("A面");
    const std::size_t b = out.find("B面");
    ASSERT_NE(a, std::string::npos) << out;
    ASSERT_NE(b, std::string::npos) << out;
    const std::string total = "総時間";
    const std::size_t totalA = out.find(total, a);
    const std::size_t totalB = out.find(total, b);
    ASSERT_NE(totalB, std::string::npos) << out;
    EXPECT_EQ(out.substr(totalA + total.size(), 9), " " + std::string(8 - c.sideA.size(), ' ') + c.sideA);
    EXPECT_EQ(out.substr(totalB + total.size(), 9), " " + std::string(8 - c.sideB.size(), ' ') + c.sideB);
    if (c.inputs.size() > 1) {
      EXPECT_NE(out.find("Tone， A"), std::string::npos) << out;
      EXPECT_NE(out.find("夏の歌， 第一"), std::string::npos) << out;
      EXPECT_NE(out.find("一二三四五六七八九十百千… "), std::string::npos) << out;
    }
  }
}

// Lines of the data file that are comments before a track: each with the
// track line after it.
std::vector<std::string> markedTracks(const std::string& data) {
  std::vector<std::string> marks;
  std::istringstream in(data);
  std::string comment;
  for (std::string line; std::getline(in, line);) {
    // A track's source lines (;@file ...) ride with it; the mark stands above them.
    if (line.rfind(";@", 0) == 0) continue;
    if (!line.empty() && line[0] == ';') comment = line;
    else if (!comment.empty()) marks.push_back(comment + " | " + line.substr(0, line.find(',')));
    if (line.empty() || line[0] != ';') comment.clear();
  }
  return marks;
}

// sox writes the tags into each FLAC file; names sort against the discs, so
// only the tags can give the order. A disc's files depend on its number alone:
// each is made once for the test program, and copied into every folder that
// holds that disc.
bool makeDisc(const std::string& folder, int disc, int tracks) {
  static const test::TempDir made;
  static std::map<std::pair<int, int>, bool> ready;
  const std::string source = made.path() + "/" + std::to_string(disc) + "-" + std::to_string(tracks);
  bool& done = ready[{disc, tracks}];
  if (!done) {
    std::string command = "mkdir -p '" + source + "' && cd '" + source + "'";
    for (int t = 1; t <= tracks; ++t) {
      const std::string n = std::to_string(t);
      command += " && sox -n -r 8000 -c 1 --comment DISCNUMBER=" + std::to_string(disc) +
                 " --add-comment TRACKNUMBER=" + n + " --add-comment 'TITLE=Song " + std::to_string(disc) + "-" + n +
                 "' " + std::string(1, static_cast<char>('z' - disc)) + "-" + n + ".flac synth " +
                 std::to_string(10 + t) + " sine 440";
    }
    done = test::shell(command);
    if (!done) return false;
  }
  return test::shell("mkdir -p '" + folder + "' && cp -p '" + source + "'/* '" + folder + "'/");
}

// --all: more than 30 tracks, in disc then track order, each disc or album
// marked with a comment line; the planner reads the file over several tapes
// with nothing to say about it.
TEST(ImportRun, AllKeepsDiscOrderMarksEachDiscAndThePlannerReadsIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> discs;  // folder under the input, disc
    std::vector<std::string> marks;                  // "comment | first track of it"
  };
  const Case cases[] = {
      {"two discs in one folder",
       {{"", 1}, {"", 2}},
       {"; disc 1 | \"Song 1-1\"", "; disc 2 | \"Song 2-1\""}},
      {"two albums, the first of two discs",
       {{"First", 1}, {"First", 2}, {"Second", 1}},
       {"; album 1: First, disc 1 | \"Song 1-1\"", "; disc 2 | \"Song 2-1\"", "; album 2: Second | \"Song 1-1\""}},
      {"a rip in Disc 1 and Disc 2 folders",
       {{"Disc 1", 1}, {"Disc 2", 2}},
       {"; disc 1 | \"Song 1-1\"", "; disc 2 | \"Song 2-1\""}},
      {"the same untagged, its folders CD1 and CD2",
       {{"CD1", 0}, {"CD2", 0}},
       {"; disc 1 | \"Song 0-1\"", "; disc 2 | \"Song 0-1\""}},
      {"two albums in disc folders",
       {{"First/Disc 1", 1}, {"First/Disc 2", 2}, {"Second/CD 1 - Live", 1}},
       {"; album 1: First, disc 1 | \"Song 1-1\"", "; disc 2 | \"Song 2-1\"", "; album 2: Second | \"Song 1-1\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    const std::string input = dir.path() + "/box";
    for (const auto& [folder, disc] : c.discs) ASSERT_TRUE(makeDisc(input + "/" + folder, disc, 16));
    const std::string list = dir.path() + "/LIST.TXT";
    const Outcome plain = importRun({"-r", input});
    EXPECT_EQ(plain.code, 1) << "more than 30 tracks";
    const Outcome imported = importRun({"--all", "-r", "-o", list, input});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    const std::string data = fileText(list);
    const std::vector<std::string> lines = trackLines(data);
    ASSERT_EQ(lines.size(), 16 * c.discs.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string title = "Song " + std::to_string(c.discs[i / 16].second) + "-" + std::to_string(i % 16 + 1);
      EXPECT_EQ(lines[i].substr(0, lines[i].find(',')), "\"" + title + "\"") << "line " << i;
    }
    EXPECT_EQ(markedTracks(data), c.marks) << data;

    const Outcome plan = programRun(dir.path(), std::string("'") + TAPLAN_EXE + "' 60 2:30 LIST.TXT --tapes --keep-order");
    EXPECT_EQ(plan.code, 0) << plan.err;
    EXPECT_EQ(plan.err, "");
    // ASCII data: the planner answers in Shift-JIS.
    EXPECT_EQ(test::utf8(plan.out).find("無効な行"), std::string::npos) << "a comment read as a line";
    EXPECT_NE(plan.out.find(std::to_string(lines.size()) + " Song"), std::string::npos) << "every track listed";
  }
}

// A list of one album is headed by its name, as the planner reads an album's
// line (the card's title): the album tag the tracks share (a cue sheet's
// TITLE alike), else an untagged folder's name; tracks of several albums, by
// tag or by folder, get none.
TEST(ImportRun, OneAlbumHeadsTheListWithItsName) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // folder under the input, album tag
    std::string album;                                       // "" for no album line
  };
  const Case cases[] = {
      {"tagged", {{"rip", "Midnight Motorway"}, {"rip", "Midnight Motorway"}}, "Midnight Motorway"},
      {"untagged, in its folder", {{"Kissaten Tape", ""}, {"Kissaten Tape", ""}}, "Kissaten Tape"},
      {"two albums' tags in one folder", {{"mix", "First"}, {"mix", "Second"}}, ""},
      {"two folders", {{"First", ""}, {"Second", ""}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    const std::string input = dir.path() + "/in";
    int n = 0;
    for (const auto& [folder, tag] : c.files) {
      ++n;
      const std::string tags = tag.empty() ? "" : " --comment 'ALBUM=" + tag + "' --add-comment TITLE=Song" + std::to_string(n);
      ASSERT_TRUE(test::shell("mkdir -p '" + input + "/" + folder + "' && sox -n -r 8000 -c 1" + tags + " '" + input +
                              "/" + folder + "/" + std::to_string(n) + ".flac' synth 3 sine 440"));
    }
    const std::string list = dir.path() + "/LIST.TXT";
    const Outcome imported = importRun({"-r", "-o", list, input});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::string data = fileText(list);
    std::vector<std::string> albumLines;
    std::istringstream in(data);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("; album", 0) == 0) albumLines.push_back(line);
    if (c.album.empty()) {
      EXPECT_TRUE(albumLines.empty()) << data;
      continue;
    }
    EXPECT_EQ(albumLines, std::vector<std::string>{"; album 1: " + c.album}) << data;
    EXPECT_EQ(albumNameOf(albumLines.front()), c.album);
    const Outcome plan = programRun(dir.path(), std::string("'") + TAPLAN_EXE + "' 0 1:00 LIST.TXT");
    EXPECT_EQ(plan.code, 0) << plan.err;
    EXPECT_EQ(plan.err, "");
  }
  // A cue sheet's TITLE names its album.
  const test::TempDir dir;
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && sox -n -r 44100 -c 2 -b 16 live.wav synth 6 sine 440"));
  dir.write("live.cue", "PERFORMER \"Band\"\nTITLE \"Live at the Harbour\"\nFILE \"live.wav\" WAVE\n"
                        "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:03:00\n");
  const Outcome imported = importRun({"-o", dir.path() + "/LIST.TXT", dir.path() + "/live.cue"});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_NE(fileText(dir.path() + "/LIST.TXT").find("\n; album 1: Live at the Harbour\n"), std::string::npos)
      << fileText(dir.path() + "/LIST.TXT");
}

// --all's marks and the header's counts in the notes' language: Japanese with
// --lang=ja, TAPLAN_LANG=ja or a Japanese messages locale, else English; the
// track lines are the same, and the planner takes the albums of either for
// --albums-whole's groups.
TEST(ImportRun, CommentsInTheNotesLanguageAndThePlannerGroupsEither) {
  const test::TempDir dir;
  const std::string input = dir.path() + "/box";
  for (const auto& [folder, disc] : std::vector<std::pair<std::string, int>>{{"First", 1}, {"First", 2}, {"Second", 1}}) {
    ASSERT_TRUE(makeDisc(input + "/" + folder, disc, 16));
  }
  const std::vector<std::string> english = {"; album 1: First, disc 1 | \"Song 1-1\"", "; disc 2 | \"Song 2-1\"",
                                            "; album 2: Second | \"Song 1-1\""};
  const std::vector<std::string> japanese = {"; アルバム 1: First, ディスク 1 | \"Song 1-1\"",
                                             "; ディスク 2 | \"Song 2-1\"", "; アルバム 2: Second | \"Song 1-1\""};
  struct Row {
    const char* name;
    const char* environment;  // for env(1)
    const char* option;
    bool inJapanese;
  };
  const Row rows[] = {
      {"the C locale", "-u LANGUAGE -u TAPLAN_LANG LC_ALL=C.UTF-8", "", false},
      {"--lang=en in a Japanese locale", "-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8 LC_CTYPE=C.UTF-8",
       "--lang=en", false},
      {"--lang=ja", "-u TAPLAN_LANG LC_ALL=C.UTF-8", "--lang=ja", true},
      {"TAPLAN_LANG=ja", "TAPLAN_LANG=ja LC_ALL=C.UTF-8", "", true},
      {"a Japanese messages locale", "-u LC_ALL -u LC_MESSAGES -u LANGUAGE -u TAPLAN_LANG LANG=ja_JP.UTF-8 LC_CTYPE=C.UTF-8",
       "", true},
      {"a Japanese locale, --sjis", "-u LC_ALL -u LC_MESSAGES -u LANGUAGE -u TAPLAN_LANG LANG=ja_JP.UTF-8 LC_CTYPE=C.UTF-8",
       "--sjis", true},
  };
  std::vector<std::string> tracks;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome imported = programRun(dir.path(), std::string("env ") + row.environment + " '" + TAPLAN_IMPORT_EXE +
                                                        "' --all -r -f -o LIST.TXT " + row.option + " box");
    ASSERT_EQ(imported.code, 0) << imported.err;
    std::string data = fileText(dir.path() + "/LIST.TXT");
    if (std::string(row.option) == "--sjis") {
      data = cp932ToUtf8(data);
      data.erase(std::remove(data.begin(), data.end(), '\r'), data.end());
    }
    EXPECT_EQ(markedTracks(data), row.inJapanese ? japanese : english) << data;
    EXPECT_NE(data.find(row.inJapanese ? "\n; box: 48 曲" : "\n; box: 48 tracks"), std::string::npos) << data;
    EXPECT_NE(data.find(row.inJapanese ? "\n; 48 曲、合計 " : "\n; 48 tracks, total "), std::string::npos) << data;
    if (tracks.empty()) tracks = trackLines(data);
    EXPECT_EQ(trackLines(data), tracks);

    const Outcome plan = programRun(dir.path(), std::string("LC_ALL=C.UTF-8 '") + TAPLAN_EXE +
                                                    "' 0 0 LIST.TXT --side=3:00 --tapes --albums-whole --lang=en");
    EXPECT_EQ(plan.code, 0) << plan.err;
    EXPECT_EQ(plan.err.find("marks no album"), std::string::npos) << plan.err;
    // Each album is longer than a side of 3:00: the planner says so of each.
    for (const char* album : {"the album of tracks 1-16 ", "the album of tracks 17-32 ", "the album of tracks 33-48 "}) {
      EXPECT_NE(plan.err.find(album), std::string::npos) << album << " in\n" << plan.err;
    }
  }
}

}  // namespace

namespace {

// The data file's source lines as the planner's reader takes them back.
TrackSources sourcesOf(const std::string& data, std::string& notes) {
  const test::TempDir dir;
  const std::string path = dir.write("READ.TXT", data);
  test::Capture out;
  TapePlan plan;
  bool unicode = false;
  TrackSources sources;
  EXPECT_TRUE(readDataFile(out.console, DataFileArgument{path, path, path}, InputEncoding::Auto, plan, unicode,
                           &sources));
  notes = out.notes.text;
  return sources;
}

// Where each track's audio is, written by the import and read back by the
// planner without a word: beside the data file relative to its folder,
// elsewhere absolute, a cue sheet's track with its index points, a cut title
// in full.
TEST(ImportRun, EachTrackSaysWhereItsAudioIs) {
  const test::TempDir dir;
  const test::TempDir elsewhere;
  const std::string longFolder = "music/" + std::string(150, 'f') + " é";
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && mkdir -p '" + longFolder +
                          "' && sox -n -r 44100 -c 2 -b 16 music/a.wav synth 2.5 sine 440"
                          " && flac -s music/a.wav -o music/a.flac -T 'TITLE=A title far longer than its field holds'"
                          " && cp music/a.flac '" + longFolder + "/b.flac'"
                          " && sox -n -r 44100 -c 2 -b 16 music/image.wav synth 5 sine 330"
                          " && sox -n -r 44100 -c 2 -b 16 '" + elsewhere.path() + "/c.wav' synth 1 sine 550"));
  dir.write("music/image.cue",
            "PERFORMER \"Band\"\nFILE \"image.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
            "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:02:30\n");
  struct Case {
    const char* name;
    bool toStandardOutput, sjis;
  };
  for (const Case c : {Case{"-o, UTF-8", false, false}, Case{"-o, Shift-JIS", false, true},
                       Case{"standard output", true, false}}) {
    SCOPED_TRACE(c.name);
    const test::WorkingDirectory here(c.toStandardOutput ? dir.path() + "/music" : elsewhere.path());
    std::vector<std::string> args = {dir.path() + "/music/a.flac", dir.path() + "/" + longFolder + "/b.flac",
                                     dir.path() + "/music/image.cue", elsewhere.path() + "/c.wav"};
    if (!c.toStandardOutput) args.insert(args.begin(), {"-f", "-o", dir.path() + "/LIST.TXT"});
    if (c.sjis) args.insert(args.begin(), "--sjis");
    const Outcome imported = importRun(args);
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::string data = c.toStandardOutput ? imported.out : fileText(dir.path() + "/LIST.TXT");
    std::string notes;
    const TrackSources sources = sourcesOf(data, notes);
    EXPECT_EQ(notes, "") << data;
    ASSERT_EQ(sources.tracks.size(), 5u) << data;
    // Standard output: relative to the working folder (music/), where the files within it lie.
    const std::string inMusic = c.toStandardOutput ? "" : "music/";
    EXPECT_EQ(sources.tracks[0].file, inMusic + "a.flac");
    EXPECT_EQ(sources.tracks[0].title, "A title far longer than its field holds");
    EXPECT_EQ(sources.tracks[1].file, (c.toStandardOutput ? longFolder.substr(6) : longFolder) + "/b.flac");
    EXPECT_EQ(sources.tracks[2].file, inMusic + "image.wav");
    EXPECT_EQ(sources.tracks[2].startFrame, 0);
    EXPECT_EQ(sources.tracks[2].endFrame, 2 * 75 + 30);
    EXPECT_EQ(sources.tracks[3].startFrame, 2 * 75 + 30);
    EXPECT_EQ(sources.tracks[3].endFrame, std::nullopt);
    EXPECT_EQ(sources.tracks[3].title, "");
    EXPECT_EQ(sources.tracks[4].file, elsewhere.path() + "/c.wav");
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF reads as LF
      EXPECT_LT(line.size(), data_format::pieceBytes) << line;     // with its LF
    }
    if (!c.toStandardOutput) {
      const Outcome plan = programRun(dir.path(), std::string("'") + TAPLAN_EXE + "' 0 5 LIST.TXT -N -A2");
      EXPECT_EQ(plan.err.find("LIST.TXT"), std::string::npos) << "the planner had something to say: " << plan.err;
    }
  }
}

}  // namespace

namespace {

// The importer's notes follow --lang, TAPLAN_LANG and the messages locale as
// taplan's do; a message of fixed words is translated whole.
TEST(ImportRun, NotesInTheUsersLanguage) {
  const test::TempDir dir;
  test::shell("mkdir '" + dir.path() + "/empty'");
  const std::string exe = std::string("'") + TAPLAN_IMPORT_EXE + "' ";
  const std::string english = "taplan-import: empty: no audio files in this folder\n"
                              "taplan-import: no tracks found: nothing written\n";
  const std::string japanese = "taplan-import: empty: このフォルダに音声ファイルがありません\n"
                               "taplan-import: 曲が見つかりません: 何も書きません\n";
  const struct {
    const char* settings;
    const char* options;
    bool japanese;
  } rows[] = {
      {"LC_ALL=C.UTF-8", "", false},
      {"LC_ALL=C.UTF-8 TAPLAN_LANG=ja", "", true},
      {"LC_ALL= LANG=ja_JP.UTF-8", "", true},
      {"LC_ALL= LANG=ja_JP.UTF-8 TAPLAN_LANG=en", "", false},
      {"LC_ALL=C.UTF-8", "--lang=ja ", true},
      {"LC_ALL=ja_JP.UTF-8", "--lang=en ", false},
  };
  for (const auto& row : rows) {
    const Outcome run = programRun(dir.path(), "env " + std::string(row.settings) + " " + exe + row.options + "empty");
    EXPECT_EQ(run.err, row.japanese ? japanese : english) << row.settings << " " << row.options;
  }
  // --help in Japanese only when asked for: its English is the option table's.
  EXPECT_EQ(programRun(dir.path(), exe + "--help --lang=ja").out.rfind("使い方: taplan-import", 0), 0u);
  EXPECT_EQ(programRun(dir.path(), "env LC_ALL= LANG=ja_JP.UTF-8 " + exe + "--help").out.rfind("Usage:", 0), 0u);
  const Outcome bad = programRun(dir.path(), exe + "--lang=xx empty");
  EXPECT_EQ(bad.code, exit_code::import::usage);
  EXPECT_NE(bad.err.find("--lang needs en or ja, not 'xx'"), std::string::npos) << bad.err;
}

}  // namespace
