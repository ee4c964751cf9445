// flac_end.h - whether a FLAC file holds all the audio its header promises.
// A copy cut short keeps its header, so the length read from the header is the
// whole track's: the last frame's position in the stream tells the truth.
// Reads only the header and the last stretch of the file; decodes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/input_file.h"

struct FlacExtent {
  uint64_t promisedSamples = 0;  // from the stream information block
  uint64_t presentSamples = 0;   // up to the end of the last frame that begins in the file
  uint32_t sampleRate = 0;
};

// Nothing when the file is not FLAC as this reads it, the header gives no
// total, or no frame is found near the end (then nothing can be told).
std::optional<FlacExtent> flacExtent(const InputFile& file);
