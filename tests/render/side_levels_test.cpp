// --levels' measure: a loud burst and a lone peak put into a synthetic side
// are found where they are, on the side's clock and in their track.
#include "render/side_levels.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

#include "render/render_test_support.h"
#include "render/side_renderer.h"
#include "support/test_support.h"

namespace {

constexpr int kRate = 44100;

// 10 s of a quiet 440 Hz sine, loud from `burst` for a second, with one
// sample of `top` at `spike`, as a 16-bit WAV made by sox.
std::string makeTrack(const test::TempDir& dir, const std::string& name, double burst, double spike, float top) {
  std::vector<float> samples(static_cast<size_t>(10 * kRate) * 2);
  for (size_t f = 0; f < samples.size() / 2; ++f) {
    const double t = static_cast<double>(f) / kRate;
    const double level = t >= burst && t < burst + 1 ? 0.5 : 0.03;
    samples[2 * f] = samples[2 * f + 1] = static_cast<float>(level * std::sin(2 * std::numbers::pi * 440 * t));
  }
  samples[static_cast<size_t>(spike * kRate) * 2] = top;
  const std::string raw = dir.path() + "/" + name + ".raw";
  std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()),
                                             static_cast<std::streamsize>(samples.size() * sizeof(float)));
  const std::string wav = dir.path() + "/" + name + ".wav";
  EXPECT_TRUE(test::shell("sox -t raw -e float -b 32 -r 44100 -c 2 '" + raw + "' -b 16 '" + wav + "'"));
  return wav;
}

TEST(SideLevels, FindsTheLoudBurstAndThePeakWhereTheyAre) {
  const test::TempDir dir;
  struct Case {
    const char* name;
    double burst, spike;  // in the second track
    double leadIn, gap;
  } cases[] = {{"no lead-in", 2.0, 8.0, 0, 0}, {"lead-in and gap", 6.5, 1.25, 3, 2}};
  for (const Case& c : cases) {
    RenderRequest request;
    request.sides = {test::side("A", {test::track(makeTrack(dir, "quiet", 20, 9.5, 0.6f), 1),
                                      test::track(makeTrack(dir, "loud", c.burst, c.spike, 0.95f), 2)},
                                c.leadIn, c.gap)};
    const LevelsResult result = measureSideLevels(request, {});
    ASSERT_EQ(result.status, RenderResult::Status::Written) << c.name << ": " << result.error;
    ASSERT_EQ(result.sides.size(), 1u);
    const SideLevels& levels = result.sides[0];
    const double second = (c.leadIn + 10 + c.gap) * kRate;  // where track 2 starts
    EXPECT_EQ(levels.loudest.track, 1) << c.name;
    EXPECT_NEAR(static_cast<double>(levels.loudest.frame), second + (c.burst + 0.5) * kRate, 0.5 * kRate) << c.name;
    EXPECT_NEAR(static_cast<double>(levels.loudest.inTrack), (c.burst + 0.5) * kRate, 0.5 * kRate) << c.name;
    EXPECT_NEAR(levels.peakDb, 20 * std::log10(0.95), 0.5) << c.name;
    EXPECT_NEAR(static_cast<double>(levels.peak.frame), second + c.spike * kRate, 0.1 * kRate) << c.name;
    EXPECT_EQ(levels.peak.track, 1) << c.name;
  }
}

