// line_up_tone.h - the line-up tone a deck's record level is set by: a sine
// of one frequency with its peaks at one level (dBFS), the same whether it is
// played to the deck or written as tone.flac. Its form on the command line
// ("1000:-14", "10k:-20") has its home here too.
#pragma once

#include <cstdint>
#include <string_view>

struct LineUpTone {
  double hertz = 1000;  // 0: no tone
  double dbfs = -14;    // of its peaks; -14 is where a 0 VU reference is usually lined up
};

// "FREQ:LEVEL" ("400:-10", "10k:-20", "1000"): 20 Hz to 20 kHz, -60 to 0
// dBFS; false for anything else.
bool parseLineUpTone(std::string_view text, LineUpTone& tone);

// `frames` stereo frames of the tone from frame `from` at `rate`, as floats.
void toneSamples(const LineUpTone& tone, int rate, int64_t from, int64_t frames, float* stereo);

// The seconds tone.flac lasts: long enough to set both channels' levels.
inline constexpr int kToneFileSeconds = 30;
