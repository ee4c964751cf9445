#include "import/mpeg_length.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct HandleDeleter {
  void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};

// libmpg123 asks for a frame header, then the frame, a few hundred bytes at a
// time: served from 256 KiB reads (a size that stays in the cache the copies
// go through), so a file costs a few reads, not two a frame.
class BufferedReader {
 public:
  explicit BufferedReader(const InputFile& file) : file_(file), buffer_(kBufferBytes) {}

  static ssize_t read(void* self, void* into, size_t count) {
    return static_cast<BufferedReader*>(self)->readNext(static_cast<char*>(into), count);
  }
  static off_t seek(void* self, off_t offset, int whence) {
    return static_cast<BufferedReader*>(self)->seekTo(offset, whence);
  }

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 18;

  ssize_t readNext(char* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      if (at_ < start_ || at_ >= start_ + length_) {
        if (at_ >= file_.size()) break;
        const int64_t got = file_.readAt(at_, buffer_.data(), buffer_.size());
        if (got < 0) return -1;
        if (got == 0) break;
        start_ = at_;
        length_ = static_cast<std::size_t>(got);
      }
      const std::size_t from = static_cast<std::size_t>(at_ - start_);
      const std::size_t take = std::min(count - done, length_ - from);
      std::memcpy(into + done, buffer_.data() + from, take);
      done += take;
      at_ += take;
    }
    return static_cast<ssize_t>(done);
  }

  off_t seekTo(off_t offset, int whence) {
    int64_t to = offset;
    if (whence == SEEK_CUR) to += static_cast<int64_t>(at_);
    if (whence == SEEK_END) to += static_cast<int64_t>(file_.size());
    if (to < 0) return -1;
    at_ = static_cast<uint64_t>(to);
    return static_cast<off_t>(to);
  }

  const InputFile& file_;
  std::vector<char> buffer_;
  uint64_t start_ = 0;  // where the buffer's bytes come from
  std::size_t length_ = 0;
  uint64_t at_ = 0;
};

}  // namespace

std::optional<int64_t> mpegMilliseconds(const InputFile& file, std::string& reason) {
  int error = MPG123_OK;
  std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
  if (!handle) {
    reason = mpg123_plain_strerror(error);
    return std::nullopt;
  }
  mpg123_handle* h = handle.get();
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  BufferedReader reader(file);
  if (mpg123_replace_reader_handle(h, BufferedReader::read, BufferedReader::seek, nullptr) != MPG123_OK ||
      mpg123_open_handle(h, &reader) != MPG123_OK) {
    reason = mpg123_strerror(h);
    return std::nullopt;
  }
  // A full scan reads every frame header, whatever the first frame claims.
  if (mpg123_scan(h) != MPG123_OK) {
    reason = "no MPEG audio frames";
    return std::nullopt;
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  const off_t samples = mpg123_length(h);
  if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || samples <= 0) {
    reason = "no MPEG audio frames";
    return std::nullopt;
  }
  return static_cast<int64_t>(samples) * 1000 / rate;
}
