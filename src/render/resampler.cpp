/*
 * Wraps one libsoxr stream of interleaved stereo floats. A successful open comes first, then
 * process for each block in order, then finish once for the tail the filter still holds. Lengths
 * are in frames, so buffer sizes and offsets are doubled.
 */
#include "render/resampler.h"

#include <soxr.h>

void Resampler::Closer::operator()(void* soxr) const { soxr_delete(static_cast<soxr_t>(soxr)); }

bool Resampler::open(double inRate, double outRate, std::string& reason) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  // One thread: a side is one stream, and the machine may be busy otherwise.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_t soxr = soxr_create(inRate, outRate, 2, &error, &io, &quality, &runtime);
  if (soxr == nullptr || error != nullptr) {
    reason = error != nullptr ? error : "the resampler could not be made";
    // Not yet owned by soxr_, so it has to be freed by hand here.
    if (soxr != nullptr) soxr_delete(soxr);
    return false;
  }
  soxr_.reset(soxr);
  ratio_ = outRate / inRate;
  return true;
}

bool Resampler::process(const float* in, int64_t frames, std::vector<float>& out, std::string& reason) {
  out.clear();
  auto left = static_cast<size_t>(frames);
  while (left > 0) {
    // An estimate, not a limit: 16384 frames from 44100 to 48000 Hz get room for 18088. If input
    // is still left over, the loop goes round with fresh room behind what was made.
    const size_t room = static_cast<size_t>(static_cast<double>(left) * ratio_) + 256;
    const size_t start = out.size();
    out.resize(start + room * 2);
    size_t used = 0, made = 0;
    soxr_error_t error =
        soxr_process(static_cast<soxr_t>(soxr_.get()), in, left, &used, out.data() + start, room, &made);
    out.resize(start + made * 2);
    if (error != nullptr) {
      reason = error;
      return false;
    }
    in += used * 2;
    left -= used;
  }
  return true;
}

bool Resampler::finish(std::vector<float>& out, std::string& reason) {
  out.clear();
  for (;;) {
    // Null input tells libsoxr that the stream has ended; it is then drained in pieces until a
    // call makes nothing.
    const size_t room = 4096;
    const size_t start = out.size();
    out.resize(start + room * 2);
    size_t made = 0;
    soxr_error_t error =
        soxr_process(static_cast<soxr_t>(soxr_.get()), nullptr, 0, nullptr, out.data() + start, room, &made);
    out.resize(start + made * 2);
    if (error != nullptr) {
      reason = error;
      return false;
    }
    if (made == 0) return true;
  }
}
