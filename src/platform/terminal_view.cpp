/*
 * Turns control bytes into text a terminal prints, as UTF-8 pictures or in caret form, appended to
 * the caller's string.
 */
#include "platform/terminal_view.h"

#include <unistd.h>

void appendControlPicture(unsigned char c, std::string& out) {
  const unsigned picture = c == 0x7F ? 0x2421u : 0x2400u + c;
  // Esc (0x1B) gives U+241B, written as E2 90 9B.
  out += static_cast<char>(0xE0u | (picture >> 12));
  out += static_cast<char>(0x80u | ((picture >> 6) & 0x3Fu));
  out += static_cast<char>(0x80u | (picture & 0x3Fu));
}

void appendShowingControls(std::string_view bytes, std::string& out) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (!isShownControl(c)) {
      out += byte;
      continue;
    }
    out += '^';
    // DEL + 0x40 would leave ASCII, hence its own case.
    out += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
  }
}

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
