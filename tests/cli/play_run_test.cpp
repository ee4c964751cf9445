// --play end to end: audio made here with sox and flac, imported with the real
// taplan-import, played by the real taplan on a pseudo-terminal to an ALSA
// file device (a private ~/.asoundrc: the file plugin into a file, a null
// slave), what the device got compared byte for byte with the sides --render
// writes, read back with sox.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/pty_session.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Side A: 44.1 kHz stereo, 48 kHz mono (resampled onto the side), 44.1 kHz;
// side B: one track at 48 kHz, the side's own rate.
constexpr const char* kMake = R"(set -e
cd "$1"
mkdir -p music home
tone() { sox -n -r "$1" -c "$2" -b 16 "$3" synth "$4" sine "$5" vol 0.5; }
tone 44100 2 music/t1.wav 2.5 440
tone 48000 1 music/t2.wav 3.25 660 && flac -s music/t2.wav -o music/t2.flac && rm music/t2.wav
tone 44100 2 music/t3.wav 1.75 880
tone 48000 2 music/t4.wav 2 330
)";

// -N -A3: the first three tracks on side A, the last on side B; a lead-in and gaps.
const std::vector<std::string> kPlan = {"0", "8", "LIST.TXT", "-N", "-A3", "--lead-in=1", "--gap=2"};

using test::with;

using test::afterCommandLine;

// The album in `dir`, imported into dir/LIST.TXT, and the deck: an ALSA
// device "deck" whose every sample is appended to dir/deck.raw.
bool makeAlbum(const test::TempDir& dir) {
  const std::string script = dir.write("make.sh", kMake);
  if (!test::shell("sh '" + script + "' '" + dir.path() + "' >/dev/null 2>&1")) return false;
  // "brittle" takes a tenth of a second of audio, then its pipe closes.
  dir.write("home/.asoundrc", "pcm.deck {\n  type file\n  slave.pcm null\n  file \"|cat >> " + dir.path() +
                                  "/deck.raw\"\n  format raw\n}\n"
                                  "pcm.brittle {\n  type file\n  slave.pcm null\n"
                                  "  file \"|head -c 17640 >/dev/null\"\n  format raw\n}\n");
  const test::ProcessRun imported = test::runProcess(
      TAPLAN_IMPORT_EXE, {"-o", "LIST.TXT", "music/t1.wav", "music/t2.flac", "music/t3.wav", "music/t4.wav"},
      dir.path());
  EXPECT_EQ(imported.code, 0) << imported.err;
  return imported.code == 0;
}

// A side file's samples as the raw 16-bit bytes a device is sent.
std::string rawOf(const std::string& path) {
  const std::string raw = path + ".raw";
  if (!test::shell("sox '" + path + "' -t raw -e signed -b 16 -L '" + raw + "'")) return "";
  return test::readFile(raw);
}

std::string deckOf(const test::TempDir& dir) { return test::readFile(dir.path() + "/deck.raw"); }

std::vector<std::string> deckEnv(const test::TempDir& dir) { return {"HOME=" + dir.path() + "/home"}; }

// The frames before track 3 on side A: the lead-in, two tracks, two gaps.
constexpr size_t kTrack3At = 44100 + 110250 + 88200 + 143325 + 88200;

