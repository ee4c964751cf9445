#include "import/text_decoding.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/text_encoding.h"

std::optional<DecodedText> decodeText(std::string_view bytes, bool utf8Only, std::string& reason) {
  const EncodingGuess guess = detectEncoding(bytes);
  const std::string_view body = bytes.substr(guess.bomLength);
  switch (guess.encoding) {
    case TextEncoding::utf8:
      return DecodedText{std::string(body), "UTF-8"};
    case TextEncoding::utf16le:
    case TextEncoding::utf16be: {
      DecodedText decoded{{}, "UTF-16"};
      std::size_t bad = 0;
      if (!utf16ToUtf8(body, guess.encoding == TextEncoding::utf16be, decoded.utf8, &bad)) {
        reason = "not valid UTF-16 at byte " + std::to_string(bad + guess.bomLength);
        return std::nullopt;
      }
      return decoded;
    }
    case TextEncoding::cp932:
      break;
  }
  std::size_t bad = 0;
  if (utf8Only && !isValidUtf8(body, &bad)) {
    reason = "not valid UTF-8 at byte " + std::to_string(bad);
    return std::nullopt;
  }
  bool ascii = true;
  for (char c : body) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return DecodedText{std::string(body), "ASCII"};
  return DecodedText{cp932ToUtf8(body), "Shift-JIS"};
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = "read error";
    return std::nullopt;
  }
  return bytes;
}

bool canOpen(const std::string& path, std::string& reason) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (in) return true;
  reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
  return false;
}
