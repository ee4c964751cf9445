// The sides rendered end to end: audio made here with sox and flac, imported
// with the real taplan-import, planned and rendered with the real taplan (or
// in process, where the tape model's lead-in and gap are set), the side files
// read back with libsndfile.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/keyboard.h"
#include "render/render_fixtures.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Side A: 440 Hz 2.5 s, 660 Hz 3.25 s (48 kHz mono), 880 Hz 1.75 s; side B a
// cue sheet's image: 330 Hz 2.4 s, then 550 Hz 3.6 s (its INDEX 01 at 00:02:30).
constexpr const char* kMake = R"(set -e
cd "$1"
mkdir -p music
tone() { sox -n -r "$1" -c "$2" -b 16 "$3" synth "$4" sine "$5" vol 0.5; }
tone 44100 2 music/t1.wav 2.5 440
tone 48000 1 music/t2.wav 3.25 660 && flac -s music/t2.wav -o music/t2.flac && rm music/t2.wav
tone 44100 2 music/t3.wav 1.75 880
tone 44100 2 p1.wav 2.4 330
tone 44100 2 p2.wav 3.6 550
sox p1.wav p2.wav music/image.wav && flac -s music/image.wav -o music/image.flac && rm p1.wav p2.wav music/image.wav
printf 'PERFORMER "Band"\nFILE "image.flac" WAVE\n  TRACK 01 AUDIO\n    TITLE "Low"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE "High"\n    INDEX 01 00:02:30\n' > music/image.cue
)";

// Lengths in frames at 44.1 kHz, and tones, of the sides' tracks in order.
const std::vector<std::pair<int64_t, double>> kSideA = {{110250, 440}, {143325, 660}, {77175, 880}};
const std::vector<std::pair<int64_t, double>> kSideB = {{105840, 330}, {158760, 550}};

// -N -A3: the first three tracks on side A, the cue sheet's two on side B.
const std::vector<std::string> kPlan = {"0", "8", "LIST.TXT", "-N", "-A3"};

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard output after its first line, which echoes the command line.
using test::afterCommandLine;

using test::with;

// The album in `dir`, imported into dir/LIST.TXT.
bool makeAlbum(const test::TempDir& dir) {
  const std::string script = dir.write("make.sh", kMake);
  if (!test::shell("sh '" + script + "' '" + dir.path() + "' >/dev/null 2>&1")) return false;
  const test::ProcessRun imported =
      test::runProcess(TAPLAN_IMPORT_EXE, {"-o", "LIST.TXT", "music/t1.wav", "music/t2.flac", "music/t3.wav",
                                           "music/image.cue"}, dir.path());
  EXPECT_EQ(imported.code, 0) << imported.err;
  return imported.code == 0;
}

// A side read back: its length exact to the frame, the lead-in and each gap
// silent, each track's tone where it stands.
void expectSide(const std::string& path, const std::vector<std::pair<int64_t, double>>& tracks, int leadIn, int gap,
                const std::string& row) {
  const test::Sound sound = test::readSound(path);
  ASSERT_EQ(sound.rate, kRate) << row << ": " << path;
  int64_t frames = int64_t{leadIn} * kRate + int64_t{gap} * kRate * static_cast<int64_t>(tracks.size() - 1);
  for (const auto& track : tracks) frames += track.first;
  EXPECT_EQ(sound.frames(), frames) << row << ": " << path;
  int64_t at = 0;
  auto expectSilence = [&](int64_t length, const char* what) {
    for (int64_t f = at; f < at + length && f < sound.frames(); ++f) {
      if (sound.at(f, 0) != 0.0f || sound.at(f, 1) != 0.0f) {
        ADD_FAILURE() << row << ": " << path << ": sound in the " << what << " at frame " << f;
        break;
      }
    }
    at += length;
  };
  expectSilence(int64_t{leadIn} * kRate, "lead-in");
  for (size_t t = 0; t < tracks.size(); ++t) {
    if (t > 0) expectSilence(int64_t{gap} * kRate, "gap");
    const int64_t margin = tracks[t].first / 10;
    EXPECT_NEAR(test::toneOf(sound, at + margin, at + tracks[t].first - margin), tracks[t].second, 5.0)
        << row << ": " << path << ", track " << t + 1;
    at += tracks[t].first;
  }
}

