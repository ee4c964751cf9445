/*
 * Decodes audio files to interleaved floats and encodes stereo 16 or 24-bit sides, both by way of
 * libsndfile. The reader opens a path and leaves the file work to libsndfile; the writer gives it
 * callbacks over the caller's descriptor. Those callbacks share one Stream with the writer, and
 * the errno they leave there is what failure() reports first. Samples go from floats to integer
 * steps, then to the top of a 32-bit word, then to the encoder. The writer needs open(), then its
 * write() calls, then finish(), where closing can still fail.
 */
#include "render/sound_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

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

using Stream = SoundWriter::Stream;

sf_count_t streamLength(void* user) {
  struct stat info {};
  return fstat(static_cast<Stream*>(user)->fd, &info) == 0 ? info.st_size : -1;
}

sf_count_t streamSeek(sf_count_t offset, int whence, void* user) {
  return lseek(static_cast<Stream*>(user)->fd, offset, whence);
}

sf_count_t streamRead(void* into, sf_count_t count, void* user) {
  auto* stream = static_cast<Stream*>(user);
  sf_count_t done = 0;
  while (done < count) {
    const ssize_t got = read(stream->fd, static_cast<char*>(into) + done, static_cast<size_t>(count - done));
    // A signal may interrupt the call before a byte has moved, so it is tried again. End of file
    // and real errors both end the loop, and the caller sees a short count.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

sf_count_t streamWrite(const void* from, sf_count_t count, void* user) {
  auto* stream = static_cast<Stream*>(user);
  sf_count_t done = 0;
  while (done < count) {
    const ssize_t put = write(stream->fd, static_cast<const char*>(from) + done, static_cast<size_t>(count - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // The first failure is kept, as more writes may follow it. A write that moves nothing
      // without an errno is entered as EIO, so that 0 goes on meaning that no write failed.
      if (stream->error == 0) stream->error = put < 0 ? errno : EIO;
      break;
    }
    done += put;
  }
  return done;
}

sf_count_t streamTell(void* user) { return lseek(static_cast<Stream*>(user)->fd, 0, SEEK_CUR); }

}  // namespace

void SoundReader::Closer::operator()(void* file) const { sf_close(static_cast<SNDFILE*>(file)); }
void SoundWriter::Closer::operator()(void* file) const { sf_close(static_cast<SNDFILE*>(file)); }

bool SoundReader::open(const std::string& path, std::string& reason) {
  SF_INFO sf{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sf);
  if (file == nullptr) {
    // A failed open leaves no handle to ask; null asks for the error of that open.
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
  const int major = format == SoundFormat::Flac ? SF_FORMAT_FLAC : format == SoundFormat::Wav ? SF_FORMAT_RF64 : SF_FORMAT_WAV;
  sf.format = major | samples;
  *stream_ = Stream{fd, 0};
  static SF_VIRTUAL_IO io = {streamLength, streamSeek, streamRead, streamWrite, streamTell};
  // libsndfile holds the Stream's address until the close. The Stream is on the heap, so moving
  // the writer leaves it in place, and it is declared before file_, so it outlives a close in the
  // destructor.
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &sf, stream_.get());
  if (file == nullptr) {
    reason = failure(sf_strerror(nullptr));
    return false;
  }
  file_.reset(file);
  fd_ = fd;
  format_ = format;
  sampleRate_ = sampleRate;
  bits_ = bits > 16 ? 24 : 16;
  written_ = 0;
  // libsndfile takes this command only before the first audio is written.
  if (format == SoundFormat::Wav) sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  // sf_writef_int takes samples that fill 32 bits, so the steps are moved up. Half scale is step
  // 16384 at 16 bits and 4194304 at 24; times 65536 and times 256, both give 1073741824.
  shift_ = bits > 16 ? 8 : 16;
  return true;
}

bool SoundWriter::write(const float* stereo, int64_t frames, std::string& reason) {
  if (frames > blockFrames_) {
    block_ = std::make_unique<int32_t[]>(static_cast<size_t>(frames) * 2);
    blockFrames_ = frames;
  }
  const size_t count = static_cast<size_t>(frames) * 2;
  toSampleSteps(stereo, count, bits_, block_.get());
  // A multiplication, since shifting a negative number left is undefined before C++20. The lowest
  // step still fits: -32768 * 65536 is -2147483648.
  for (size_t i = 0; i < count; ++i) block_[i] *= int32_t{1} << shift_;
  SNDFILE* file = static_cast<SNDFILE*>(file_.get());
  if (sf_writef_int(file, block_.get(), frames) != frames) {
    reason = failure(sf_strerror(file));
    return false;
  }
  written_ += frames;
  return true;
}

bool SoundWriter::finish(std::string& reason) {
  // release() and not reset(), because the Closer would drop the status of sf_close. Closing can
  // itself write through the Stream, so the Stream's error is looked at after it.
  SNDFILE* file = static_cast<SNDFILE*>(file_.release());
  const int status = sf_close(file);
  if (status != 0 || stream_->error != 0) {
    reason = failure(sf_error_number(status));
    return false;
  }
  struct stat info {};
  if (format_ != SoundFormat::Flac || written_ > 0 || fstat(fd_, &info) != 0 || info.st_size != 0) return true;
  const std::string empty = emptyFlacStream(sampleRate_, bits_);
  if (pwrite(fd_, empty.data(), empty.size(), 0) != static_cast<ssize_t>(empty.size())) {
    reason = "cannot write an empty FLAC stream";
    return false;
  }
  return true;
}

std::string SoundWriter::failure(const char* library) const {
  if (stream_->error != 0) return std::strerror(stream_->error);
  const std::string words = library != nullptr ? library : "";
  // Words that say nothing of what happened to the file.
  if (words.empty() || words == "No Error." || words.find("possibly a pipe") != std::string::npos) {
    return "the audio could not be written";
  }
  return words;
}

void toSampleSteps(const float* in, size_t count, int bits, int32_t* out) {
  // Rounded to the nearest step, so samples read from a file of the same depth
  // come back exactly; no dither: a cassette's own noise lies far above it.
  const float scale = bits > 16 ? 8388608.0f : 32768.0f;
  // The positive side is one step shorter: at 16 bits 1.0 scales to 32768 and is clipped to 32767,
  // while -1.0 gives -32768.
  const float top = scale - 1.0f;
  for (size_t i = 0; i < count; ++i) {
    const float v = std::clamp(in[i] * scale, -scale, top);
    // The cast cuts toward zero, so half a step is added away from zero first: 2.6 becomes 3.1 and
    // then 3, -2.6 becomes -3.
    out[i] = static_cast<int32_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
  }
}

std::string emptyFlacStream(int sampleRate, int bits) {
  std::string bytes = "fLaC";
  bytes += '\x80';  // the last metadata block, STREAMINFO
  // The explicit length keeps the zero bytes, which would otherwise end the literal. The 34 is the
  // sum of the fields that follow: 4 + 6 + 8 + 16.
  bytes += std::string("\x00\x00\x22", 3);  // 34 bytes long
  bytes += std::string("\x10\x00\x10\x00", 4);  // blocks of 4096 samples, at least and at most
  bytes += std::string(6, '\0');  // frame sizes unknown
  // 20 bits rate, 3 bits channels - 1, 5 bits bits - 1, 36 bits samples (none).
  const uint64_t packed = (static_cast<uint64_t>(sampleRate) & 0xFFFFF) << 44 | uint64_t{1} << 41 |
                          (static_cast<uint64_t>(bits - 1) & 0x1F) << 36;
  // Highest byte first, as FLAC stores its numbers. 44100 Hz at 16 bits gives 0A C4 42 F0 and four
  // zero bytes.
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((packed >> shift) & 0xFF);
  bytes += std::string(16, '\0');  // no MD5 signature
  return bytes;
}
