#include "render/sound_file.h"

#include <sndfile.h>

#include <algorithm>

namespace {

int bitsOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return 24;
    default:
      // 8 and 16-bit samples, and the lossy codecs, whose decoders give floats
      // finer than anything a 16-bit side could keep anyway.
      return 16;
  }
}

}  // namespace

void SoundReader::Closer::operator()(void* file) const { sf_close(static_cast<SNDFILE*>(file)); }
void SoundWriter::Closer::operator()(void* file) const { sf_close(static_cast<SNDFILE*>(file)); }

bool SoundReader::open(const std::string& path, std::string& reason) {
  SF_INFO sf{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sf);
  if (file == nullptr) {
    reason = sf_strerror(nullptr);
    return false;
  }
  file_.reset(file);
  info_.sampleRate = sf.samplerate;
  info_.channels = sf.channels;
  info_.frames = sf.frames;
  info_.bits = bitsOf(sf.format);
  return true;
}

bool SoundReader::seek(int64_t frame) {
  return sf_seek(static_cast<SNDFILE*>(file_.get()), frame, SEEK_SET) == frame;
}

int64_t SoundReader::read(float* out, int64_t frames) {
  return sf_readf_float(static_cast<SNDFILE*>(file_.get()), out, frames);
}

std::string SoundReader::error() const { return sf_strerror(static_cast<SNDFILE*>(file_.get())); }

bool SoundWriter::open(int fd, SoundFormat format, int sampleRate, int bits, std::string& reason) {
  SF_INFO sf{};
  sf.samplerate = sampleRate;
  sf.channels = 2;
  const int samples = bits > 16 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16;
  // RF64 that stays plain WAV while it can: a long 24-bit side may pass 4 GB.
  sf.format = (format == SoundFormat::Flac ? SF_FORMAT_FLAC : SF_FORMAT_RF64) | samples;
  SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &sf, SF_FALSE);
  if (file == nullptr) {
    reason = sf_strerror(nullptr);
    return false;
  }
  file_.reset(file);
  if (format == SoundFormat::Wav) sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  shift_ = bits > 16 ? 8 : 16;
  scale_ = bits > 16 ? 8388608.0f : 32768.0f;
  return true;
}

bool SoundWriter::write(const float* stereo, int64_t frames, std::string& reason) {
  if (frames > blockFrames_) {
    block_ = std::make_unique<int32_t[]>(static_cast<size_t>(frames) * 2);
    blockFrames_ = frames;
  }
  // Rounded to the nearest step, so samples read from a file of the same depth
  // come back exactly; no dither: a cassette's own noise lies far above it.
  const float top = scale_ - 1.0f;
  const size_t count = static_cast<size_t>(frames) * 2;
  for (size_t i = 0; i < count; ++i) {
    const float v = std::clamp(stereo[i] * scale_, -scale_, top);
    const auto step = static_cast<int32_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
    block_[i] = step * (int32_t{1} << shift_);
  }
  SNDFILE* file = static_cast<SNDFILE*>(file_.get());
  if (sf_writef_int(file, block_.get(), frames) != frames) {
    reason = sf_strerror(file);
    return false;
  }
  return true;
}

bool SoundWriter::finish(std::string& reason) {
  SNDFILE* file = static_cast<SNDFILE*>(file_.release());
  const int status = sf_close(file);
  if (status != 0) {
    reason = sf_error_number(status);
    return false;
  }
  return true;
}