TEST(RenderRun, ImportedAlbumRendersEachSideInItsOrder) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, kPlan, dir.path());
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, with(kPlan, {"--render=out"}), dir.path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(afterCommandLine(run.out), afterCommandLine(plain.out)) << "the plan's own output changed";
  // A render that went well says what it wrote, a line a side, and nothing else.
  EXPECT_EQ(run.err, plain.err + "taplan: side A: out/A.flac, 44100 Hz, 16-bit, 0:08 (3 tracks)\n"
                                 "taplan: side B: out/B.flac, 44100 Hz, 16-bit, 0:06 (2 tracks)\n");
  expectSide(dir.path() + "/out/A.flac", kSideA, 0, 0, "no tape model");
  expectSide(dir.path() + "/out/B.flac", kSideB, 0, 0, "no tape model");
  EXPECT_EQ(test::namesIn(dir.path() + "/out"), (std::set<std::string>{"A.flac", "A.m3u8", "B.flac", "B.m3u8"}));
  const std::string playlist = fileText(dir.path() + "/out/B.m3u8");
  EXPECT_NE(playlist.find("image.flac"), std::string::npos) << playlist;
}

// The tape model's lead-in and gap, set as the tape options will set them.
TEST(RenderRun, LeadInAndGapsAreSilenceExactToTheFrame) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::WorkingDirectory here(dir.path());
  NoKeyboard keyboard;
  RunState state;
  state.invocation.plan.tape.leadInSeconds = 2;
  state.invocation.plan.tape.gapSeconds = 1;
  const test::InProcessRun run = test::runInProcess(with(kPlan, {"--render=tape", "--render-format=wav"}),
                                                    keyboard, state);
  ASSERT_EQ(run.code, 0) << run.notes;
  expectSide(dir.path() + "/tape/A.wav", kSideA, 2, 1, "lead-in 2, gap 1");
  expectSide(dir.path() + "/tape/B.wav", kSideB, 2, 1, "lead-in 2, gap 1");
}

TEST(RenderRun, SeveralTapesAndAlbumOrderRenderTheirSides) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {"--keep-order", {"0", "8", "LIST.TXT", "--keep-order", "--render=keep"}, {"A.flac", "A.m3u8", "B.flac", "B.m3u8"}},
      {"--tapes=2", {"0", "4", "LIST.TXT", "--tapes=2", "--render=tapes"},
       {"1A.flac", "1A.m3u8", "1B.flac", "1B.m3u8", "2A.flac", "2A.m3u8", "2B.flac", "2B.m3u8"}},
  };
  for (const Case& c : cases) {
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, c.args, dir.path());
    ASSERT_EQ(run.code, 0) << c.name << ": " << run.out << run.err;
    const std::string folder = dir.path() + "/" + c.args.back().substr(9);
    EXPECT_EQ(test::namesIn(folder), c.files) << c.name;
    // Each side at the rate most of its tracks have: counted in seconds.
    double seconds = 0;
    for (const std::string& name : c.files) {
      if (!name.ends_with(".flac")) continue;
      const test::Sound sound = test::readSound(folder + "/" + name);
      seconds += static_cast<double>(sound.frames()) / sound.rate;
    }
    EXPECT_NEAR(seconds, 2.5 + 3.25 + 1.75 + 2.4 + 3.6, 0.001) << c.name << ": every track once";
  }
}

