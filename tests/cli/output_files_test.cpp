// The files a run makes from its plan (--card, --sheet, --render's side
// files), end to end with the real taplan: never one the run reads, never two
// of them one file, each made or named as not made. The audio is made here
// with sox, the data file with the real taplan-import; every input is compared
// byte for byte afterwards, and no hidden temporary may be left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "render/render_fixtures.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two short tones and their data file; a symbolic and a hard link to the first.
struct Album {
  test::TempDir dir;
  bool made = false;
  Album() {
    made = test::shell("cd '" + dir.path() +
                       "' && mkdir music && sox -n -r 44100 -c 2 -b 16 music/t1.wav synth 2 sine 440 && "
                       "sox -n -r 44100 -c 2 -b 16 music/t2.wav synth 3 sine 660 && ln -s music/t1.wav lnk && "
                       "ln music/t1.wav hard.wav");
    if (!made) return;
    const test::ProcessRun imported =
        test::runProcess(TAPLAN_IMPORT_EXE, {"-o", "LIST.TXT", "music/t1.wav", "music/t2.wav"}, dir.path());
    made = imported.code == 0;
  }
  std::string at(const std::string& name) const { return dir.path() + "/" + name; }
  // Every input's bytes, to compare afterwards.
  std::map<std::string, std::string> inputs() const {
    std::map<std::string, std::string> bytes;
    for (const char* name : {"LIST.TXT", "music/t1.wav", "music/t2.wav"}) bytes[name] = fileText(at(name));
    return bytes;
  }
};

// No name in `folder` or below it starts with a dot: no temporary was left.
void expectNoHiddenFile(const std::string& folder, const std::string& row) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << row << ": left behind: " << entry.path();
  }
}

// -N -A1: one track a side, a plan that always fits.
const std::vector<std::string> kPlan = {"0", "3", "LIST.TXT", "-N", "-A1"};

using test::with;

// Every file the run reads is an input under any name, and two outputs may
// not be one file: refused, exit 73, before anything is written.
TEST(OutputFiles, NothingTheRunReadsAndNoOutputTwice) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string said;
  };
  const std::vector<Row> rows = {
      {"the sheet over a source", with(kPlan, {"--sheet", "music/t1.wav"}), "the sheet 'music/t1.wav' is the input"},
      {"the card through a link to a source", with(kPlan, {"--card", "lnk"}), "the card 'lnk' is the input"},
      {"the sheet over a hard link to a source", with(kPlan, {"--sheet", "hard.wav"}), "the sheet 'hard.wav' is the input"},
      {"the sheet over a source, spelt another way", with(kPlan, {"--sheet", "./music/../music/t2.wav"}),
       "is the input"},
      {"the sheet over the data file", with(kPlan, {"--sheet", "LIST.TXT"}), "is the input"},
      {"the card and the sheet one file", with(kPlan, {"--card", "same", "--sheet", "same"}),
       "the card 'same' and the sheet 'same' are one file"},
      {"the card one of the side files", with(kPlan, {"--card", "out/A.flac", "--render=out"}),
       "the card 'out/A.flac' and the side file 'out/A.flac' are one file"},
      {"the sheet a side's playlist, spelt another way", with(kPlan, {"--sheet", "out/../out/B.m3u8", "--render=out/"}),
       "are one file"},
      {"several tapes: the sheet over a source", {"0", "3", "LIST.TXT", "--tapes", "--sheet", "music/t2.wav"},
       "the sheet 'music/t2.wav' is the input"},
      {"album order: the card over a source", {"0", "3", "LIST.TXT", "--keep-order", "--card", "music/t1.wav"},
       "the card 'music/t1.wav' is the input"},
  };
  for (const Row& row : rows) {
    const Album album;
    ASSERT_TRUE(album.made);
    const std::map<std::string, std::string> before = album.inputs();
    const std::set<std::string> names = test::namesIn(album.dir.path());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, row.args, album.dir.path());
    EXPECT_EQ(run.code, 73) << row.name << ": " << run.err;
    EXPECT_NE(run.err.find(row.said), std::string::npos) << row.name << ": " << run.err;
    EXPECT_EQ(album.inputs(), before) << row.name << ": an input was changed";
    EXPECT_EQ(test::namesIn(album.dir.path()), names) << row.name << ": something was written";
    EXPECT_TRUE(fs::is_symlink(album.at("lnk"))) << row.name;
    expectNoHiddenFile(album.dir.path(), row.name);
  }
}

