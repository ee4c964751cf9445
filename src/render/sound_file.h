// sound_file.h - audio files read and written through libsndfile, which no
// other file sees. Samples cross as 32-bit floats, interleaved, full scale
// +-1; reading and writing 16 or 24 bits through them is exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SoundInfo {
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;  // as the file declares it; the decoder may end sooner
  int bits = 16;       // 24 for anything finer than 16-bit samples
};

class SoundReader {
 public:
  // Opens `path` read-only; false with the reason (libsndfile's words) when it
  // is not a file libsndfile reads.
  bool open(const std::string& path, std::string& reason);
  const SoundInfo& info() const { return info_; }
  bool seek(int64_t frame);
  // Up to `frames` frames into `out` (frames * channels floats); 0 at the end.
  int64_t read(float* out, int64_t frames);
  std::string error() const;

 private:
  struct Closer {
    void operator()(void* file) const;
  };
  std::unique_ptr<void, Closer> file_;
  SoundInfo info_;
};

// Wav: RF64 that stays a WAV while it can (a long 24-bit side may pass 4 GB);
// PcmWav: the plain PCM WAV a duplicating plant's tools read, up to 4 GB.
enum class SoundFormat { Flac, Wav, PcmWav };

// Stereo 16 or 24-bit samples into an open file descriptor, which the caller
// keeps and closes; the file is complete after finish().
class SoundWriter {
 public:
  bool open(int fd, SoundFormat format, int sampleRate, int bits, std::string& reason);
  // `frames` stereo frames; samples beyond full scale are clipped.
  bool write(const float* stereo, int64_t frames, std::string& reason);
  bool finish(std::string& reason);

 private:
  struct Closer {
    void operator()(void* file) const;
  };
  // The reason of a failed step: the system's words for the write that
  // failed where one did (a full disk, a file size limit), else the library's,
  // but never its "No Error." nor its guesses.
  std::string failure(const char* library) const;

 public:
  // The descriptor as libsndfile sees it, through our own calls, which keep
  // the errno of a write that fails.
  struct Stream {
    int fd = -1;
    int error = 0;  // of the first write that failed
  };

 private:
  std::unique_ptr<Stream> stream_ = std::make_unique<Stream>();
  std::unique_ptr<void, Closer> file_;
  int shift_ = 16;
  std::unique_ptr<int32_t[]> block_;
  int64_t blockFrames_ = 0;
  int fd_ = -1;
  SoundFormat format_ = SoundFormat::Flac;
  int sampleRate_ = 0, bits_ = 16;
  int64_t written_ = 0;  // frames
};

// Samples as the integer steps of a side file of `bits` (16 or 24): what the
// file holds and what the deck is sent are the same numbers.
void toSampleSteps(const float* in, size_t count, int bits, int32_t* out);

// A FLAC stream of no audio: its marker and a STREAMINFO block saying 0
// samples, at `sampleRate` in stereo of `bits`. What an empty side is as FLAC
// (the encoder writes nothing at all for one, which no decoder opens).
std::string emptyFlacStream(int sampleRate, int bits);
