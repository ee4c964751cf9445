#include "platform/utf8_output.h"

#include "platform/text_encoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/shift_jis.h"
#include "platform/terminal_view.h"

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

iconv_t handle(void* cd) { return static_cast<iconv_t>(cd); }

}  // namespace

Cp932ToUtf8::Cp932ToUtf8(View view) : cd_(iconv_open("UTF-8", "CP932")), view_(view) {}

Cp932ToUtf8::~Cp932ToUtf8() {
  if (usable()) iconv_close(handle(cd_));
}

bool Cp932ToUtf8::usable() const { return cd_ != reinterpret_cast<void*>(-1); }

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
  std::string input(bytes);
  char* in = input.data();
  size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    const size_t result = iconv(handle(cd_), &in, &inLeft, &to, &toLeft);
    out.append(buffer, sizeof buffer - toLeft);
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    const auto first = static_cast<unsigned char>(in[0]);
    if (errno == EINVAL && inLeft == 1 && isLeadByte(first) && last) {
      held_.assign(1, in[0]);
      break;
    }
    // Not code page 932: a replacement character for the byte, or for the pair
    // when the second byte could belong to it (on a terminal one for each of
    // its two columns); the rest goes on.
    const size_t skip = isLeadByte(first) && inLeft >= 2 && isTrailByte(static_cast<unsigned char>(in[1])) ? 2 : 1;
    out.append(replacement);
    if (skip == 2 && view_ == View::Terminal) out.append(replacement);
    in += skip;
    inLeft -= skip;
    iconv(handle(cd_), nullptr, nullptr, nullptr, nullptr);
  }
}

void Cp932ToUtf8::finish(std::string& out) {
  if (!held_.empty()) out.append(replacement);
  held_.clear();
}

bool userLocaleIsUtf8() {
  // Ask the user's locale without making it the program's own.
  const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, user);
  const bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(user);
  return utf8;
}

std::string noteText(std::string_view cp932) {
  return userLocaleIsUtf8() ? cp932ToUtf8(cp932) : std::string(cp932);
}

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool standardOutputIsUtf8Terminal() { return isatty(STDOUT_FILENO) != 0 && userLocaleIsUtf8(); }