// One output that cannot be written keeps none of the others from being made;
// each one not made is named, and the exit code is that of the first.
TEST(OutputFiles, EveryOutputMadeOrNamedAsNotMade) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::vector<std::string> said;
    std::vector<std::string> made;  // files that must be there afterwards
  };
  const std::vector<Row> rows = {
      {"a sheet into a missing folder, then the sides", with(kPlan, {"--sheet", "nosuch/s.txt", "--render=out"}), 73,
       {"cannot write the sheet to 'nosuch/s.txt'"}, {"out/A.flac", "out/A.m3u8", "out/B.flac", "out/B.m3u8"}},
      {"a card into a missing folder, then the sheet and the sides",
       with(kPlan, {"--card", "nosuch/c.pdf", "--sheet", "s.txt", "--render=out"}), 73, {"card"},
       {"s.txt", "out/A.flac", "out/B.flac"}},
      {"several tapes: a sheet into a missing folder, then the sides",
       {"0", "3", "LIST.TXT", "--tapes", "--sheet", "nosuch/s.csv", "--render=out"}, 73,
       {"cannot write the sheet to 'nosuch/s.csv'"}, {"out/1A.flac", "out/1B.flac"}},
  };
  for (const Row& row : rows) {
    const Album album;
    ASSERT_TRUE(album.made);
    const std::map<std::string, std::string> before = album.inputs();
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, row.args, album.dir.path());
    EXPECT_EQ(run.code, row.code) << row.name << ": " << run.err;
    for (const std::string& said : row.said) EXPECT_NE(run.err.find(said), std::string::npos) << row.name << ": " << run.err;
    for (const std::string& made : row.made) EXPECT_TRUE(fs::is_regular_file(album.at(made))) << row.name << ": " << made;
    EXPECT_EQ(album.inputs(), before) << row.name << ": an input was changed";
    expectNoHiddenFile(album.dir.path(), row.name);
  }
}

