#include "platform/progress_line.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/environment.h"
#include "platform/signals.h"
#include "platform/text_encoding.h"
#include "platform/text_sink.h"

namespace {

// Atomic, not a volatile flag: a signal may be handled on any of the sweep's
// threads, and a lock-free atomic may be read in a handler.
std::atomic<bool> shown{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// `text` with each control character (C0, DEL, C1) as '?'.
std::string withoutControls(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      out += '?';
      if (c1) ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void ProgressLine::draw(const std::string& utf8) {
  if (!onTerminal_) return;
  std::string text = withoutControls(utf8);
  if (!userLocaleIsUtf8() && isValidUtf8(text)) text = utf8ToCp932(text);
  // Marked before the first byte goes out, so a signal during the write
  // still clears what it left.
  if (!drawn_) {
    catchFatalSignals();
    shown.store(true);
  }
  drawn_ = true;
  notes_.write("\x1b[?7l\r" + text + "\x1b[K\x1b[?7h");
}

void ProgressLine::clear() {
  if (!drawn_) return;
  notes_.write("\r\x1b[K");
  shown.store(false);
  drawn_ = false;
}

void clearProgressLineForSignal() {
  if (!shown.load()) return;
  static constexpr char clear[] = "\r\033[K";
  ssize_t written;
  do {
    written = write(STDERR_FILENO, clear, sizeof clear - 1);
  } while (written < 0 && errno == EINTR);
}
