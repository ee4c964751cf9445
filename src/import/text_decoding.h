// text_decoding.h - a cue sheet's or playlist's bytes as UTF-8 text, found
// the way the planner finds a data file's encoding: a byte order mark, else
// strict UTF-8, else code page 932.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct DecodedText {
  std::string utf8;
  const char* readAs;  // "UTF-8", "UTF-16", "Shift-JIS", for the header
};

// With `utf8Only` (a .m3u8), bytes that are not UTF-8 are an error: nothing,
// and `reason` says where.
std::optional<DecodedText> decodeText(std::string_view bytes, bool utf8Only, std::string& reason);

// The whole file; nothing and the system's reason when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

// Whether the file can be opened for reading; `reason` is the system's when not.
bool canOpen(const std::string& path, std::string& reason);