// What stops a render: nothing written, exit 73 after the plan's own output
// (a failed plan keeps its code); the reason on standard error.
TEST(RenderRun, NothingHalfDoneNothingGuessed) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> change;
    std::vector<std::string> args;
    int code;
    std::vector<std::string> said;  // each on standard error
    bool planned = true;            // else refused before the plan
  };
  const auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  const Case cases[] = {
      {"a source missing", [](const std::string& d) { fs::remove(d + "/music/t2.flac"); },
       with(kPlan, {"--render=out"}), 73, {"side A, track 2 \"t2\": missing", "music/t2.flac",
                                           "no side files written: 1 track cannot be rendered",
                                           "relative source files are looked for in the working folder, where the "
                                           "data file is"}},
      {"a source missing beside a linked list",
       [](const std::string& d) {
         fs::remove(d + "/music/t2.flac");
         fs::create_directory(d + "/links");
         fs::create_symlink("../LIST.TXT", d + "/links/CD.TXT");
       },
       {"0", "8", "links/CD.TXT", "-N", "-A3", "--render=out"}, 73,
       {"music/t2.flac", "relative source files are looked for in /", "/, where the file the data file's link leads to is"}},
      {"two sources not audio",
       [&](const std::string& d) {
         write(d + "/music/t1.wav", "not audio\n");
         write(d + "/music/image.flac", "not audio either\n");
       },
       with(kPlan, {"--render=out"}), 73, {"track 1 \"t1\"", "track 4 \"Low\"", "track 5 \"High\"", "3 tracks"}},
      {"a list typed by hand",
       [&](const std::string& d) { write(d + "/LIST.TXT", "a,,0:03,\nb,,0:03,\nc,,0:02,\nd,,0:02,\ne,,0:04,\n"); },
       with(kPlan, {"--render=out"}), 73, {"track 1 \"a\": no audio source", "track 5 \"e\": no audio source"}},
      {"a cue track outside its shortened image",
       [](const std::string& d) {
         test::shell("cd '" + d + "/music' && sox image.flac short.flac trim 0 1.5 && mv short.flac image.flac");
       },
       with(kPlan, {"--render=out"}), 73, {"track 5 \"High\": outside its file"}},
      {"a failed plan", [](const std::string&) {}, {"0", "1", "LIST.TXT", "--render=out"}, 1,
       {"no side files written: the plan failed (exit code 1)"}},
      {"the folder is a file", [&](const std::string& d) { write(d + "/out", "x"); },
       with(kPlan, {"--render=out"}), 73, {"'out' is not a folder"}, false},
      {"a side's name is a folder", [](const std::string& d) { fs::create_directories(d + "/out/A.flac"); },
       with(kPlan, {"--render=out"}), 73, {"no side files written: cannot write out/A.flac"}},
      {"a side's name leads to the data file",
       [](const std::string& d) {
         fs::create_directory(d + "/out");
         fs::create_symlink("../LIST.TXT", d + "/out/B.m3u8");
       },
       with(kPlan, {"--render=out"}), 73, {"no side files written: cannot write out/B.m3u8"}},
      {"a side's name is a source's",
       [&](const std::string& d) {
         fs::rename(d + "/music/t2.flac", d + "/music/A.flac");
         std::string list = fileText(d + "/LIST.TXT");
         list.replace(list.find(";@file music/t2.flac") + 7, 13, "music/A.flac");
         write(d + "/LIST.TXT", list);
       },
       with(kPlan, {"--render=music"}), 73, {"no side files written: cannot write music/A.flac"}},
      // Rendered all the same:
      {"a source replaced since the import",
       [](const std::string& d) { test::shell("cd '" + d + "/music' && sox -n -r 44100 -c 2 -b 16 t1.wav synth 5 sine 440"); },
       with(kPlan, {"--render=out"}), 0, {"side A, track 1 \"t1\": 0:05 of audio where the list says 0:03"}},
      // Beside the file the link leads to, not beside the link.
      {"a data file reached by a link from another folder",
       [](const std::string& d) {
         fs::create_directory(d + "/links");
         fs::create_symlink("../LIST.TXT", d + "/links/CD.TXT");
       },
       {"0", "8", "links/CD.TXT", "-N", "-A3", "--render=out"}, 0, {}},
      {"--normalize", [](const std::string&) {}, with(kPlan, {"--normalize", "--render=out"}), 0,
       {"side A, track 1 \"t1\": gain ", "side A, track 3 \"t3\": gain ", "side B, track 5 \"High\": gain "}},
  };
  for (const Case& c : cases) {
    const test::TempDir dir;
    ASSERT_TRUE(makeAlbum(dir));
    c.change(dir.path());
    std::vector<std::string> plainArgs = c.args;
    std::erase_if(plainArgs, [](const std::string& a) { return a.starts_with("--render") || a == "--normalize"; });
    const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, plainArgs, dir.path());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, c.args, dir.path());
    EXPECT_EQ(run.code, c.code) << c.name << ": " << run.err;
    if (c.planned) {
      EXPECT_EQ(afterCommandLine(run.out), afterCommandLine(plain.out)) << c.name << ": the plan's own output changed";
    } else {
      EXPECT_EQ(afterCommandLine(run.out), "\n") << c.name << ": refused before the data file is read";
    }
    for (const std::string& said : c.said) EXPECT_NE(run.err.find(said), std::string::npos) << c.name << ": " << run.err;
    if (c.code != 0) {
      for (const char* name : {"A.flac", "B.flac", "A.m3u8"}) {
        EXPECT_FALSE(fs::is_regular_file(dir.path() + "/out/" + name)) << c.name << ": " << name << " written";
      }
      if (fs::is_directory(dir.path() + "/out")) {
        for (const std::string& name : test::namesIn(dir.path() + "/out")) {
          EXPECT_TRUE(name == "A.flac" || name == "B.m3u8") << c.name << ": left behind: " << name;
        }
      }
    }
  }
}