TEST(PlayRun, TheDeckGetsTheRenderedSidesSampleForSample) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::ProcessRun rendered = test::runProcess(TAPLAN_EXE, with(kPlan, {"--render=out"}), dir.path());
  ASSERT_EQ(rendered.code, 0) << rendered.err;
  const std::string a = rawOf(dir.path() + "/out/A.flac"), b = rawOf(dir.path() + "/out/B.flac");
  ASSERT_EQ(a.size(), (kTrack3At + 77175) * 4) << "side A's length";
  ASSERT_EQ(b.size(), (48000u + 96000u) * 4) << "side B's length";

  struct Case {
    const char* name;
    std::vector<std::string> more;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"both sides", {"--play"}, a + b},
      {"from side B", {"--play=B"}, b},
      {"from track 3", {"--play-from=3"}, a.substr(kTrack3At * 4) + b},
  };
  // --normalize plays the tracks at the gains the render gave them.
  ASSERT_EQ(test::runProcess(TAPLAN_EXE, with(kPlan, {"--render=even", "--normalize"}), dir.path()).code, 0);
  const std::string evenA = rawOf(dir.path() + "/even/A.flac"), evenB = rawOf(dir.path() + "/even/B.flac");
  ASSERT_NE(evenA, a) << "--normalize changed nothing";
  cases.push_back({"--normalize", {"--play", "--normalize"}, evenA + evenB});
  for (const Case& c : cases) {
    fs::remove(dir.path() + "/deck.raw");
    test::PtySession run(TAPLAN_EXE, with(kPlan, with(c.more, {"--play-device=deck", "--countdown=0"})), dir.path(),
                         deckEnv(dir));
    for (const char* prompt : {"press Space", "press Space for side B"}) {
      if (c.more[0] == "--play=B" && std::string(prompt) != "press Space") break;
      ASSERT_TRUE(run.waitFor(prompt)) << c.name << ": " << run.shown();
      run.type(" ");
    }
    ASSERT_EQ(run.finish(), 0) << c.name << ": " << run.shown();
    EXPECT_NE(run.shown().find("Side B done: STOP the deck."), std::string::npos) << c.name << ": " << run.shown();
    const std::string deck = deckOf(dir);
    EXPECT_EQ(deck.size(), c.expected.size()) << c.name;
    EXPECT_TRUE(deck == c.expected) << c.name << ": the audio played differs from the side files";
  }
}

// A raw 16-bit tone's level (dBFS of its peaks, from its RMS) and its
// frequency (rising zero crossings a second).
void expectTone(const std::string& raw, int rate, double hertz, double dbfs, const std::string& row) {
  const size_t frames = raw.size() / 4;
  ASSERT_GT(frames, 0u) << row;
  double sum = 0;
  int64_t rises = 0;
  int16_t before = 0;
  for (size_t f = 0; f < frames; ++f) {
    int16_t left = 0;
    std::memcpy(&left, raw.data() + f * 4, 2);
    sum += static_cast<double>(left) * left;
    if (f > 0 && before < 0 && left >= 0) ++rises;
    before = left;
  }
  const double rms = std::sqrt(sum / static_cast<double>(frames)) / 32768.0;
  EXPECT_NEAR(20 * std::log10(rms * std::sqrt(2.0)), dbfs, 0.05) << row;
  EXPECT_NEAR(static_cast<double>(rises), hertz * static_cast<double>(frames) / rate, 1.0) << row;
}

// --tone with --render: tone.flac, 30 s at the level and frequency asked.
TEST(PlayRun, TheToneFileIsAtItsLevelAndFrequency) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  struct Case {
    const char* tone;
    double hertz, dbfs;
  } cases[] = {{"--tone", 1000, -14}, {"--tone=400:-10", 400, -10}, {"--tone=10k:-20", 10000, -20}};
  for (const Case& c : cases) {
    fs::remove_all(dir.path() + "/out");
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, with(kPlan, {"--render=out", c.tone}), dir.path());
    ASSERT_EQ(run.code, 0) << c.tone << ": " << run.err;
    const std::string raw = rawOf(dir.path() + "/out/tone.flac");
    EXPECT_EQ(raw.size(), 30u * 44100 * 4) << c.tone;
    expectTone(raw, 44100, c.hertz, c.dbfs, c.tone);
  }
}

