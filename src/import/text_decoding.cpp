/*
 * Turns a file's bytes into UTF-8 text by the encoding that detectEncoding finds, with the byte
 * order mark cut off first.
 */
#include "import/text_decoding.h"

#include "platform/text_encoding.h"

std::optional<std::string> decodeText(std::string_view bytes, bool utf8Only, std::string& reason) {
  const EncodingGuess guess = detectEncoding(bytes);
  const std::string_view body = bytes.substr(guess.bomLength);
  switch (guess.encoding) {
    case TextEncoding::Utf8:
      return std::string(body);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
      std::string decoded;
      std::size_t bad = 0;
      if (!utf16ToUtf8(body, guess.encoding == TextEncoding::Utf16Be, decoded, &bad)) {
        // The converter sees only the bytes behind the mark, so the mark's length is added to give
        // the position in the file.
        reason = "not valid UTF-16 at byte " + std::to_string(bad + guess.bomLength);
        return std::nullopt;
      }
      return decoded;
    }
    case TextEncoding::Cp932:
      break;
  }
  std::size_t bad = 0;
  if (utf8Only && !isValidUtf8(body, &bad)) {
    reason = "not valid UTF-8 at byte " + std::to_string(bad);
    return std::nullopt;
  }
  return cp932ToUtf8(body);
}