// A list read from a pipe stands in no folder: its relative sources are taken
// from the working folder, where the list was made from.
TEST(RenderRun, ThePipedListsSourcesAreTakenFromTheWorkingFolder) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && cat LIST.TXT | '" + TAPLAN_EXE +
                          "' 0 8 /dev/stdin -N -A3 --render=out >/dev/null 2>err.txt"))
      << fileText(dir.path() + "/err.txt");
  EXPECT_TRUE(fs::is_regular_file(dir.path() + "/out/A.flac"));
  EXPECT_TRUE(fs::is_regular_file(dir.path() + "/out/B.flac"));
}

// A value the render options do not know ends the run before anything is
// read or printed, as every long option's does.
TEST(RenderRun, AnUnknownValueIsAUsageError) {
  const test::TempDir dir;
  dir.write("LIST.TXT", "a,,1:00,\n");
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--render-format=mp3", "--render=out"}, "invalid value 'mp3' for '--render-format'"},
      {{"--render="}, "invalid value '' for '--render'"},
      {{"--normalize=1", "--render=out"}, "option '--normalize' takes no value"},
      {{"0", "1:00", "LIST.TXT", "--render"}, "option '--render' needs a value"},
  };
  for (const auto& c : cases) {
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, c.args, dir.path());
    EXPECT_EQ(run.code, 99) << c.said;
    EXPECT_EQ(run.out, "") << c.said;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path() + "/out")) << c.said;
  }
}

// --- Stopping a render on a terminal ---

// A render of some seconds: four tracks of one 5-minute source.
struct LongRender {
  test::TempDir dir;
  bool made = test::shell("cd '" + dir.path() + "' && sox -n -r 44100 -c 2 -b 16 long.flac synth 300 sine 440 vol 0.5");
  LongRender() {
    // The first title in full holds an escape sequence that sets a terminal's title.
    dir.write("LONG.TXT", ";@file long.flac\n;@title A%1B]0;x%07\nA,,5:00,\n;@file long.flac\nB,,5:00,\n"
                          ";@file long.flac\nC,,5:00,\n;@file long.flac\nD,,5:00,\n");
  }
};

