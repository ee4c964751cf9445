#include "import/mpeg_length.h"

#include <mpg123.h>

#include <memory>

namespace {

struct HandleDeleter {
  void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};

}  // namespace

std::optional<int64_t> mpegMilliseconds(const std::string& path, std::string& reason) {
  int error = MPG123_OK;
  std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
  if (!handle) {
    reason = mpg123_plain_strerror(error);
    return std::nullopt;
  }
  mpg123_handle* h = handle.get();
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  if (mpg123_open(h, path.c_str()) != MPG123_OK) {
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
