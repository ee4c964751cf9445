/*
 * Feeds stereo floats to a libebur128 state and reads loudness and peak back from it. open() must
 * succeed before the other calls, which pass the state on unchecked.
 */
#include "render/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <limits>

void LoudnessMeter::Closer::operator()(void* state) const {
  auto* s = static_cast<ebur128_state*>(state);
  // The library nulls the pointer it is given by address, so a local copy serves.
  ebur128_destroy(&s);
}

bool LoudnessMeter::open(int sampleRate, std::string& reason) {
  ebur128_state* state = ebur128_init(2, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  if (state == nullptr) {
    reason = "the loudness meter could not be made";
    return false;
  }
  // Opening again frees the earlier state and starts a new measurement.
  state_.reset(state);
  return true;
}

void LoudnessMeter::add(const float* stereo, int64_t frames) {
  // A frame is one left-right pair: `stereo` holds 2 * frames floats.
  ebur128_add_frames_float(static_cast<ebur128_state*>(state_.get()), stereo, static_cast<size_t>(frames));
}

double LoudnessMeter::integratedLufs() const {
  double lufs = 0;
  if (ebur128_loudness_global(static_cast<ebur128_state*>(state_.get()), &lufs) != EBUR128_SUCCESS) {
    return -std::numeric_limits<double>::infinity();
  }
  return lufs;
}

double LoudnessMeter::truePeak() const {
  auto* state = static_cast<ebur128_state*>(state_.get());
  double peak = 0;
  for (unsigned channel = 0; channel < 2; ++channel) {
    double value = 0;
    if (ebur128_true_peak(state, channel, &value) == EBUR128_SUCCESS) peak = std::max(peak, value);
  }
  return peak;
}
