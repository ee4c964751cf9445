// field_fitting.h - making a track's texts fit the data file's rules: code page
// 932 bytes, at most so many of them, and none of the bytes the reader takes as
// a field break (','), a comment (';'), a quote or a line or file end.
// It says what it changed; the caller decides how to tell the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kTitleBytes = 26;
inline constexpr std::size_t kArtistBytes = 26;
inline constexpr std::size_t kDateBytes = 10;

// The horizontal ellipsis in code page 932, which ends a text that was cut.
inline constexpr std::string_view kEllipsis = "\x81\x63";

struct FittedText {
  std::string cp932;                 // what goes into the data file, as code page 932 bytes
  std::vector<std::string> changes;  // plain English, one per kind of change; empty when none
};

// A title or artist: ',' ';' '"' become their full-width forms, control
// characters blanks, characters without a code page 932 form their
// transliteration (else '?'), and the result is cut to `maxBytes` at a
// character boundary, ending in kEllipsis where the cut removed something.
// Text that is not valid UTF-8 is read as code page 932. The caller keeps the
// full text (ImportedTrack's title and artist stay as found).
FittedText fitText(std::string_view text, std::size_t maxBytes);

// The longest prefix of code page 932 bytes of at most `maxBytes` that does not
// end inside a double-byte character.
std::string_view cutCp932(std::string_view cp932, std::size_t maxBytes);

// A release date from a tag as YYYY-MM-DD or YYYY; empty when it has neither
// form at its start.
std::string releaseDate(std::string_view tag);

// Any text as valid UTF-8: itself when it is, else read as code page 932.
std::string asUtf8(std::string_view text);

// "m:ss", minutes unbounded.
std::string minutesAndSeconds(int32_t seconds);
