// --master end to end: an album made here with sox and flac, imported with the
// real taplan-import, planned and mastered by the real taplan; the folder
// checked with md5sum, read back with libsndfile sample by sample, and its cue
// sheets read back by taplan-import.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "render/render_fixtures.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Side A (-N -A2): 2.3 s tagged in Japanese, 3.2 s at 48 kHz mono; side B:
// 1.8 s titled with a slash, a colon and a backslash, 4.1 s, 2.2 s.
constexpr const char* kMake = R"(set -e
cd "$1"
mkdir -p music
tone() { sox -n -r "$1" -c "$2" -b 16 "$3" synth "$4" sine "$5" vol 0.5; }
tone 44100 2 music/t1.wav 2.3 440 && flac -s -T "TITLE=夜明け" -T "ARTIST=バンド" music/t1.wav -o music/t1.flac
tone 48000 1 music/t2.wav 3.2 660
tone 44100 2 music/t3.wav 1.8 880 && flac -s -T "TITLE=a/b:c\\d" music/t3.wav -o music/t3.flac
tone 44100 2 music/t4.wav 4.1 330 && flac -s music/t4.wav -o music/t4.flac
tone 44100 2 music/t5.wav 2.2 550
rm music/t1.wav music/t3.wav music/t4.wav
)";

const std::vector<std::string> kPlan = {"0", "8", "LIST.TXT", "-N", "-A2"};

using test::with;

bool makeAlbum(const test::TempDir& dir) {
  const std::string script = dir.write("make.sh", kMake);
  if (!test::shell("sh '" + script + "' '" + dir.path() + "' >/dev/null 2>&1")) return false;
  const test::ProcessRun imported = test::runProcess(
      TAPLAN_IMPORT_EXE, {"-o", "LIST.TXT", "music/t1.flac", "music/t2.wav", "music/t3.flac", "music/t4.flac",
                          "music/t5.wav"}, dir.path());
  EXPECT_EQ(imported.code, 0) << imported.err;
  return imported.code == 0;
}

// A file's 16-bit samples as libsndfile reads them, and whether it is a plain
// 44.1 kHz, 16-bit stereo WAV.
struct Samples {
  bool cdForm = false;
  std::vector<short> data;
  int64_t frames() const { return static_cast<int64_t>(data.size() / 2); }
};
Samples samplesOf(const std::string& path) {
  Samples out;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return out;
  out.cdForm = info.samplerate == kRate && info.channels == 2 && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 &&
                (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
  out.data.resize(static_cast<size_t>(info.frames) * 2);
  out.data.resize(static_cast<size_t>(sf_readf_short(file, out.data.data(), info.frames)) * 2);
  sf_close(file);
  return out;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The track files of `side` ("A") in their order.
std::vector<std::string> trackFiles(const std::string& folder, const std::string& side) {
  std::vector<std::string> names;
  for (const std::string& name : filesIn(folder)) {
    if (name.starts_with("tracks/" + side + "_")) names.push_back(folder + "/" + name);
  }
  return names;
}

// A data file's track lines, without its comments and source lines.
std::vector<std::string> trackLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line[0] != ';') lines.push_back(line);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Nothing of a master in `dir`: no "out", no temporary beside it.
void expectNothingLeft(const std::string& dir, const std::string& row) {
  EXPECT_FALSE(fs::exists(dir + "/out")) << row;
  for (const std::string& entry : test::namesIn(dir)) {
    EXPECT_FALSE(entry.starts_with(".out")) << row << ": left behind: " << entry;
  }
}

}  // namespace