// An empty side is a valid stream of no audio in either form; a playlist
// line for a file whose name begins with '#' is no comment.
TEST(OutputFiles, AnEmptySideAndAHashInAName) {
  const Album album;
  ASSERT_TRUE(album.made);
  for (const char* format : {"flac", "wav"}) {
    SCOPED_TRACE(format);
    const std::string folder = std::string("empty-") + format;
    const test::ProcessRun run = test::runProcess(
        TAPLAN_EXE, {"0", "5", "LIST.TXT", "-N", "-A2", "--render=" + folder, std::string("--render-format=") + format},
        album.dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string side = album.at(folder + "/B." + format);
    EXPECT_TRUE(test::shell(std::string("soxi '") + side + "' >/dev/null 2>&1")) << "not a stream sox reads";
    if (std::string(format) == "flac") {
      EXPECT_TRUE(test::shell("flac -s -t '" + side + "' 2>/dev/null")) << "not a stream flac decodes";
    }
    const test::Sound sound = test::readSound(side);
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_EQ(sound.frames(), 0);
  }
  ASSERT_TRUE(test::shell("cd '" + album.dir.path() + "' && mkdir hash && cp music/t1.wav 'hash/#1 song.wav'"));
  const test::ProcessRun imported = test::runProcess(TAPLAN_IMPORT_EXE, {"-o", "HASH.TXT", "hash/#1 song.wav"},
                                                     album.dir.path());
  ASSERT_EQ(imported.code, 0) << imported.err;
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, {"0", "2", "HASH.TXT", "-N", "-A1", "--render=hash"},
                                                album.dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream playlist(album.at("hash/A.m3u8"));
  std::string line, last;
  while (std::getline(playlist, line)) last = line;
  EXPECT_EQ(last, "./#1 song.wav");
}

// What the run says when a side cannot be written or a source line cannot be
// read: the destination for a full disk (here a file size limit with SIGXFSZ
// ignored, as a full disk fails a write), never the track it was reading, nor
// the library's empty words.
TEST(OutputFiles, ClearWordsForAFailedSideAndAnUnreadableCueLine) {
  struct Row {
    const char* name;
    const char* limit;  // ulimit -f, in 512-byte blocks ("" none)
    std::vector<std::string> args;
    std::string said;
  };
  const std::vector<Row> rows = {
      {"FLAC, no room at all", "0", with(kPlan, {"--render=out"}), "no side files written: cannot write out/A.flac: File too large"},
      {"FLAC, room for a little", "8", with(kPlan, {"--render=out"}), "cannot write out/A.flac: File too large"},
      {"WAV, room for the header", "1", with(kPlan, {"--render=out", "--render-format=wav"}),
       "cannot write out/A.wav: File too large"},
      {"WAV, room for a little", "8", with(kPlan, {"--render=out", "--render-format=wav"}),
       "cannot write out/A.wav: File too large"},
      {"an unreadable ;@cue line", "", {"0", "3", "CUE.TXT", "-N", "-A1", "--render=out"},
       "side A, track 1 \"t1\": its ;@cue line cannot be read"},
  };
  for (const Row& row : rows) {
    const Album album;
    ASSERT_TRUE(album.made);
    album.dir.write("CUE.TXT", ";@file music/t1.wav\n;@cue 10-x\nt1,,0:02,\n;@file music/t2.wav\nt2,,0:03,\n");
    const std::map<std::string, std::string> before = album.inputs();
    // The limit binds the run alone: its standard error goes through a pipe.
    std::string command = "cd '" + album.dir.path() + "' && { (trap '' XFSZ; ";
    if (*row.limit != '\0') command += std::string("ulimit -f ") + row.limit + "; ";
    command += "exec '" TAPLAN_EXE "'";
    for (const std::string& arg : row.args) command += " '" + arg + "'";
    command += ") 2>&1 >/dev/null; echo $? >code.txt; } | cat >err.txt";
    ASSERT_TRUE(test::shell(command)) << row.name;
    const std::string err = fileText(album.at("err.txt"));
    EXPECT_EQ(fileText(album.at("code.txt")), "73\n") << row.name << ": " << err;
    EXPECT_NE(err.find(row.said), std::string::npos) << row.name << ": " << err;
    for (const char* never : {"No Error", "possibly a pipe", "no audio source", "(music/", "decoder"}) {
      EXPECT_EQ(err.find(never), std::string::npos) << row.name << ": " << err;
    }
    EXPECT_EQ(album.inputs(), before) << row.name << ": an input was changed";
    EXPECT_FALSE(fs::exists(album.at("out"))) << row.name << ": the folder it made is left";
    expectNoHiddenFile(album.dir.path(), row.name);
  }
}

}  // namespace

