// text_encoding.h - which encoding a text is in, and the conversions between
// UTF-8, UTF-16 and code page 932 that reading and writing foreign text needs.
// Knows nothing of lines, fields or files; callers report what it changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding { Cp932, Utf8, Utf16Le, Utf16Be };

struct EncodingGuess {
  TextEncoding encoding;
  std::size_t bomLength;  // bytes of byte order mark to skip, 0 when there is none
};

// In this order: a UTF-8 byte order mark; a UTF-16 byte order mark (FF FE little,
// FE FF big); else UTF-8 when the whole text is strictly valid UTF-8 and holds at
// least one non-ASCII byte; else code page 932. ASCII text reads the same either way.
EncodingGuess detectEncoding(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates (U+D800..DFFF), nothing above
// U+10FFFF, no cut sequence. On failure *badOffset (if given) is the offset of the
// first byte of the bad sequence.
bool isValidUtf8(std::string_view bytes, std::size_t* badOffset = nullptr);

// The length of the well-formed UTF-8 sequence that starts at `at` (1 for an
// ASCII byte), 0 when none does: overlong forms, surrogates and everything
// above U+10FFFF are none.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at);

// How far a text that comes in pieces is UTF-8: its multibyte characters and
// the runs of bytes that are not UTF-8 (a character cut between pieces is
// judged whole). For deciding an encoding from a whole file, and for saying
// where one stray byte stands.
class Utf8Survey {
 public:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  void feed(std::string_view bytes);
  // The text has ended: a character cut off at its end is not UTF-8.
  void finish();
  bool valid() const { return badRuns_ == 0; }
  std::size_t multibyte() const { return multibyte_; }
  std::size_t badRuns() const { return badRuns_; }
  // Places where the bytes that are not UTF-8 read as a Shift-JIS word.
  std::size_t shiftJisWords() const { return shiftJisWords_; }
  // True while every byte so far has a place in code page 932: a lead byte
  // with its trail byte, or a byte that stands alone. Text that has neither
  // encoding's form is no Shift-JIS that happens to look like UTF-8.
  bool validCp932() const { return cp932Valid_ && !cp932Lead_; }
  // The offset of the first byte that is not UTF-8, and its line (from 1).
  std::size_t firstBad() const { return firstBad_; }
  long firstBadLine() const { return firstBadLine_; }

 private:
  void bad(std::size_t offset);

  std::string carry_;  // the start of a character cut off the last piece
  std::size_t offset_ = 0;  // of carry_'s first byte in the text
  std::size_t multibyte_ = 0;
  std::size_t badRuns_ = 0;
  std::size_t shiftJisWords_ = 0;
  bool cp932Valid_ = true;
  bool cp932Lead_ = false;  // the last byte fed is a lead byte
  bool inBad_ = false;
  std::size_t firstBad_ = none;
  long lines_ = 1;
  long firstBadLine_ = 0;
};

// UTF-16 without its byte order mark to UTF-8; `out` receives the text in place of
// what it held. False on an odd length or an unpaired surrogate, with *badOffset
// (if given) the offset of the bad unit, or of the lone last byte, and `out` holding
// the text before it.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out, std::size_t* badOffset = nullptr);

// One character that had no code page 932 form: the UTF-8 original and, also in
// UTF-8 so it can be shown to the user, what stands in its place.
struct Substitution {
  std::string original;
  std::string replacement;
};

// Valid UTF-8 to code page 932 (CP932 with the NEC and IBM extensions such as 髙
// and ①, not plain Shift-JIS). A character with no code page 932 form becomes its
// transliteration where the C library has one (é -> e, ß -> ss), else '?'; each
// such change is appended to *changes when given. Safe to call from several
// threads at once; the program's locale is left as it is.
std::string utf8ToCp932(std::string_view utf8, std::vector<Substitution>* changes = nullptr);

// Code page 932 to UTF-8; bytes that are not code page 932 become U+FFFD, as on
// the terminal (one for a lead byte with its possible trail byte, one for a lone byte).
std::string cp932ToUtf8(std::string_view cp932);
