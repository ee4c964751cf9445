// The side files: their length, silence and tones sample by sample, the common
// rate and depth, the destination's rules, cancelling and normalizing.
#include "render/side_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "render/loudness.h"
#include "render/render_fixtures.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

namespace {

using test::namesIn;
using test::readSound;
using test::side;
using test::Sound;
using test::track;

// Relative track paths in the tests resolve against the generated sources. Tests assert that
// renderSources() is not empty before relying on it, since an empty folder would leave those paths
// relative to the working directory.
RenderRequest requestFor(const std::string& folder, std::vector<SideSource> sides) {
  RenderRequest request;
  request.folder = folder;
  request.sourceFolder = test::renderSources();
  request.sides = std::move(sides);
  return request;
}

// Rounds to the nearest frame: a product such as 1.7 * 48000 may fall a hair below 81600 in
// floating point, and truncating it would lose a frame.
int64_t framesOf(double seconds, int rate) { return std::llround(seconds * rate); }

// Every sample of frames [from, to) is zero on both channels.
void expectSilence(const Sound& sound, int64_t from, int64_t to, const std::string& what) {
  for (int64_t f = from; f < to; ++f) {
    // Compared with exact zero, so even the faintest noise in a gap or lead-in fails.
    if (sound.at(f, 0) != 0 || sound.at(f, 1) != 0) {
      ADD_FAILURE() << what << ": sound at frame " << f << " of the silence " << from << "-" << to;
      // One report is enough: a side shifted by a few frames would otherwise fail for thousands of
      // them.
      return;
    }
  }
}

// Frames [at, at + source's) of the side are the source's, mono on both channels.
void expectSamples(const Sound& sound, int64_t at, const Sound& source, int64_t first, int64_t count,
                   const std::string& what) {
  for (int64_t f = 0; f < count; ++f) {
    for (int c = 0; c < 2; ++c) {
      // A mono source is expected at full level on both channels, so its channel 0 is read twice.
      const float want = source.at(first + f, source.channels == 1 ? 0 : c);
      // Exact equality holds just for audio that is neither resampled, faded nor given a gain; use
      // a tolerance or toneOf for the others.
      if (sound.at(at + f, c) != want) {
        ADD_FAILURE() << what << ": frame " << f << " channel " << c << " is " << sound.at(at + f, c) << ", not "
                      << want;
        return;
      }
    }
  }
}

// --- A side at one rate: every sample where it belongs ---------------------

TEST(SideRenderer, SideIsLeadInTracksAndGapsExactToTheSample) {
  // Walks the written side with a running position, checking each gap and track against the source
  // files, so one frame too many or too few anywhere shows up at the part where it happens. Both
  // file formats must give the same samples.
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  struct Row {
    RenderFormat format;
    const char* file;
  };
  for (const Row& row : {Row{RenderFormat::Flac, "A.flac"}, Row{RenderFormat::Wav, "A.wav"}}) {
    SCOPED_TRACE(row.file);
    test::TempDir out;
    // The image's second and third tracks: CD frames 114-264, and 264 to its end.
    RenderRequest request = requestFor(out.path(), {side("A",
                                                         {track("t440.flac", 1, 2), track("t660_mono.wav", 2, 1),
                                                          track("image.flac", 3, 2, 114, 264), track("t600.aiff", 4, 3),
                                                          track("image.flac", 5, 1, 264)},
                                                         2.5, 1.75)});
    request.format = row.format;
    const RenderResult result = renderSides(request, {});
    ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
    // The exact set of names also proves that no temporary file is left beside the side and its
    // playlist.
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{row.file, "A.m3u8"}));
    std::ifstream playlist(out.path() + "/A.m3u8");
    const std::string text((std::istreambuf_iterator<char>(playlist)), std::istreambuf_iterator<char>());
    // Cue times are CD frames over 75: 114 / 75 = 1.520 and 264 / 75 = 3.520. Track 5 has no end
    // point, so it gets a start time and no stop time. Lengths are rounded, 2.25 s to 2 and 1.4 s
    // to 1.
    EXPECT_EQ(text, "#EXTM3U\n#EXTINF:2,Track 1\n" + dir + "/t440.flac\n#EXTINF:1,Track 2\n" + dir +
                        "/t660_mono.wav\n#EXTINF:2,Track 3\n#EXTVLCOPT:start-time=1.520\n"
                        "#EXTVLCOPT:stop-time=3.520\n" + dir + "/image.flac\n#EXTINF:1,Track 4\n" + dir +
                        "/t600.aiff\n#EXTINF:1,Track 5\n#EXTVLCOPT:start-time=3.520\n" + dir + "/image.flac\n");

