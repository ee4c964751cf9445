#include "import/import_log.h"

#include "platform/message_catalogue.h"
#include "platform/text_encoding.h"

namespace {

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
      // Other control bytes take the caret form: 1B + 40 is 5B, shown as ^[.
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (c < 0x20) out += {'^', static_cast<char>(c + 0x40)};
      else if (c == 0x7F) out += "^?";
      else out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t length = utf8SequenceAt(text, i);  // a byte from 0x80 on: 0 or 2 to 4
    // Only this one byte is escaped, so a valid character right after it still shows.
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

// A message of fixed words is looked up whole in the catalogue, here for
// every reader; one built around a name or a number stays English.
void ImportLog::fault(const std::string& input, const std::string& message) {
  ++faults_;
  out_ << "taplan-import: " << shownInMessage(input) << ": " << shownInMessage(translatedNote(message.c_str())) << '\n';
}

void ImportLog::note(const std::string& input, const std::string& message) {
  out_ << "taplan-import: " << shownInMessage(input) << ": " << shownInMessage(translatedNote(message.c_str())) << '\n';
}
