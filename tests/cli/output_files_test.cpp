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

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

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

}  // namespace