    const Sound sound = readSound(out.path() + "/" + row.file);
    ASSERT_EQ(sound.channels, 2);
    ASSERT_EQ(sound.rate, 44100);
    const Sound image = readSound(dir + "/image.flac");
    struct Part {
      Sound source;
      int64_t first, count;
      double tone;
    };
    // At 44.1 kHz a CD frame is 44100 / 75 = 588 samples per channel, so the third part begins at
    // 114 * 588 = 67032 and runs 150 * 588 = 88200 frames, two seconds. The last has the 90 CD
    // frames from 264 to the image's end at 354.
    const std::vector<Part> parts = {{readSound(dir + "/t440.flac"), 0, 99225, 440},
                                     {readSound(dir + "/t660_mono.wav"), 0, 61740, 660},
                                     {image, 114 * 588, 150 * 588, 500},
                                     {readSound(dir + "/t600.aiff"), 0, 48510, 600},
                                     {image, 264 * 588, 90 * 588, 700}};
    // 2.5 s and 1.75 s at 44100 Hz.
    const int64_t leadIn = 110250, gap = 77175;
    int64_t at = leadIn;
    expectSilence(sound, 0, leadIn, "lead-in");
    for (size_t i = 0; i < parts.size(); ++i) {
      const Part& part = parts[i];
      const std::string name = "track " + std::to_string(i + 1);
      if (i > 0) {
        expectSilence(sound, at, at + gap, "gap before " + name);
        at += gap;
      }
      expectSamples(sound, at, part.source, part.first, part.count, name);
      // The sample comparison trusts the source as read back; the tone shows independently that
      // the right piece of audio is there, above all for the two cuts from one image.
      EXPECT_NEAR(test::toneOf(sound, at, at + part.count), part.tone, part.tone * 0.01) << name;
      at += part.count;
    }
    // The position stops right after the last track, so a gap written behind it would fail here.
    EXPECT_EQ(sound.frames(), at) << "lead-in + tracks + gaps";

    ASSERT_EQ(result.sides.size(), 1u);
    const SideReport& report = result.sides[0];
    EXPECT_EQ(report.frames, at);
    EXPECT_EQ(report.bits, 16);
    ASSERT_EQ(report.tracks.size(), 5u);
    EXPECT_NEAR(report.tracks[3].realSeconds, 1.1, 1e-9);
    // Listed at 3 s, heard for 1.1: a replaced file. The others are within a second.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(report.tracks[i].lengthDiffers, i == 3) << "track " << i + 1;
  }
}

// --- Rates, depths and channels --------------------------------------------

TEST(SideRenderer, MixedRatesTakeTheMostCommonRateAndResampleTheRest) {
  // Two of the three sources are at 48 kHz, so those two must pass through untouched while the
  // 44.1 kHz one in the middle is resampled. Having it in the middle shows whether its length
  // pushes the third track out of place.
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  test::TempDir out;
  const RenderRequest request = requestFor(
      out.path(), {side("B", {track("t880_48k24.flac", 1), track("t440.flac", 2), track("t330_48k.flac", 3)}, 1.0, 0.5)});
  const RenderResult result = renderSides(request, {});
  ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
  const SideReport& report = result.sides.at(0);
  EXPECT_EQ(report.sampleRate, 48000);
  EXPECT_EQ(report.bits, 24) << "one source has 24-bit samples";

  const Sound sound = readSound(out.path() + "/B.flac");
  ASSERT_EQ(sound.rate, 48000);
  const int64_t leadIn = 48000, gap = 24000, first = framesOf(1.7, 48000), third = framesOf(1.3, 48000);
  // The resampled length is worked out from the total instead of assumed, since a resampler may
  // end a frame or two off the ideal 108000. The positions after it use this figure.
  const int64_t resampled = report.frames - leadIn - 2 * gap - first - third;
  EXPECT_NEAR(static_cast<double>(resampled), 2.25 * 48000, 2) << "the 44.1 kHz track's length at 48 kHz";
  EXPECT_NEAR(report.tracks[1].realSeconds, 2.25, 0.001);
  expectSilence(sound, 0, leadIn, "lead-in");
  // The exact comparison works at 24 bits because a float holds 24-bit samples without loss.
  expectSamples(sound, leadIn, readSound(dir + "/t880_48k24.flac"), 0, first, "the 24-bit track, unchanged");
  int64_t at = leadIn + first;
  expectSilence(sound, at, at + gap, "first gap");
  at += gap;
  // Resampling changes the sample values, so this track is checked by its pitch.
  EXPECT_NEAR(test::toneOf(sound, at, at + resampled), 440, 4);
  at += resampled;
  expectSilence(sound, at, at + gap, "second gap");
  at += gap;
  expectSamples(sound, at, readSound(dir + "/t330_48k.flac"), 0, third, "the third track");
  EXPECT_EQ(sound.frames(), at + third);
}