// The whole folder: checksums, the form of every file, the track files joined
// are the side, their lengths are the list's to the frame, the tone, the
// padding of side A to B's length, names safe and Japanese kept.
TEST(MasterRun, TheFolderIsWholeAndEveryFileAgreesWithTheList) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::ProcessRun run = test::runProcess(
      TAPLAN_EXE, with(kPlan, {"--gap=1", "--lead-in=2", "--master=out", "--master-tone", "--a-longer"}), dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string out = dir.path() + "/out";
  EXPECT_TRUE(test::shell("cd '" + out + "' && md5sum -c --quiet --strict MD5SUMS")) << "md5sum -c fails";

  const std::set<std::string> expected = {"A.wav", "B.wav", "A.cue", "B.cue", "MD5SUMS", "tracklist.txt",
                                          "tracklist.csv", "tracks/A_01 夜明け.wav", "tracks/A_02 t2.wav",
                                          "tracks/B_01 a_b_c_d.wav", "tracks/B_02 t4.wav", "tracks/B_03 t5.wav"};
  const std::vector<std::string> names = filesIn(out);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  // Every file but MD5SUMS is in it once.
  const std::string sums = test::readFile(out + "/MD5SUMS");
  for (const std::string& name : expected) {
    if (name == "MD5SUMS") continue;
    EXPECT_NE(sums.find("  " + name + "\n"), std::string::npos) << name;
  }

  const std::vector<test::CsvRow> csv = test::readCsv(test::readFile(out + "/tracklist.csv"));
  ASSERT_EQ(csv.size(), 6u);
  size_t row = 1;
  for (const std::string side : {"A", "B"}) {
    const Samples whole = samplesOf(out + "/" + side + ".wav");
    EXPECT_TRUE(whole.cdForm) << side;
    std::vector<short> joined;
    for (const std::string& path : trackFiles(out, side)) {
      const Samples track = samplesOf(path);
      EXPECT_TRUE(track.cdForm) << path;
      ASSERT_LT(row, csv.size());
      EXPECT_EQ(csv[row][0], side);
      EXPECT_EQ(csv[row][8], std::to_string(track.frames())) << path << ": its length is not the list's";
      EXPECT_EQ(csv[row][9], fs::relative(path, out).string());
      // The track's music starts where the list says: after the tone, the
      // lead-in and, past the first, the track before it and a gap.
      EXPECT_EQ(std::stoll(csv[row][7]), static_cast<int64_t>(joined.size() / 2) +
                                             (joined.empty() ? int64_t{37} * kRate : 0))
          << path;
      joined.insert(joined.end(), track.data.begin(), track.data.end());
      ++row;
    }
    EXPECT_TRUE(joined == whole.data) << side << ": the track files joined are not the side file";
  }

  // The tone: 1 kHz at -14 dBFS for 30 s, then 5 s of silence.
  const test::Sound a = test::readSound(out + "/A.wav");
  EXPECT_NEAR(test::toneOf(a, 0, 30 * kRate), 1000.0, 2.0);
  float peak = 0, after = 0;
  for (int64_t f = 0; f < 30 * kRate; ++f) peak = std::max(peak, std::abs(a.at(f, 0)));
  for (int64_t f = 30 * kRate + 10; f < 35 * kRate; ++f) after = std::max(after, std::abs(a.at(f, 0)));
  EXPECT_NEAR(peak, 0.1995f, 0.002f);
  EXPECT_EQ(after, 0.0f);

  // Side A (43.5 s) padded with silence to side B's 47.1 s, and said so.
  const test::Sound b = test::readSound(out + "/B.wav");
  EXPECT_EQ(a.frames(), b.frames());
  const int64_t pad = 158760;
  float tail = 0;
  for (int64_t f = a.frames() - pad + 50; f < a.frames(); ++f) tail = std::max(tail, std::abs(a.at(f, 0)));
  EXPECT_EQ(tail, 0.0f);
  EXPECT_NE(run.err.find("side A padded with 3.60 s of silence"), std::string::npos) << run.err;
  const std::string list = test::readFile(out + "/tracklist.txt");
  EXPECT_NE(list.find("padded with 3.60 s of silence"), std::string::npos) << list;
  EXPECT_NE(list.find("Line-up tone: 1000 Hz at -14 dBFS, 30 s"), std::string::npos) << list;
  EXPECT_NE(list.find("夜明け / バンド"), std::string::npos) << list;
}

// Each side's cue sheet, read back by taplan-import, gives the tracks of the
// data file it was planned from: titles, artists and times.
TEST(MasterRun, TheCueSheetsReadBackAsTheSameTracks) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, with(kPlan, {"--master=out"}), dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> readBack;
  for (const char* side : {"A", "B"}) {
    const test::ProcessRun imported = test::runProcess(
        TAPLAN_IMPORT_EXE, {"-o", std::string(side) + ".TXT", "out/" + std::string(side) + ".cue"}, dir.path());
    ASSERT_EQ(imported.code, 0) << side << ": " << imported.err;
    for (const std::string& line : trackLines(test::readFile(dir.path() + "/" + side + ".TXT"))) {
      readBack.push_back(line);
    }
  }
  EXPECT_EQ(readBack, trackLines(test::readFile(dir.path() + "/LIST.TXT")));
}

