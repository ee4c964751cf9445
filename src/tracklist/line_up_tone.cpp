/*
 * Turns the typed form of a tone into numbers and renders it as samples. Nothing is kept between
 * calls: each sample depends only on its frame number, so blocks rendered one after another join
 * without a jump when `from` continues where the last one ended.
 */
#include "tracklist/line_up_tone.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace {

bool readNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  const std::string copy(text);  // from_chars for doubles wants a plain range
  const auto [end, error] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
  // The whole text must be used up, so "10x" fails. from_chars also accepts "inf" and "nan"; a NaN
  // would pass the range checks in parseLineUpTone, since every comparison with it is false.
  return error == std::errc{} && end == copy.data() + copy.size() && std::isfinite(value);
}

}  // namespace

bool parseLineUpTone(std::string_view text, LineUpTone& tone) {
  LineUpTone read;
  const size_t colon = text.find(':');
  std::string_view hertz = text.substr(0, colon);
  double scale = 1;
  if (!hertz.empty() && (hertz.back() == 'k' || hertz.back() == 'K')) {
    scale = 1000;
    hertz.remove_suffix(1);
  }
  if (!readNumber(hertz, read.hertz)) return false;
  read.hertz *= scale;
  // Without a colon the level keeps its default; "400:" is refused, because an empty number is.
  if (colon != std::string_view::npos && !readNumber(text.substr(colon + 1), read.dbfs)) return false;
  if (read.hertz < 20 || read.hertz > 20000 || read.dbfs < -60 || read.dbfs > 0) return false;
  tone = read;
  return true;
}

void toneSamples(const LineUpTone& tone, int rate, int64_t from, int64_t frames, float* stereo) {
  // Decibels to amplitude: -20 gives 0.1.
  const double peak = std::pow(10.0, tone.dbfs / 20.0);
  for (int64_t i = 0; i < frames; ++i) {
    // The phase from the frame's number with the whole periods taken out
    // first, so a long tone keeps its frequency exactly.
    const double cycles = std::fmod(static_cast<double>(from + i) * tone.hertz, static_cast<double>(rate));
    const auto v = static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * cycles / rate));
    stereo[2 * i] = stereo[2 * i + 1] = v;
  }
}