TEST(SideRenderer, LossyAndOtherFormatsDecodeInOrder) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  struct Row {
    const char* file;
    double seconds, tone;
  };
  const std::vector<Row> rows = {{"t550.mp3", 1.8, 550}, {"t770.ogg", 1.6, 770}, {"t990.opus", 1.5, 990},
                                 {"t600.aiff", 1.1, 600}, {"t520_48k.wav", 0.9, 520}};
  std::vector<TrackSource> tracks;
  // The number comes from the size before the push, so tracks count from 1.
  for (const Row& row : rows) tracks.push_back(track(row.file, static_cast<int>(tracks.size()) + 1, row.seconds));
  test::TempDir out;
  const RenderResult result = renderSides(requestFor(out.path(), {side("A", tracks, 0, 1.0)}), {});
  ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
  const Sound sound = readSound(out.path() + "/A.flac");
  ASSERT_EQ(sound.rate, 44100);
  int64_t at = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TrackReport& report = result.sides[0].tracks[i];
    // Lossy coders work in blocks and may pad the ends, so the decoded length may differ from the
    // nominal one by up to 0.03 s.
    EXPECT_NEAR(report.realSeconds, rows[i].seconds, 0.03) << rows[i].file;
    // Taken from the reported length, not the nominal one, so that small differences do not add up
    // and move the window off the later tracks.
    const int64_t frames = framesOf(report.realSeconds, 44100);
    // The middle of each track: a lossy coder's start and end may ring.
    EXPECT_NEAR(test::toneOf(sound, at + frames / 4, at + frames * 3 / 4), rows[i].tone, rows[i].tone * 0.01)
        << rows[i].file;
    // The gap of one second is 44100 frames at the side's rate.
    at += frames + 44100;
  }
  // The loop also stepped over a gap after the last track, which the side does not have.
  EXPECT_EQ(sound.frames(), at - 44100);
}

TEST(SideRenderer, MoreChannelsAreFoldedOntoTwo) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  test::TempDir out;
  const RenderResult result = renderSides(requestFor(out.path(), {side("A", {track("quad.wav", 1)})}), {});
  ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
  const Sound sound = readSound(out.path() + "/A.flac");
  // The separate channel files give the expected mix; the fourth is silent and needs no file here,
  // which leaves the right side as half of channel 2.
  const Sound c0 = readSound(dir + "/c0.wav"), c1 = readSound(dir + "/c1.wav"), c2 = readSound(dir + "/c2.wav");
  ASSERT_EQ(sound.frames(), c0.frames());
  // Channels 1 and 3 on the left, 2 and 4 (silent) on the right, each pair averaged.
  for (int64_t f = 0; f < sound.frames(); ++f) {
    const float left = (c0.at(f, 0) + c2.at(f, 0)) / 2, right = c1.at(f, 0) / 2;
    // An average can fall halfway between two 16-bit values, so a difference of up to one step is
    // accepted.
    if (std::abs(sound.at(f, 0) - left) > 1.0f / 32768 || std::abs(sound.at(f, 1) - right) > 1.0f / 32768) {
      FAIL() << "frame " << f << ": " << sound.at(f, 0) << "/" << sound.at(f, 1) << ", not " << left << "/" << right;
    }
  }
}

// The third row is a three-way tie, two tracks at each rate, and the highest wins. A side without
// tracks falls back to 44100.
TEST(SideRenderer, SampleRateIsTheMostCommonAndTheHigherOnATie) {
  struct Row {
    std::vector<int> rates;
    int expected;
  };
  const std::vector<Row> rows = {{{44100, 48000, 44100}, 44100},
                                 {{44100, 48000}, 48000},
                                 {{96000, 48000, 48000, 44100, 96000, 44100}, 96000},
                                 {{22050}, 22050},
                                 {{}, 44100}};
  for (const Row& row : rows) {
    std::vector<CheckedTrack> tracks;
    // Just the sample rate differs between these tracks; the other values are fillers.
    for (int rate : row.rates) tracks.push_back({"", {rate, 2, 1, 16}, 0, 1});
    EXPECT_EQ(sideSampleRate(tracks), row.expected) << "row with " << row.rates.size() << " tracks";
  }
}