// The meter's figures against libebur128's own, read every tenth of a second
// (its short-term loudness and its true peak of the frames since the last
// read): a tone with a loud burst, noise, and a sharp edge, at 44.1, 48 and
// 96 kHz (oversampled twice there).
TEST(SideLevels, TheMeterReadsAsLibebur128Does) {
  struct Case {
    const char* name;
    int rate;
    int kind;  // 0 a tone with a burst, 1 noise, 2 a square wave
  };
  for (const Case c : {Case{"tone, 44.1 kHz", 44100, 0}, Case{"noise, 48 kHz", 48000, 1},
                       Case{"square, 44.1 kHz", 44100, 2}, Case{"noise, 96 kHz", 96000, 1}}) {
    SCOPED_TRACE(c.name);
    const int rate = c.rate;
    std::vector<float> samples(static_cast<size_t>(12 * rate) * 2);
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 0.12f);
    for (size_t f = 0; f < samples.size() / 2; ++f) {
      const double t = static_cast<double>(f) / rate;
      const double level = t >= 7 && t < 8.5 ? 0.7 : 0.1;
      const double tone = std::sin(2 * std::numbers::pi * 997 * t);
      const double v = c.kind == 0 ? level * tone : c.kind == 1 ? noise(random) * level * 5 : (tone > 0 ? 0.5 : -0.5);
      samples[2 * f] = static_cast<float>(v);
      samples[2 * f + 1] = static_cast<float>(c.kind == 1 ? noise(random) * level * 5 : v * 0.8);
    }
    SideLevelMeter meter;
    std::string reason;
    ASSERT_TRUE(meter.open(rate, reason)) << reason;
    meter.trackStarts();
    // In uneven pieces, as the stream puts them.
    for (size_t at = 0, piece = 1000; at < samples.size() / 2; at += piece, piece = piece * 7 % 5003 + 17) {
      const size_t n = std::min(piece, samples.size() / 2 - at);
      ASSERT_TRUE(meter.add(samples.data() + 2 * at, static_cast<int64_t>(n), reason));
    }
    const SideLevels ours = meter.levels("A", {static_cast<int64_t>(samples.size() / 2)});

    ebur128_state* state = ebur128_init(2, static_cast<unsigned long>(rate), EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
    ASSERT_NE(state, nullptr);
    double loudest = -std::numeric_limits<double>::infinity(), peak = 0;
    const size_t step = static_cast<size_t>(rate / 10);
    for (size_t at = 0; at < samples.size() / 2; at += step) {
      ebur128_add_frames_float(state, samples.data() + 2 * at, std::min(step, samples.size() / 2 - at));
      double lufs = 0, left = 0, right = 0;
      if (ebur128_loudness_shortterm(state, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs)) {
        loudest = std::max(loudest, lufs);
      }
      ebur128_prev_true_peak(state, 0, &left);
      ebur128_prev_true_peak(state, 1, &right);
      peak = std::max({peak, left, right});
    }
    ebur128_destroy(&state);
    EXPECT_NEAR(ours.loudestLufs, loudest, 0.02);
    EXPECT_NEAR(ours.peakDb, 20 * std::log10(peak), 0.02);
  }
}

// --levels beside --render: the render's own stream goes through the meter
// (one decoding pass), and finds what a pass of its own finds, at the gains
// the side is written with.
TEST(SideLevels, TheRenderMeasuresTheStreamItWrites) {
  const test::TempDir dir;
  std::vector<double> peaks;  // side B's, as it is and normalized
  for (const bool normalize : {false, true}) {
    SCOPED_TRACE(normalize ? "--normalize" : "as they are");
    RenderRequest request;
    request.sides = {test::side("A", {test::track(makeTrack(dir, "quiet", 20, 9.5, 0.6f), 1),
                                      test::track(makeTrack(dir, "loud", 3.0, 7.5, 0.95f), 2)},
                                2, 1),
                     test::side("B", {test::track(makeTrack(dir, "other", 4.5, 1.0, 0.3f), 3)}, 2, 1)};
    request.normalize = normalize;
    const LevelsResult alone = measureSideLevels(request, {});
    ASSERT_EQ(alone.status, RenderResult::Status::Written) << alone.error;
    const test::TempDir out;
    request.folder = out.path();
    request.levels = true;
    const RenderResult rendered = renderSides(request, {});
    ASSERT_EQ(rendered.status, RenderResult::Status::Written) << rendered.error;
    ASSERT_EQ(rendered.levels.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
      const SideLevels &a = alone.sides[s], &r = rendered.levels[s];
      EXPECT_EQ(r.name, a.name);
      EXPECT_EQ(r.loudest.frame, a.loudest.frame) << a.name;
      EXPECT_EQ(r.loudest.track, a.loudest.track) << a.name;
      EXPECT_EQ(r.peak.frame, a.peak.frame) << a.name;
      EXPECT_DOUBLE_EQ(r.loudestLufs, a.loudestLufs) << a.name;
      EXPECT_DOUBLE_EQ(r.peakDb, a.peakDb) << a.name;
    }
    peaks.push_back(alone.sides[1].peakDb);
  }
  // One loudness for the tape moves side B's level.
  EXPECT_GT(std::abs(peaks[1] - peaks[0]), 1.0) << peaks[0] << " and " << peaks[1] << " dBTP";
}

}  // namespace