// --tone with --play: the tone until Space, then the side as rendered.
TEST(PlayRun, TheToneComesBeforeTheSideUntilAKey) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  ASSERT_EQ(test::runProcess(TAPLAN_EXE, with(kPlan, {"--render=out"}), dir.path()).code, 0);
  const std::string a = rawOf(dir.path() + "/out/A.flac");
  test::PtySession run(TAPLAN_EXE, with(kPlan, {"--play=A", "--tone=400:-10", "--play-device=deck", "--countdown=0"}),
                       dir.path(), deckEnv(dir));
  ASSERT_TRUE(run.waitFor("Side A: the line-up tone, 400 Hz at -10 dBFS: set the deck's record level")) << run.shown();
  // The key once the deck has a tenth of a second of the tone.
  const std::string deckFile = dir.path() + "/deck.raw";
  const auto started = [&] { return fs::exists(deckFile) && fs::file_size(deckFile) >= 4u * 4410; };
  for (int wait = 0; wait < 2000 && !started(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(started()) << "no tone played";
  run.type(" ");
  ASSERT_TRUE(run.waitFor("Side A: set the deck to RECORD-PAUSE")) << run.shown();
  run.type("\x1b");
  EXPECT_EQ(run.finish(), 73) << run.shown();
  const std::string deck = deckOf(dir);
  ASSERT_GT(deck.size(), 4u * 4410) << "no tone played";
  expectTone(deck, 44100, 400, -10, "the tone played");
}

// --levels: a line a side on standard error, the listing as it was.
TEST(PlayRun, LevelsAreSaidForEachSide) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, kPlan, dir.path());
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, with(kPlan, {"--levels"}), dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(afterCommandLine(run.out), afterCommandLine(plain.out)) << "the listing changed";
  // Side A's tracks are all at one level: its first 3 s of sound hold the loudest.
  EXPECT_NE(run.err.find("side A: set the deck's level at "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("(the loudest 3 s, "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("side B: set the deck's level at 0:0"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": track 4 \"t4\" at "), std::string::npos) << run.err;
  fs::remove(dir.path() + "/music/t4.wav");
  const test::ProcessRun missing = test::runProcess(TAPLAN_EXE, with(kPlan, {"--levels"}), dir.path());
  EXPECT_EQ(missing.code, 73) << missing.err;
  EXPECT_NE(missing.err.find("the levels were not measured: 1 track cannot be read"), std::string::npos) << missing.err;
}

// --levels on the recording sheet: a quiet side with a loud 2-second burst
// in its second track, made with sox, is set at the burst (its middle within
// half a second, on the side's clock and in the track), measured alone or on
// the render's own pass; the CSV gives the side's second on the track's line.
TEST(PlayRun, TheSheetSetsTheLevelAtALoudBurst) {
  const test::TempDir dir;
  const std::string script = dir.write("make.sh", R"(set -e
cd "$1"
quiet() { sox -n -r 44100 -c 2 -b 16 "$1" synth "$2" sine 440 vol 0.03; }
quiet t1.wav 8
quiet before.wav 5.25
sox -n -r 44100 -c 2 -b 16 burst.wav synth 2 sine 440 vol 0.6
quiet after.wav 2.75
sox before.wav burst.wav after.wav t2.wav
)");
  ASSERT_TRUE(test::shell("sh '" + script + "' '" + dir.path() + "' >/dev/null 2>&1"));
  ASSERT_EQ(test::runProcess(TAPLAN_IMPORT_EXE, {"-o", "LIST.TXT", "t1.wav", "t2.wav"}, dir.path()).code, 0);
  // The lead-in 1 s, track 1 8 s, the gap 2 s: the burst's middle 6.25 s into track 2.
  const double inTrack = 6.25, onSide = 1 + 8 + 2 + inTrack;
  const std::vector<std::string> plan = {"0", "8", "LIST.TXT", "-N", "-A2", "--lead-in=1", "--gap=2", "--levels"};
  const auto seconds = [](const std::string& clock) {
    const size_t colon = clock.find(':');
    return std::stod(clock.substr(0, colon)) * 60 + std::stod(clock.substr(colon + 1));
  };
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{"--sheet", "s.txt"}, {"--sheet", "s.txt", "--render=out"}}) {
    SCOPED_TRACE(more.size() == 2 ? "measured alone" : "on the render's pass");
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, with(plan, more), dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string sheet = test::readFile(dir.path() + "/s.txt");
    const std::string lead = "  set the deck's level on side A at ";
    const size_t at = sheet.find(lead);
    ASSERT_NE(at, std::string::npos) << sheet;
    const std::string line = sheet.substr(at + lead.size(), sheet.find('\n', at) - at - lead.size());
    const size_t track = line.find(": track 2 \"t2\" at ");
    ASSERT_NE(track, std::string::npos) << line;
    EXPECT_NEAR(seconds(line.substr(0, track)), onSide, 0.5) << line;
    EXPECT_NEAR(seconds(line.substr(track + 18, line.find(' ', track + 18) - track - 18)), inTrack, 0.5) << line;
    // Said once on standard error too.
    const std::string said = "side A: set the deck's level at " + line.substr(0, track);
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(said), run.err.rfind(said)) << run.err;
  }
  ASSERT_EQ(test::runProcess(TAPLAN_EXE, with(plan, {"--sheet", "s.csv"}), dir.path()).code, 0);
  const std::string csv = test::readFile(dir.path() + "/s.csv");
  EXPECT_NE(csv.find("time,fades_out,level_at,peak_at\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",\"t2\",\"\",10,,17,"), std::string::npos) << csv;
}