// With --tapes a folder per tape, each a whole master.
TEST(MasterRun, SeveralTapesGetAFolderEach) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::ProcessRun run =
      test::runProcess(TAPLAN_EXE, {"0", "0:04", "LIST.TXT", "--tapes", "--master=out"}, dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_TRUE(fs::is_directory(dir.path() + "/out/1"));
  int tapes = 0;
  for (const std::string& name : test::namesIn(dir.path() + "/out")) {
    ++tapes;
    EXPECT_TRUE(test::shell("cd '" + dir.path() + "/out/" + name + "' && md5sum -c --quiet MD5SUMS")) << name;
    EXPECT_TRUE(fs::is_regular_file(dir.path() + "/out/" + name + "/A.wav")) << name;
  }
  EXPECT_GE(tapes, 2);
}

// --max-side: a longer tape's sides planned within it; a window past it, or
// none to hold to it, refused before the plan.
TEST(MasterRun, MaxSideIsHonouredOrRefused) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::ProcessRun within =
      test::runProcess(TAPLAN_EXE, {"LIST.TXT", "--side=0:20", "--max-side=0:07", "--exact", "--master=out"},
                       dir.path());
  ASSERT_EQ(within.code, 0) << within.err;
  EXPECT_NE(within.err.find("each side is planned within 0:07 of tape"), std::string::npos) << within.err;
  for (const test::CsvRow& row : test::readCsv(test::readFile(dir.path() + "/out/tracklist.csv"))) {
    if (row[0] == "side") continue;
    EXPECT_LE(row[6], "0:07") << "a side of " << row[6];
  }
  struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* said;
  };
  const Refused refused[] = {
      {"a window past it", {"0", "0:10", "LIST.TXT", "--max-side=0:09", "--master=out2"}, "ends at 0:10"},
      {"nothing to hold to it", {"LIST.TXT", "--max-side=0:09", "--master=out2"}, "needs a tape"},
  };
  for (const Refused& r : refused) {
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, r.args, dir.path());
    EXPECT_EQ(run.code, 99) << r.name << ": " << run.err;
    EXPECT_NE(run.err.find(r.said), std::string::npos) << r.name << ": " << run.err;
    EXPECT_FALSE(fs::exists(dir.path() + "/out2")) << r.name;
  }
}

// A failure anywhere leaves nothing in DIR: a track missing, a track whose
// audio ends halfway through the side, a full disk (a file size limit, its
// signal ignored, so the write fails), a folder that holds something already.
TEST(MasterRun, AFailureLeavesNothing) {
  struct Case {
    const char* name;
    const char* change;  // a shell command in the album's folder
    bool limited;        // run under a file size limit
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"a track missing", "rm music/t4.flac", false, 73, "no master written: 1 track cannot be read"},
      {"a track cut short", "head -c $(( $(stat -c %s music/t4.flac) / 2 )) music/t4.flac > x && mv x music/t4.flac",
       false, 73,
       "no master written: side B, track 4 \"t4\""},
      {"a full disk", "true", true, 73, "no master written: cannot write B.wav: File too large"},
      {"a failed plan", "true", false, 1, "no master written: the plan failed"},
  };
  for (const Case& c : cases) {
    const test::TempDir dir;
    ASSERT_TRUE(makeAlbum(dir));
    ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && " + c.change)) << c.name;
    std::string command = "trap '' XFSZ; ";
    if (c.limited) command += "ulimit -f 500; ";
    command += "exec '" + std::string(TAPLAN_EXE) + "' " + (std::string(c.name) == "a failed plan" ? "0 1 LIST.TXT" : "0 8 LIST.TXT -N -A2") +
               " --master=out";
    const test::ProcessRun run = test::runProcess("/bin/bash", {"-c", command}, dir.path());
    EXPECT_EQ(run.code, c.code) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    expectNothingLeft(dir.path(), c.name);
  }

  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  fs::create_directory(dir.path() + "/out");
  dir.write("out/keep.txt", "mine\n");
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, with(kPlan, {"--master=out"}), dir.path());
  EXPECT_EQ(run.code, 73) << run.err;
  EXPECT_NE(run.err.find("'out' is not empty"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), "\n") << "refused before the data file is read";
  EXPECT_EQ(test::namesIn(dir.path() + "/out"), std::set<std::string>{"keep.txt"});

  // --render's folder is not the master's: its side files would be in it first.
  const test::ProcessRun both =
      test::runProcess(TAPLAN_EXE, with(kPlan, {"--render=new", "--master=new/"}), dir.path());
  EXPECT_EQ(both.code, 73) << both.err;
  EXPECT_NE(both.err.find("'new/' is also --render's folder"), std::string::npos) << both.err;
  EXPECT_FALSE(fs::exists(dir.path() + "/new"));
}
