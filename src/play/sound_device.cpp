/*
 * Sends interleaved stereo to one ALSA playback handle, kept as a void pointer so that the ALSA
 * header stays in this file. A successful open settles the sample width; write then converts the
 * caller's 32-bit steps to that width in a scratch vector and blocks while the device takes them.
 * After an underrun it restarts the stream and goes on with the same frames. To hear the end of
 * the sound, call drain before close.
 */
#include "play/sound_device.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace {

// alsa-lib prints its own errors to standard error; the program says what
// failed in its own words instead.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}


}  // namespace

void SoundDevice::Closer::operator()(void* pcm) const { snd_pcm_close(static_cast<snd_pcm_t*>(pcm)); }

// The handler belongs to alsa-lib as a whole, so it silences other users of the library in this
// process too, and it outlives this object.
SoundDevice::SoundDevice() { snd_lib_error_set_handler(quietAlsa); }

SoundDevice::~SoundDevice() { close(); }

// Closing first lets one object be reopened at another rate or width. After a failure no device is
// open.
bool SoundDevice::open(const std::string& name, int rate, int bits, std::string& reason) {
  close();
  const std::string device = name.empty() ? "default" : name;
  snd_pcm_t* pcm = nullptr;
  // Mode 0 opens the device for blocking writes, which is what paces the caller's loop.
  if (const int error = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0); error < 0) {
    reason = "cannot open the sound device '" + device + "': " + snd_strerror(error);
    return false;
  }
  pcm_.reset(pcm);
  // 24-bit audio travels in 32-bit containers, so a stereo frame takes 8 bytes rather than 4.
  bits_ = bits > 16 ? 24 : 16;
  const snd_pcm_format_t format = bits_ == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_S32_LE;
  // Half a second of buffer: enough to ride out a busy machine, short enough
  // for Esc to stop the sound at once (the rest is dropped).
  if (const int error = snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                                           static_cast<unsigned>(rate), 1, 500000);
      error < 0) {
    reason = "the sound device '" + device + "' does not take stereo at " + std::to_string(rate) + " Hz: " +
             snd_strerror(error);
    close();
    return false;
  }
  snd_pcm_uframes_t buffer = 0, period = 0;
  // If ALSA gives no period, the previous value stays, 1024 on a new object.
  if (snd_pcm_get_params(pcm, &buffer, &period) == 0 && period > 0) period_ = static_cast<int64_t>(period);
  underruns_ = 0;
  return true;
}

bool SoundDevice::write(const int32_t* steps, int64_t frames, std::string& reason) {
  auto* pcm = static_cast<snd_pcm_t*>(pcm_.get());
  if (pcm == nullptr) {
    reason = "the sound device is not open";
    return false;
  }
  const auto count = static_cast<size_t>(frames) * 2;
  const void* data = nullptr;
  size_t frameBytes = 0;
  if (bits_ == 16) {
    narrow_.resize(count);
    // A bare cast without clamping: the steps must already fit 16 bits, as 40000 would come out as
    // -25536.
    for (size_t i = 0; i < count; ++i) narrow_[i] = static_cast<int16_t>(steps[i]);
    data = narrow_.data();
    frameBytes = 2 * sizeof(int16_t);
  } else {
    // 24-bit steps at the top of 32-bit samples, as the side file reads back.
    wide_.resize(count);
    // The 24-bit extremes still fit: 8388607 becomes 2147483392, and -8388608 becomes the lowest
    // 32-bit value.
    for (size_t i = 0; i < count; ++i) wide_[i] = steps[i] * 256;
    data = wide_.data();
    frameBytes = 2 * sizeof(int32_t);
  }
  const auto* bytes = static_cast<const char*>(data);
  int64_t left = frames;
  // ALSA may take fewer frames than offered: if 600 of 1024 go at 16 bits, 424 are left and the
  // pointer moves 2400 bytes.
  while (left > 0) {
    const snd_pcm_sframes_t done = snd_pcm_writei(pcm, bytes, static_cast<snd_pcm_uframes_t>(left));
    if (done == -EAGAIN || done == -EINTR) continue;
    // A suspended device (ESTRPIPE) is counted as an underrun too.
    if (done == -EPIPE || done == -ESTRPIPE) {
      ++underruns_;
      if (const int error = snd_pcm_recover(pcm, static_cast<int>(done), 1); error < 0) {
        reason = snd_strerror(error);
        return false;
      }
      continue;
    }
    if (done < 0) {
      reason = snd_strerror(static_cast<int>(done));
      return false;
    }
    left -= done;
    bytes += static_cast<size_t>(done) * frameBytes;
  }
  return true;
}

int64_t SoundDevice::delay() {
  auto* pcm = static_cast<snd_pcm_t*>(pcm_.get());
  snd_pcm_sframes_t frames = 0;
  // A negative delay, possible after an underrun, counts as nothing waiting.
  if (pcm == nullptr || snd_pcm_delay(pcm, &frames) < 0 || frames < 0) return 0;
  return static_cast<int64_t>(frames);
}

bool SoundDevice::drain(std::string& reason) {
  auto* pcm = static_cast<snd_pcm_t*>(pcm_.get());
  if (pcm == nullptr) return true;
  // EPIPE means the device had already run dry, so there is nothing left to wait for.
  if (const int error = snd_pcm_drain(pcm); error < 0 && error != -EPIPE) {
    reason = snd_strerror(error);
    return false;
  }
  // Draining leaves the stream stopped; without this the next write would be refused.
  if (const int error = snd_pcm_prepare(pcm); error < 0) {
    reason = snd_strerror(error);
    return false;
  }
  return true;
}

void SoundDevice::drop() {
  // Unlike drain, this does not prepare the stream again: open the device anew before writing
  // more.
  if (auto* pcm = static_cast<snd_pcm_t*>(pcm_.get())) snd_pcm_drop(pcm);
}

void SoundDevice::close() { pcm_.reset(); }
