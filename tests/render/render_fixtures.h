// render_fixtures.h - the render tests' audio, made once per test program with
// sox and Debian's encoders in a temporary folder, and the side files read
// back with libsndfile for checking sample by sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

// The folder holding the sources (see kMake in render_fixtures.cpp for what
// each is); fails the calling test and returns "" when a tool fails.
const std::string& renderSources();


struct Sound {
  int rate = 0, channels = 0;
  std::vector<float> samples;  // interleaved
  int64_t frames() const { return channels == 0 ? 0 : static_cast<int64_t>(samples.size()) / channels; }
  float at(int64_t frame, int channel) const { return samples[static_cast<size_t>(frame * channels + channel)]; }
};
// The whole file; an empty Sound when it cannot be read.
Sound readSound(const std::string& path);

// The tone of frames [from, to) of channel 0, in Hz, by counting zero crossings.
double toneOf(const Sound& sound, int64_t from, int64_t to);

}  // namespace test
