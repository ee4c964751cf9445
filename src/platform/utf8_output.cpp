#include "platform/utf8_output.h"

#include "platform/environment.h"
#include "platform/text_encoding.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/shift_jis.h"
#include "platform/terminal_view.h"

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

Cp932ToUtf8::Cp932ToUtf8(View view) : converter_("UTF-8", "CP932"), view_(view) {}

bool Cp932ToUtf8::usable() const { return converter_.usable(); }

void Cp932ToUtf8::convert(std::string_view bytes, std::string& out) {
  std::string input = held_;
  input.append(bytes);
  held_.clear();
  // No control byte is ever the second byte of a character, so the runs
  // between them convert on their own.
  size_t start = 0;
  for (;;) {
    size_t end = start;
    if (view_ == View::Terminal) {
      while (end < input.size() && !isShownControl(static_cast<unsigned char>(input[end]))) ++end;
    } else {
      end = input.size();
    }
    convertRun(std::string_view(input).substr(start, end - start), end == input.size(), out);
    if (end == input.size()) break;
    appendControlPicture(static_cast<unsigned char>(input[end]), out);
    start = end + 1;
  }
}

void Cp932ToUtf8::convertRun(std::string_view bytes, bool last, std::string& out) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    std::size_t used = 0;
    const IconvConverter::Stop stop = converter_.convert(rest, out, used);
    rest.remove_prefix(used);
    if (stop == IconvConverter::Stop::End) break;
    const auto first = static_cast<unsigned char>(rest[0]);
    if (stop == IconvConverter::Stop::Incomplete && rest.size() == 1 && isLeadByte(first) && last) {
      held_.assign(1, rest[0]);
      break;
    }
    // Not code page 932: a replacement character for the byte, or for the pair
    // when the second byte could belong to it (on a terminal one for each of
    // its two columns); the rest goes on.
    const size_t skip = isLeadByte(first) && rest.size() >= 2 && isTrailByte(static_cast<unsigned char>(rest[1])) ? 2 : 1;
    out.append(replacement);
    if (skip == 2 && view_ == View::Terminal) out.append(replacement);
    rest.remove_prefix(skip);
  }
}

void Cp932ToUtf8::finish(std::string& out) {
  if (!held_.empty()) out.append(replacement);
  held_.clear();
}

std::string noteText(std::string_view cp932) {
  // ASCII reads the same in both encodings: neither the locale nor a
  // converter is opened for it, as most runs quote only ASCII names.
  bool ascii = true;
  for (const char c : cp932) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(cp932);
  return userLocaleIsUtf8() ? cp932ToUtf8(cp932) : std::string(cp932);
}