// Reads what the terminal shows until `wanted` is among it or the run ends.
bool readUntil(int master, std::string& shown, const std::string& wanted) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (shown.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    shown.append(buffer, static_cast<size_t>(got));
  }
  return shown.find(wanted) != std::string::npos;
}

// The progress bar is shown on the terminal, a title's control bytes as '?'; Esc, Ctrl-C or SIGTERM stops the
// render at once, nothing is left in the folder it made, and the terminal is
// as it was.
TEST(RenderRun, EscCtrlCAndSigtermStopCleanlyOnATerminal) {
  static const LongRender render;
  ASSERT_TRUE(render.made);
  struct Case {
    const char* name;
    const char* keys;  // typed on the terminal; none: SIGTERM is sent
  };
  for (const Case c : {Case{"Esc", "\x1b"}, Case{"Ctrl-C", "\x03"}, Case{"SIGTERM", nullptr}}) {
    const std::string folder = std::string("out-") + c.name;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(render.dir.path().c_str()) != 0) _exit(126);
      setenv("LC_ALL", "C.UTF-8", 1);
      const std::string option = "--render=" + folder;
      execl(TAPLAN_EXE, "taplan", "0", "10:00", "LONG.TXT", option.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string shown;
    EXPECT_TRUE(readUntil(master, shown, " %  side A, track 1 \"A?]0;x?\"")) << c.name << ": no progress bar: " << shown;
    EXPECT_EQ(shown.find("\x1b]0;x"), std::string::npos) << c.name << ": a title's control bytes were sent";
    if (c.keys != nullptr) {
      EXPECT_EQ(write(master, c.keys, 1), 1);
    } else {
      kill(pid, SIGTERM);
    }
    EXPECT_TRUE(readUntil(master, shown, "the render was stopped: no side files written")) << c.name << ": " << shown;
    termios after{};
    tcgetattr(master, &after);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 73) << c.name << ": status " << status;
    EXPECT_NE(after.c_lflag & ECHO, 0u) << c.name << ": echo left off";
    EXPECT_NE(after.c_lflag & ICANON, 0u) << c.name << ": line editing left off";
    EXPECT_FALSE(fs::exists(render.dir.path() + "/" + folder)) << c.name << ": the folder it made is left";
  }
}

// Any other signal that ends the run mid-render (the terminal closing, SIGQUIT,
// a timer, a file size limit...) still ends it, with no hidden half side left
// (nor the folder it made for them) and the progress line cleared.
TEST(RenderRun, AFatalSignalLeavesNoPartialFileAndClearsTheLine) {
  static const LongRender render;
  ASSERT_TRUE(render.made);
  const int signals[] = {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ};
  for (const int sent : signals) {
    SCOPED_TRACE(strsignal(sent));
    const std::string folder = "out-" + std::to_string(sent);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(render.dir.path().c_str()) != 0) _exit(126);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      setenv("LC_ALL", "C.UTF-8", 1);
      const std::string option = "--render=" + folder;
      execl(TAPLAN_EXE, "taplan", "0", "10:00", "LONG.TXT", option.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string shown;
    EXPECT_TRUE(readUntil(master, shown, " %  side A, track ")) << "no progress bar: " << shown;
    kill(pid, sent);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string rest;
    readUntil(master, rest, "\r\x1b[K");
    shown += rest;
    close(master);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sent) << "status " << status;
    const std::string clear = "\r\x1b[K";
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), clear.size())), clear) << "the line is cleared last";
    EXPECT_FALSE(fs::exists(render.dir.path() + "/" + folder)) << "the folder it made is left";
  }
}

}  // namespace
