// text_decoding.h - a cue sheet's or playlist's bytes as UTF-8 text, found
// the way the planner finds a data file's encoding: a byte order mark, else
// strict UTF-8, else code page 932.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// With `utf8Only` (a .m3u8), bytes that are not UTF-8 are an error: nothing,
// and `reason` says where.
std::optional<std::string> decodeText(std::string_view bytes, bool utf8Only, std::string& reason);
