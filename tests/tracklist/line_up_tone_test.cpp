// The line-up tone's form on the command line, and its samples' level and phase.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tracklist/line_up_tone.h"

namespace {

TEST(LineUpTone, FormsReadAndRefused) {
  struct Case {
    const char* text;
    bool read;
    double hertz, dbfs;
  } cases[] = {
      {"1000:-14", true, 1000, -14}, {"400:-10", true, 400, -10}, {"10k:-20", true, 10000, -20},
      {"1000", true, 1000, -14},     {"12.5k:0", true, 12500, 0}, {"440:-6.5", true, 440, -6.5},
      {"", false, 0, 0},             {"10:-14", false, 0, 0},     {"21k", false, 0, 0},
      {"1000:-61", false, 0, 0},     {"1000:3", false, 0, 0},     {"1000:", false, 0, 0},
      {"k:-1", false, 0, 0},         {"1000:-14x", false, 0, 0},  {"nan", false, 0, 0},
  };
  for (const Case& c : cases) {
    LineUpTone tone;
    EXPECT_EQ(parseLineUpTone(c.text, tone), c.read) << c.text;
    if (!c.read) continue;
    EXPECT_EQ(tone.hertz, c.hertz) << c.text;
    EXPECT_EQ(tone.dbfs, c.dbfs) << c.text;
  }
}

// Blocks in any size make one tone: the phase comes from the frame's number.
TEST(LineUpTone, BlocksJoinWithoutAStep) {
  const LineUpTone tone{997, -14};
  std::vector<float> whole(2 * 3000), parts(2 * 3000);
  toneSamples(tone, 44100, 0, 3000, whole.data());
  toneSamples(tone, 44100, 0, 1234, parts.data());
  toneSamples(tone, 44100, 1234, 3000 - 1234, parts.data() + 2 * 1234);
  EXPECT_EQ(whole, parts);
  float peak = 0;
  for (float v : whole) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(20 * std::log10(peak), -14, 0.01);
}

}  // namespace
