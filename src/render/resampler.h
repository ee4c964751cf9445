// resampler.h - stereo audio brought from one sample rate to another with
// libsoxr at its high quality, as a stream. Nothing else sees libsoxr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Resampler {
 public:
  bool open(double inRate, double outRate, std::string& reason);
  // Takes `frames` stereo frames and gives what is ready in `out` (replaced).
  bool process(const float* in, int64_t frames, std::vector<float>& out, std::string& reason);
  // The rest, after the last input.
  bool finish(std::vector<float>& out, std::string& reason);

 private:
  struct Closer {
    void operator()(void* soxr) const;
  };
  std::unique_ptr<void, Closer> soxr_;
  double ratio_ = 1;
};