TEST(SideRenderer, CueIndexPointsFallOnExactFrames) {
  struct Row {
    int64_t cdFrame;
    int rate;
    int64_t expected;
  };
  // 75 a second: exact at the CD's rate and 48 kHz; at 22.05 kHz too, and
  // rounded down where the rate has no whole number of frames per CD frame.
  const std::vector<Row> rows = {{114, 44100, 67032}, {75, 48000, 48000}, {1, 22050, 294},
                                 {1, 8000, 106},      {0, 44100, 0},      {20 * 60 * 75, 96000, 115200000}};
  for (const Row& row : rows) {
    // The frame is cdFrame * rate / 75: 114 * 44100 / 75 = 67032, while 8000 / 75 = 106.67 gives
    // 106. The last row's product, 90000 * 96000, is beyond 32 bits, so the calculation has to be
    // done in 64.
    EXPECT_EQ(frameAt(row.cdFrame, row.rate), row.expected) << row.cdFrame << " at " << row.rate;
  }
}

// --- Normalizing -----------------------------------------------------------

TEST(SideRenderer, NormalGainsReachOneLoudnessWithoutPassingTheCeiling) {
  // The gains bring each track to -23 LUFS, then drop together if a peak would pass -1 dBFS. In
  // the second row -30 needs +7 dB, which lifts a -6 dB peak to +1; that is 2 dB too much, so -13
  // and 7 become -15 and 5. Lowering them together keeps the tracks equally loud.
  struct Row {
    const char* name;
    std::vector<TrackLoudness> tracks;
    std::vector<double> gains;
  };
  // Silence measures as minus infinity, and the gain to reach the reference would be infinite;
  // such a track is expected to get 0 dB.
  const double inf = std::numeric_limits<double>::infinity();
  // Peaks are linear amplitudes: -6 dB is about 0.501, -20 dB is 0.1.
  const double peak0dB = 1.0, peakMinus6 = std::pow(10.0, -6.0 / 20), peakMinus20 = 0.1;
  const std::vector<Row> rows = {
      {"both to the reference", {{-10, peakMinus6}, {-30, peakMinus20}}, {-13, 7}},
      // +7 dB would put the second's peak at +1 dBFS: both 2 dB lower.
      {"a quiet track's peak", {{-10, peakMinus6}, {-30, peakMinus6}}, {-15, 5}},
      {"a full-scale peak", {{-14, peakMinus6}, {-24, peak0dB}}, {-11, -1}},
      {"silence keeps its level", {{-20, peakMinus6}, {-inf, 0}}, {-3, 0}},
  };
  for (const Row& row : rows) {
    const std::vector<double> gains = normalGains(row.tracks);
    ASSERT_EQ(gains.size(), row.gains.size()) << row.name;
    for (size_t i = 0; i < gains.size(); ++i) EXPECT_NEAR(gains[i], row.gains[i], 1e-9) << row.name << " " << i;
  }
}

// Measures the written files again with the loudness meter, so the gains are checked by their
// effect and not just as reported. The sides share one reference, so a loud track on A and a quiet
// one on B must meet.
TEST(SideRenderer, NormalizeBringsTracksOfBothSidesToOneLoudness) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  test::TempDir out;
  RenderRequest request =
      requestFor(out.path(), {side("A", {track("loud.wav", 1)}), side("B", {track("quiet.wav", 2), track("t440.flac", 3)}, 0, 2)});
  request.normalize = true;
  const RenderResult result = renderSides(request, {});
  ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
  ASSERT_EQ(result.sides.size(), 2u);
  EXPECT_LT(result.sides[0].tracks[0].gainDb, -15) << "the loud track is turned down";
  EXPECT_GT(result.sides[1].tracks[0].gainDb, 2) << "the quiet one up";

  struct Part {
    const char* file;
    int64_t from, to;
  };
  // Frame ranges at 44.1 kHz. On side B the quiet track takes 3 s and the gap 2 s, so t440 starts
  // at 5 s; its 2.25 s reach past the 7 s mark, which keeps the range inside the music.
  const std::vector<Part> parts = {{"A.flac", 0, 3 * 44100}, {"B.flac", 0, 3 * 44100}, {"B.flac", 5 * 44100, 7 * 44100}};
  for (const Part& part : parts) {
    const Sound sound = readSound(out.path() + "/" + part.file);
    LoudnessMeter meter;
    std::string reason;
    ASSERT_TRUE(meter.open(sound.rate, reason));
    // Samples are interleaved, so the offset is doubled, while the count stays in frames.
    meter.add(sound.samples.data() + part.from * 2, part.to - part.from);
    EXPECT_NEAR(meter.integratedLufs(), -23, 0.3) << part.file << " from " << part.from;
    // The ceiling is -1 dB, about 0.891; the factor leaves room for rounding to the file's sample
    // depth.
    EXPECT_LE(meter.truePeak(), std::pow(10.0, -1.0 / 20) * 1.001) << part.file;
  }
}

