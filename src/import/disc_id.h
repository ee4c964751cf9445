// disc_id.h - a disc's ID in the public music database, computed by libdiscid
// from its table of contents. The one file pair that sees libdiscid; which
// tracks count (the audio session's) is the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A table of contents as the disc ID reads it: the audio session's first and
// last track numbers, each track's start and the lead-out, as LBAs (the
// frames from the disc's very start, so the first track usually starts at 150).
struct DiscToc {
  int first = 1;
  int last = 0;
  std::vector<int64_t> starts;  // of tracks first..last, in order
  int64_t leadOut = 0;
};

// The 28-character ID, or nothing with `error` (why libdiscid refused the TOC).
std::optional<std::string> discIdOf(const DiscToc& toc, std::string& error);
