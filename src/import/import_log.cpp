#include "import/import_log.h"

namespace {

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

void appendHex(unsigned value, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += kDigits[(value >> 4) & 0x0F];
  out += kDigits[value & 0x0F];
}

}  // namespace

std::string shownInMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (c < 0x20) out += {'^', static_cast<char>(c + 0x40)};
      else if (c == 0x7F) out += "^?";
      else out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t length = sequenceLength(text, i);
    if (length == 0) {
      out += "\\x";
      appendHex(c, out);
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += "\\u00";
      appendHex(static_cast<unsigned char>(text[i + 1]), out);
      i += 2;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

void ImportLog::fault(const std::string& input, const std::string& message) {
  ++faults_;
  out_ << "taplan-import: " << shownInMessage(input) << ": " << shownInMessage(message) << '\n';
}

void ImportLog::note(const std::string& input, const std::string& message) {
  out_ << "taplan-import: " << shownInMessage(input) << ": " << shownInMessage(message) << '\n';
}