// --- Where the files go ----------------------------------------------------

TEST(SideRenderer, DestinationsThatAreRefused) {
  // Each row prepares the output folder with a shell command, then renders one side into it.
  // Refused rows must leave the folder's names as they were; the two written rows must replace an
  // earlier render.
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  struct Row {
    const char* name;
    const char* setUp;  // shell, in the output folder
    // Puts A.m3u8 among the request's keepPaths, so that the playlist would overwrite a file the
    // caller wants kept.
    bool keepThePlaylist;
    const char* error;  // empty: written
  };
  const std::vector<Row> rows = {
      {"a folder where the side goes", "mkdir A.flac", false, "A.flac: it is a folder, not a regular file"},
      {"a dangling link where the side goes", "ln -s elsewhere A.flac", false,
       "A.flac: it is a dangling link: not writing through it"},
      {"a pipe where the playlist goes", "mkfifo A.m3u8", false, "A.m3u8: it is a FIFO, not a regular file"},
      {"a source where the side goes", "cp \"$SOURCES/t440.flac\" A.flac", false, "A.flac: it is the input "},
      {"the data file where the playlist goes", "touch A.m3u8", true, "A.m3u8: it is the input "},
      {"an earlier render", "echo old > A.flac && echo old > A.m3u8", false, ""},
      // Followed to the file it leads to, which is replaced; the link stays.
      {"a link to an earlier render", "echo old > old.flac && ln -s old.flac A.flac && echo old > A.m3u8", false, ""},
  };
  for (const Row& row : rows) {
    test::TempDir out;
    ASSERT_TRUE(test::shell("cd '" + out.path() + "' && SOURCES='" + dir + "' && " + row.setUp)) << row.name;
    // Taken after the set-up, so the comparison below shows what the render itself added or
    // removed.
    const std::set<std::string> before = namesIn(out.path());
    // A source in the output folder, so that a side written over it would be noticed.
    std::vector<TrackSource> tracks = {track(dir + "/t440.flac", 1)};
    if (std::string(row.setUp).find("cp ") == 0) tracks.push_back(track(out.path() + "/A.flac", 2));
    RenderRequest request = requestFor(out.path(), {side("A", tracks)});
    if (row.keepThePlaylist) request.keepPaths = {out.path() + "/A.m3u8"};
    const RenderResult result = renderSides(request, {});
    if (*row.error == '\0') {
      EXPECT_EQ(result.status, RenderResult::Status::Written) << row.name << ": " << result.error;
      // t440.flac's 2.25 s at 44.1 kHz, which proves that the old text was replaced by audio.
      EXPECT_EQ(readSound(out.path() + "/A.flac").frames(), 99225) << row.name;
      // Both files were there before in these rows, so the same set of names means that no
      // temporary stayed behind.
      EXPECT_EQ(namesIn(out.path()), before) << row.name;
      if (std::filesystem::is_symlink(out.path() + "/A.flac")) {
        // Read under the target's own name: the new audio must be in old.flac, not in a file that
        // took the link's place.
        EXPECT_EQ(readSound(out.path() + "/old.flac").frames(), 99225) << row.name;
      }
      continue;
    }
    EXPECT_EQ(result.status, RenderResult::Status::Refused) << row.name;
    EXPECT_NE(result.error.find(row.error), std::string::npos) << row.name << ": " << result.error;
    EXPECT_EQ(namesIn(out.path()), before) << row.name << ": nothing written";
  }
}

// A side's name becomes a file name, so an empty one, one with a slash and one with a leading dot
// are refused. The repeated name is not next to its twin, so comparing neighbours would not find
// it; two such sides would write the same file.
TEST(SideRenderer, NamesThatCannotNameASideFile) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  struct Row {
    std::vector<std::string> names;
    const char* error;
  };
  const std::vector<Row> rows = {{{""}, "'' cannot name a side's file"},
                                 {{"A/B"}, "'A/B' cannot name a side's file"},
                                 {{".A"}, "'.A' cannot name a side's file"},
                                 {{"A", "B", "A"}, "two sides are named A"}};
  for (const Row& row : rows) {
    test::TempDir out;
    std::vector<SideSource> sides;
    // The track itself renders, so the name is the sole reason for a refusal.
    for (const std::string& name : row.names) sides.push_back(side(name, {track("t440.flac", 1)}));
    const RenderResult result = renderSides(requestFor(out.path(), sides), {});
    EXPECT_EQ(result.status, RenderResult::Status::Refused) << row.error;
    EXPECT_EQ(result.error, row.error);
    EXPECT_TRUE(namesIn(out.path()).empty()) << row.error;
  }
}

