// sound_device.h - a sound device played through ALSA, which no other file
// sees: opened for stereo 16 or 24-bit samples at one rate, written in
// blocks, its delay asked, played out or dropped. What reaches the speakers
// and when is the device's; what to play is its caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SoundDevice {
 public:
  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // `name` "" is ALSA's default device (PipeWire or PulseAudio through their
  // plugins where they run). False with the reason when it cannot be had.
  bool open(const std::string& name, int rate, int bits, std::string& reason);
  // Stereo frames as the side file's integer steps (render/sound_file.h);
  // blocks until the device took them all. An underrun is recovered and
  // counted; false with the reason for any other failure.
  bool write(const int32_t* steps, int64_t frames, std::string& reason);
  // Frames written and not yet played (0 when the device cannot say).
  int64_t delay();
  // Plays out what it holds, then is ready for more.
  bool drain(std::string& reason);
  // Drops what it holds, at once.
  void drop();
  void close();
  int underruns() const { return underruns_; }
  // Frames a write should hold to keep the position fresh.
  int64_t period() const { return period_; }

 private:
  struct Closer {
    void operator()(void* pcm) const;
  };
  std::unique_ptr<void, Closer> pcm_;
  int bits_ = 16;
  int64_t period_ = 1024;
  int underruns_ = 0;
  std::vector<int16_t> narrow_;
  std::vector<int32_t> wide_;
};
