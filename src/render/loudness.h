// loudness.h - a track's loudness (EBU R128 integrated, in LUFS) and its true
// peak, measured with libebur128, which nothing else sees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class LoudnessMeter {
 public:
  bool open(int sampleRate, std::string& reason);
  void add(const float* stereo, int64_t frames);
  // -infinity for silence.
  double integratedLufs() const;
  // The higher channel's, as a linear factor of full scale.
  double truePeak() const;

 private:
  struct Closer {
    void operator()(void* state) const;
  };
  std::unique_ptr<void, Closer> state_;
};