// --- Stopping ----------------------------------------------------------------

TEST(SideRenderer, CancellingLeavesNothingHalfWritten) {
  // The progress callback raises the cancel flag from inside the job, at the second track of a
  // chosen side, which makes the moment of stopping repeatable. Whichever side or pass it hits,
  // the folder must end up empty.
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  struct Row {
    const char* name;
    int cancelOnSide;
    bool normalize;
    std::set<std::string> left;
  };
  const std::vector<Row> rows = {{"on side A", 0, false, {}},
                                 {"on side B: side A, though whole, waits for it", 1, false, {}},
                                 {"while measuring loudness", 0, true, {}}};
  for (const Row& row : rows) {
    test::TempDir out;
    RenderRequest request =
        requestFor(out.path(), {side("A", {track("t440.flac", 1), track("image.flac", 2)}),
                                side("B", {track("t440.flac", 3), track("image.flac", 4)})});
    request.normalize = row.normalize;
    std::atomic<bool> cancel{false};
    // Starts below zero so that a first report of 0 frames still counts as an advance.
    int64_t lastDone = -1, total = 0;
    RenderControl control;
    control.cancel = &cancel;
    control.progress = [&](const RenderProgress& p) {
      // Progress must rise strictly from one report to the next, also across tracks and sides.
      EXPECT_GT(p.doneFrames, lastDone) << row.name;
      lastDone = p.doneFrames;
      total = p.totalFrames;
      // Track index 1 is the side's second track. Matching measuring with normalize makes the
      // normalizing row stop in its first pass, before any rendering, and the others while
      // rendering.
      if (p.side == row.cancelOnSide && p.track == 1 && p.measuring == row.normalize) cancel = true;
    };
    const RenderResult result = renderSides(request, control);
    EXPECT_EQ(result.status, RenderResult::Status::Cancelled) << row.name;
    EXPECT_EQ(namesIn(out.path()), row.left) << row.name;
    // Shows that the job really stopped early rather than finishing and then reporting a cancel.
    EXPECT_LT(lastDone, total) << row.name;
  }
}

// The status is Failed, not Refused: the file passes the check of the sources, and the shortage
// comes to light while its audio is read. Side A is complete by then but must not appear, since
// the sides are published together.
TEST(SideRenderer, AFileCutShortStopsTheJobAndNamesTheTrack) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  test::TempDir out;
  const RenderRequest request =
      requestFor(out.path(), {side("A", {track("t440.flac", 1)}), side("B", {track("t440.flac", 2), track("cut.flac", 3)})});
  const RenderResult result = renderSides(request, {});
  EXPECT_EQ(result.status, RenderResult::Status::Failed);
  EXPECT_EQ(result.error.find("side B, track 3 \"Track 3\" (cut.flac): its audio ends"), 0u) << result.error;
  EXPECT_TRUE(namesIn(out.path()).empty()) << "nothing written, side A neither";
}

TEST(SideRenderer, ProgressCountsUpToTheWholeJob) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  test::TempDir out;
  RenderRequest request = requestFor(out.path(), {side("A", {track("t440.flac", 1)}), side("B", {track("image.flac", 2)})});
  request.normalize = true;
  // Overwritten by each report, so after the render it holds the final one.
  RenderProgress last;
  RenderControl control;
  control.progress = [&](const RenderProgress& p) { last = p; };
  ASSERT_EQ(renderSides(request, control).status, RenderResult::Status::Written);
  // Normalizing reads each source twice, so the total is 2 * (99225 + 208152) = 614754 frames;
  // 208152 is the image's 354 CD frames at 588 each.
  EXPECT_EQ(last.totalFrames, 2 * (99225 + 208152)) << "read twice: measured, then rendered";
  EXPECT_EQ(last.doneFrames, last.totalFrames);
  EXPECT_EQ(last.side, 1);
}

// --- The one stream: what the render, the player and the master share -----

