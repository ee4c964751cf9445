// iconv_converter.h - one iconv conversion descriptor, owned by one object so
// that threads never share one. The one place the program calls iconv; what to
// do where a conversion stops is the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool usable() const;

  // Where a conversion stopped: at the end of its input, at a byte sequence
  // that is not in the source encoding (or has no form in the target), or at
  // a character cut off by the end of the input.
  enum class Stop { End, Invalid, Incomplete };

  // Appends the conversion of the front of `in` to `out`, up to the end or to
  // where it stops; `used` is how many bytes of `in` it took. The descriptor
  // is back in its initial state afterwards.
  Stop convert(std::string_view in, std::string& out, std::size_t& used);

 private:
  void* cd_;
};
