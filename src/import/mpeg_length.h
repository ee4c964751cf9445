// mpeg_length.h - the playing time of an MPEG audio file (MP3) by counting its
// frames with libmpg123, so a variable-rate file without a Xing or VBRI header
// is timed right. libmpg123 reads the input already open, through large
// buffered reads. The only file that sees libmpg123.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/input_file.h"

// Nothing (and `reason` says why) when the file holds no MPEG audio frames.
std::optional<int64_t> mpegMilliseconds(const InputFile& file, std::string& reason);
