// utf8_output.h - code page 932 bytes turned into UTF-8 for a UTF-8 terminal,
// at the very last step of writing. Bytes that are not valid code page 932 (a
// double-byte character cut in two by a long line) become U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "platform/iconv_converter.h"

class Cp932ToUtf8 {
 public:
  // View::Terminal is what a terminal is shown: control bytes become their
  // pictures, and a pair with no character one U+FFFD for each of the two
  // columns it is padded as, so the row stays aligned. View::Plain converts
  // every byte as it stands, one U+FFFD for what is not code page 932.
  enum class View { Plain, Terminal };
  explicit Cp932ToUtf8(View view = View::Plain);
  Cp932ToUtf8(const Cp932ToUtf8&) = delete;
  Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

  bool usable() const;
  // Appends the UTF-8 of `bytes` to `out`. A lead byte at the very end is held
  // back, since its second byte may come with the next write.
  void convert(std::string_view bytes, std::string& out);
  // Whatever was held back, as U+FFFD.
  void finish(std::string& out);

 private:
  void convertRun(std::string_view bytes, bool last, std::string& out);

  IconvConverter converter_;
  View view_;
  std::string held_;
};

// Data (code page 932) as a note on standard error quotes it: in the user's
// locale's encoding, as arguments come typed. UTF-8 under a UTF-8 locale,
// else the code page 932 bytes as standard output writes them.
std::string noteText(std::string_view cp932);