// Through a real sound server, started here with a private runtime folder:
// PulseAudio with a null sink at side B's rate, which plays at the clock's
// pace, its monitor recorded with parec. The side takes at least its own
// length (it cannot be played faster than it is heard), and what the server
// got, from its first sound on, is the side file's.
TEST(PlayRun, ARealServerGetsTheSideAtItsPace) {
  if (!test::shell("command -v pulseaudio >/dev/null && command -v parec >/dev/null && "
                   "[ -e /usr/share/alsa/alsa.conf.d/50-pulseaudio.conf ]")) {
    GTEST_SKIP() << "pulseaudio, parec or ALSA's pulse plugin is not installed (scripts/install-deps)";
  }
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  ASSERT_EQ(test::runProcess(TAPLAN_EXE, with(kPlan, {"--render=out"}), dir.path()).code, 0);
  const std::string b = rawOf(dir.path() + "/out/B.flac");
  fs::create_directories(dir.path() + "/run");
  dir.write("pa.pa", "load-module module-null-sink sink_name=tape rate=48000\nset-default-sink tape\n"
                     "load-module module-native-protocol-unix\n");
  const std::string env = "XDG_RUNTIME_DIR='" + dir.path() + "/run' HOME='" + dir.path() + "/home' PULSE_SERVER='unix:" +
                          dir.path() + "/run/pulse/native' PULSE_RUNTIME_PATH='" + dir.path() + "/run/pulse' ";
  if (!test::shell("cd '" + dir.path() + "' && " + env +
                   "pulseaudio -n -F pa.pa --daemonize=yes --exit-idle-time=-1 >/dev/null 2>&1 && " + env +
                   "pactl info >/dev/null 2>&1")) {
    GTEST_SKIP() << "the PulseAudio server could not be started here";
  }
  // The server and the recorder are stopped on every way out of the test.
  struct Stopper {
    std::string command;
    ~Stopper() { test::shell(command); }
  } stopper{"cd '" + dir.path() + "' && { [ -f parec.pid ] && kill $(cat parec.pid); sleep 0.2; " + env +
            "pulseaudio -k; } >/dev/null 2>&1"};
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && { " + env +
                          "parec -d tape.monitor --format=s16le --rate=48000 --channels=2 --raw > rec.raw & "
                          "echo $! > parec.pid; }"));
  test::PtySession run(TAPLAN_EXE, with(kPlan, {"--play=B", "--play-device=pulse", "--countdown=0"}), dir.path(),
                       {"HOME=" + dir.path() + "/home", "XDG_RUNTIME_DIR=" + dir.path() + "/run",
                        "PULSE_SERVER=unix:" + dir.path() + "/run/pulse/native"});
  ASSERT_TRUE(run.waitFor("press Space")) << run.shown();
  run.type(" ");
  ASSERT_TRUE(run.waitFor("release PAUSE now")) << run.shown();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(run.waitFor("Side B done")) << run.shown();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.finish(), 0) << run.shown();
  test::shell(stopper.command);
  const double seconds = static_cast<double>(b.size()) / 4 / 48000;
  EXPECT_GE(took, seconds - 0.2) << "the side played faster than it is heard";
  EXPECT_EQ(run.shown().find("ran dry"), std::string::npos) << run.shown();
  const std::string rec = test::readFile(dir.path() + "/rec.raw");
  const auto firstSound = [](const std::string& raw) {
    for (size_t at = 0; at + 1 < raw.size(); at += 2) {
      if (raw[at] != 0 || raw[at + 1] != 0) return at - at % 4;
    }
    return raw.size();
  };
  const size_t inSide = firstSound(b), inRec = firstSound(rec);
  ASSERT_LT(inSide, b.size());
  ASSERT_LT(inRec, rec.size()) << "nothing recorded";
  const size_t length = std::min(b.size() - inSide, rec.size() - inRec);
  EXPECT_GT(length, (b.size() - inSide) * 9 / 10) << "the recording stops short";
  EXPECT_TRUE(rec.compare(inRec, length, b, inSide, length) == 0) << "the server got other samples than the side's";
}