// Counts what is put, and where the sink was told each track's music begins.
class CountingSink final : public SideSink {
 public:
  // Silence comes through here as well as music, so the sum is the position in the stream,
  // whatever the samples are.
  bool put(const float*, int64_t frames, std::string&) override {
    put_ += frames;
    return true;
  }
  bool trackStarts(size_t t, std::string&) override {
    // Records the position at the moment of the call, so a call made before the gap was put, or
    // after the track's first samples, shows up as a wrong number.
    called.push_back({t, put_});
    return true;
  }
  int64_t put_ = 0;
  std::vector<std::pair<size_t, int64_t>> called;
};

// Adds up the expected gaps and the reported track lengths, and compares that with both the
// returned starts and the positions the sink saw. From the beginning, track 1 starts at 22050,
// track 2 at 22050 + 99225 = 121275 and track 3, after 48510 frames and a gap of 11025, at 180810.
TEST(SideStream, EachTracksStartHonoursItsOwnGapAndTheSinkIsToldThere) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  constexpr int rate = 44100;
  // Lead-in 0.5 s, the side's gap 2 s; track 3 has its own gap of 0.25 s,
  // track 2 its own of none.
  SideSource source = side("A", {track("t440.flac", 1), track("t600.aiff", 2), track("t440.flac", 3)}, 0.5, 2);
  // Zero is a gap of its own, meaning none; a negative value, as used at the end of this test,
  // means that the side's gap applies.
  source.tracks[1].gapBeforeSeconds = 0;
  source.tracks[2].gapBeforeSeconds = 0.25;
  RenderRequest request = requestFor("", {source});
  std::vector<TrackProblem> problems;
  const auto checked = checkSources(request, problems);
  ASSERT_TRUE(problems.empty());
  struct Row {
    const char* name;
    size_t first;
    // The first entry is what comes before the first streamed track: the lead-in from the start of
    // the side, nothing when starting at a later track.
    std::vector<int64_t> gaps;  // before each track streamed
  };
  const int64_t leadIn = framesOf(0.5, rate);
  for (const Row& row : {Row{"from the start", 0, {leadIn, 0, framesOf(0.25, rate)}},
                         Row{"from track 2", 1, {0, framesOf(0.25, rate)}},
                         Row{"from track 3", 2, {0}}}) {
    SCOPED_TRACE(row.name);
    CountingSink sink;
    const StreamedSide streamed = streamSide(source, checked[0], {}, rate, row.first, sink);
    ASSERT_EQ(streamed.step, StreamStep::Done);
    ASSERT_EQ(streamed.trackStarts.size(), row.gaps.size());
    ASSERT_EQ(sink.called.size(), row.gaps.size());
    int64_t at = 0;
    for (size_t i = 0; i < row.gaps.size(); ++i) {
      at += row.gaps[i];
      // Starts count from the beginning of this stream, not of the side, so they begin at 0 when
      // streaming from a later track.
      EXPECT_EQ(streamed.trackStarts[i], at) << "track " << row.first + i + 1;
      EXPECT_EQ(sink.called[i], std::make_pair(row.first + i, at)) << "track " << row.first + i + 1;
      if (i > 0) {
        // Skipped for the first streamed track, whose silence is the lead-in or nothing, not a
        // gap.
        EXPECT_EQ(gapFramesBefore(source, row.first + i, rate), row.gaps[i]);
      }
      at += streamed.trackFrames[i];
    }
    EXPECT_EQ(sink.put_, at);
  }
  // Without a track's own gap, the side's.
  source.tracks[2].gapBeforeSeconds = -1;
  EXPECT_EQ(gapFramesBefore(source, 2, rate), framesOf(2, rate));
}


// --- --fade-end: the side ends exactly at its capacity, faded out ---------