namespace {

// --filler and --spread-gaps end to end: a pool of its own folder, its tracks
// on the sheet as fillers and in the side files after the planned ones, the
// spread gaps in the sheet and as silence in the audio. Sides of 5 s: side A
// holds t1 (2 s), side B t2 (3 s); the pool's f1 (3 s) tops side A up, f2
// (2 s) side B; a side's pinned closer still ends it, its fillers before it.
TEST(OutputFiles, FillersAndSpreadGapsReachTheSheetAndTheSides) {
  const Album album;
  ASSERT_TRUE(album.made);
  ASSERT_TRUE(test::shell("cd '" + album.dir.path() +
                          "' && mkdir pool && sox -n -r 44100 -c 2 -b 16 pool/f1.wav synth 3 sine 880 && "
                          "sox -n -r 44100 -c 2 -b 16 pool/f2.wav synth 2 sine 330"));
  ASSERT_EQ(test::runProcess(TAPLAN_IMPORT_EXE, {"-o", "pool/POOL.TXT", "pool/f1.wav", "pool/f2.wav"},
                             album.dir.path()).code, 0);
  const std::vector<std::string> plan = {"0", "LIST.TXT", "-N", "-A1", "--side=0:05"};
  const test::ProcessRun filled = test::runProcess(
      TAPLAN_EXE, with(plan, {"--filler=pool/POOL.TXT", "--sheet", "s.txt", "--render=out", "--render-format=wav"}),
      album.dir.path());
  ASSERT_EQ(filled.code, 0) << filled.err;
  const std::string sheet = fileText(album.at("s.txt"));
  EXPECT_NE(sheet.find("0:02 -    0:05  2. filler 1: f1"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("0:03 -    0:05  2. filler 2: f2"), std::string::npos) << sheet;
  const test::Sound a = test::readSound(album.at("out/A.wav"));
  const test::Sound b = test::readSound(album.at("out/B.wav"));
  EXPECT_EQ(a.frames(), 5 * 44100);
  EXPECT_EQ(b.frames(), 5 * 44100);
  EXPECT_NEAR(test::toneOf(a, 3 * 44100, 5 * 44100), 880, 5) << "side A ends with f1";
  EXPECT_NEAR(test::toneOf(b, 3 * 44100, 5 * 44100), 330, 5) << "side B ends with f2";
  // The pool is an input like the data file.
  const test::ProcessRun overPool =
      test::runProcess(TAPLAN_EXE, with(plan, {"--filler=pool/POOL.TXT", "--sheet", "pool/f2.wav"}), album.dir.path());
  EXPECT_EQ(overPool.code, 73) << overPool.err;

  // t1 pinned to close side A (t2 on side B): f1 goes before it, and t1 still ends the side.
  const test::ProcessRun closed = test::runProcess(
      TAPLAN_EXE, {"0", "LIST.TXT", "--side=0:05", "--last=1", "--pin=1:A", "--pin=2:B", "--filler=pool/POOL.TXT",
                   "--sheet", "c.txt", "--render=cl", "--render-format=wav"}, album.dir.path());
  ASSERT_EQ(closed.code, 0) << closed.err;
  const std::string closedSheet = fileText(album.at("c.txt"));
  const size_t fillerLine = closedSheet.find("0:00 -    0:03  1. filler 1: f1");
  const size_t closerLine = closedSheet.find("0:03 -    0:05  2. track 1: t1");
  ASSERT_NE(fillerLine, std::string::npos) << closedSheet;
  ASSERT_NE(closerLine, std::string::npos) << closedSheet;
  EXPECT_LT(fillerLine, closerLine) << closedSheet;
  EXPECT_NE(closedSheet.find("0:05            stop, and turn"), std::string::npos) << closedSheet;
  const test::Sound closedA = test::readSound(album.at("cl/A.wav"));
  EXPECT_EQ(closedA.frames(), 5 * 44100);
  EXPECT_NEAR(test::toneOf(closedA, 0, 3 * 44100), 880, 5) << "side A opens with f1";
  EXPECT_NEAR(test::toneOf(closedA, 3 * 44100, 5 * 44100), 440, 5) << "side A ends with its closer t1";

  // Side A with both t1 and t2 (5 s) on a 0:09 side: the one gap spread to 4 s.
  const test::ProcessRun spread = test::runProcess(
      TAPLAN_EXE, {"0", "LIST.TXT", "-N", "-A2", "--side=0:09", "--spread-gaps", "--sheet", "g.txt", "--render=sp",
                   "--render-format=wav"}, album.dir.path());
  ASSERT_EQ(spread.code, 0) << spread.err;
  const std::string gaps = fileText(album.at("g.txt"));
  EXPECT_NE(gaps.find("0:02            gap 0:04"), std::string::npos) << gaps;
  EXPECT_NE(gaps.find("0:06 -    0:09  2."), std::string::npos) << gaps;
  const test::Sound side = test::readSound(album.at("sp/A.wav"));
  EXPECT_EQ(side.frames(), 9 * 44100);
  EXPECT_NEAR(test::toneOf(side, 2 * 44100 + 100, 6 * 44100 - 100), 0, 1) << "four seconds of silence";
}

}  // namespace