// What is said at each step, and what Esc leaves: nothing more played, the
// deck's state said, exit 73.
TEST(PlayRun, PromptsAndKeysAtEachStep) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  struct Case {
    const char* name;
    std::vector<std::string> more;
    std::vector<std::pair<std::string, std::string>> steps;  // shown, then typed
    int code;
    std::string said;
  } cases[] = {
      {"Space, then Enter",
       {"--countdown=0"},
       {{"Side A: set the deck to RECORD-PAUSE, then press Space (Esc stops)", " "},
        {"release PAUSE now", ""},
        {"STOP the deck. Turn the tape over, set RECORD-PAUSE, press Space for side B", "\r"},
        {"release PAUSE now", ""}},
       0,
       "Side B done: STOP the deck."},
      {"Esc at the first prompt",
       {"--countdown=0"},
       {{"press Space (Esc stops)", "\x1b"}},
       73,
       "nothing more played: side A was not started, the tape is as it was"},
      {"Esc at the flip",
       {"--countdown=0"},
       {{"press Space (Esc stops)", " "}, {"press Space for side B", "\x1b"}},
       73,
       "side B was not started"},
      {"Esc in the countdown",
       {"--countdown=30"},
       {{"press Space (Esc stops)", " "}, {"side A starts in 30", "\x1b"}},
       73,
       "side A was not started: set the deck back to RECORD-PAUSE"},
  };
  for (const Case& c : cases) {
    test::PtySession run(TAPLAN_EXE, with(kPlan, with(c.more, {"--play", "--play-device=deck"})), dir.path(),
                         deckEnv(dir));
    for (const auto& [shown, typed] : c.steps) {
      ASSERT_TRUE(run.waitFor(shown)) << c.name << ": waiting for " << shown << " in\n" << run.shown();
      if (!typed.empty()) run.type(typed);
    }
    EXPECT_EQ(run.finish(), c.code) << c.name << ": " << run.shown();
    EXPECT_NE(run.shown().find(c.said), std::string::npos) << c.name << ": " << run.shown();
  }
}

// A device that fails in a side: the side stops, where it stopped is said, exit 73.
TEST(PlayRun, ADeviceThatFailsInASideStopsItSayingWhere) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  test::PtySession run(TAPLAN_EXE, with(kPlan, {"--play", "--play-device=brittle", "--countdown=0"}), dir.path(),
                       deckEnv(dir));
  ASSERT_TRUE(run.waitFor("press Space")) << run.shown();
  run.type(" ");
  EXPECT_EQ(run.finish(), 73) << run.shown();
  EXPECT_NE(run.shown().find("side A stopped at "), std::string::npos) << run.shown();
  EXPECT_NE(run.shown().find(": the sound device failed: "), std::string::npos) << run.shown();
  EXPECT_EQ(run.shown().find("press Space for side B"), std::string::npos) << "went on to side B";
}