TEST(SideRenderer, FadeEndStopsTheSideAtItsEndFadingLinearly) {
  // Renders the side whole once as a reference, then cut at different ends, and expects the cut
  // side to equal the reference up to the fade and to follow a straight line down from there. The
  // same cut then goes through streamSide, which must agree on the length and on the track faded.
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  constexpr int rate = 44100;
  // Lead-in 0.5 s, t440 2.25 s, a gap of 1 s, t600 1.1 s: the side whole is 4.85 s.
  const SideSource whole = side("A", {track("t440.flac", 1, 2.25), track("t600.aiff", 2, 1.1)}, 0.5, 1);
  test::TempDir wholeOut;
  const RenderResult wholeResult = renderSides(requestFor(wholeOut.path(), {whole}), {});
  ASSERT_EQ(wholeResult.status, RenderResult::Status::Written) << wholeResult.error;
  const Sound reference = readSound(wholeOut.path() + "/A.flac");
  ASSERT_EQ(reference.frames(), framesOf(4.85, rate));
  struct Row {
    const char* name;
    double end, fade;
    // Index of the track the end falls in; empty when the side stops in a gap and no track is cut.
    std::optional<size_t> faded;  // the track cut
  };
  // t600 starts at 3.75 s, so an end at 4.35 s leaves 0.6 s of it. A fade of 1.5 s then begins at
  // 2.85 s, inside the gap. An end at 3.25 s falls in the gap, before the second track is reached.
  for (const Row& row : {Row{"in the last track", 4.35, 0.4, 1}, Row{"a fade reaching back over the gap", 4.35, 1.5, 1},
                         Row{"a fade of a single frame", 4.35, 0, 1}, Row{"in the gap", 3.25, 0.5, std::nullopt}}) {
    SCOPED_TRACE(row.name);
    SideSource cut = whole;
    cut.endSeconds = row.end;
    cut.fadeSeconds = row.fade;
    test::TempDir out;
    const RenderResult result = renderSides(requestFor(out.path(), {cut}), {});
    ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
    const Sound sound = readSound(out.path() + "/A.flac");
    const int64_t end = framesOf(row.end, rate);
    // A fade of no length still covers one frame, which also keeps the division below from being
    // by zero. With 0.4 s the fade is 17640 frames, from 174195 to 191835.
    const int64_t from = end - std::max<int64_t>(1, framesOf(row.fade, rate));
    ASSERT_EQ(sound.frames(), end) << "the side ends exactly at its end";
    ASSERT_EQ(result.sides.size(), 1u);
    EXPECT_EQ(result.sides[0].frames, end);
    // The tracks it reached; the one cut is short of its listed time on purpose.
    ASSERT_EQ(result.sides[0].tracks.size(), row.faded ? 2u : 1u);
    for (const TrackReport& line : result.sides[0].tracks) EXPECT_FALSE(line.lengthDiffers) << line.title;
    expectSamples(sound, 0, reference, 0, from, "before the fade");
    // The playlist stops the track cut where the side stops, and says it fades out there.
    const std::string playlist = test::readFile(out.path() + "/A.m3u8");
    // Stop times count within the track's own file: 4.35 - 3.75 = 0.600. When the side ends in the
    // gap, the first track plays whole and needs none.
    EXPECT_EQ(playlist.find("#EXTVLCOPT:stop-time=0.600\n") != std::string::npos, row.faded.has_value()) << playlist;
    // The note about fading is left out for a fade of zero seconds, though the stop time stays.
    EXPECT_EQ(playlist.find("# fades out at ") != std::string::npos, row.faded && row.fade > 0) << playlist;
    // One 16-bit step: the fade is worked in floats, then rounded once.
    int64_t off = 0;
    // Gives up after a few wrong samples, so that a wrong slope does not flood the output.
    for (int64_t p = from; p < end && off < 3; ++p) {
      for (int c = 0; c < 2; ++c) {
        // The factor is 1 at the first faded frame and 1 / (end - from) at the last, so it never
        // quite reaches zero. For the single-frame fade it is 1, which leaves that frame
        // unchanged.
        const double want = reference.at(p, c) * static_cast<double>(end - p) / static_cast<double>(end - from);
        if (std::abs(sound.at(p, c) - want) > 1.0 / 32768) {
          ADD_FAILURE() << "frame " << p << " channel " << c << " is " << sound.at(p, c) << ", not " << want;
          ++off;
        }
      }
    }
    // Through the stream, from the start and from the last track (its start
    // where the listed times put it).
    CountingSink sink;
    std::vector<TrackProblem> problems;
    const auto checked = checkSources(requestFor("", {cut}), problems);
    ASSERT_TRUE(problems.empty());
    const StreamedSide streamed = streamSide(cut, checked[0], {}, rate, 0, sink);
    EXPECT_EQ(streamed.step, StreamStep::Done);
    EXPECT_EQ(streamed.fadedTrack, row.faded);
    EXPECT_EQ(sink.put_, end);
    // Starting at the second track makes sense just where the side reaches it.
    if (row.faded) {
      CountingSink later;
      const StreamedSide fromLast = streamSide(cut, checked[0], {}, rate, 1, later);
      EXPECT_EQ(fromLast.fadedTrack, row.faded);
      // The listed times put the track at 0.5 + 2.25 + 1 = 3.75 s, or frame 165375, so 191835 -
      // 165375 = 26460 frames remain, the 0.6 s heard in the full side. Without those times a
      // later start would not know how much of the side is used up.
      EXPECT_EQ(later.put_, end - framesOf(3.75, rate));
    }
  }
}

}  // namespace