// Nothing can be played: said after the listing, which stays as it is, exit 73.
TEST(PlayRun, NothingToPlayOnIsSaidAfterTheListing) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  // The program alone in a folder of its own: no module beside it.
  fs::create_directories(dir.path() + "/alone/bin");
  fs::copy_file(TAPLAN_EXE, dir.path() + "/alone/bin/taplan");
  struct Case {
    const char* name;
    std::string exe;
    std::vector<std::string> more;
    std::string said;
  } cases[] = {
      {"no such device", TAPLAN_EXE, {"--play", "--play-device=nosuch"},
       "nothing played: cannot open the sound device 'nosuch'"},
      {"no module", dir.path() + "/alone/bin/taplan", {"--play"}, "nothing played: the play module could not be loaded"},
      {"no keyboard", TAPLAN_EXE, {"--play", "--play-device=deck"},
       "nothing played: --play needs the terminal's keyboard"},
      {"no such side", TAPLAN_EXE, {"--play=2B", "--play-device=deck"}, "nothing played: the plan has no side 2B"},
      {"a track not recorded", TAPLAN_EXE, {"--play-from=9", "--play-device=deck"},
       "nothing played: track 9 is not recorded on the plan's sides"},
  };
  const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, kPlan, dir.path());
  ASSERT_EQ(plain.code, 0) << plain.err;
  for (const Case& c : cases) {
    // runProcess gives no keyboard; HOME names the deck's device.
    const test::ProcessRun run = test::runProcess(
        "/usr/bin/env", with({"HOME=" + dir.path() + "/home", c.exe}, with(kPlan, c.more)), dir.path());
    EXPECT_EQ(run.code, 73) << c.name << ": " << run.err;
    EXPECT_EQ(afterCommandLine(run.out), afterCommandLine(plain.out)) << c.name << ": the listing changed";
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(fs::exists(dir.path() + "/deck.raw") && fs::file_size(dir.path() + "/deck.raw") > 0) << c.name;
  }
}

// A track whose audio cannot be read is named before anything plays.
TEST(PlayRun, AnUnreadableTrackIsNamedBeforeAnythingPlays) {
  const test::TempDir dir;
  ASSERT_TRUE(makeAlbum(dir));
  fs::remove(dir.path() + "/music/t3.wav");
  test::PtySession run(TAPLAN_EXE, with(kPlan, {"--play", "--play-device=deck"}), dir.path(), deckEnv(dir));
  EXPECT_EQ(run.finish(), 73) << run.shown();
  EXPECT_NE(run.shown().find("side A, track 3 \"t3\": missing"), std::string::npos) << run.shown();
  EXPECT_NE(run.shown().find("nothing played: 1 track cannot be read"), std::string::npos) << run.shown();
  EXPECT_EQ(run.shown().find("RECORD-PAUSE"), std::string::npos) << "a prompt came first";
}

TEST(PlayRun, AnUnknownValueIsAUsageError) {
  const test::TempDir dir;
  dir.write("LIST.TXT", "a,,1:00,\n");
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--play=C"}, "invalid value 'C' for '--play'"},
      {{"--play=0A"}, "invalid value '0A' for '--play'"},
      {{"--play-from=0"}, "invalid value '0' for '--play-from'"},
      {{"--countdown=61", "--play"}, "invalid value '61' for '--countdown'"},
      {{"--play-device="}, "invalid value '' for '--play-device'"},
  };
  for (const auto& c : cases) {
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, c.args, dir.path());
    EXPECT_EQ(run.code, 99) << c.said;
    EXPECT_EQ(run.out, "") << c.said;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

}  // namespace
