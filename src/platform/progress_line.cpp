#include "platform/progress_line.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/terminal_keyboard.h"

namespace {

// Atomic, not a volatile flag: a signal may be handled on any of the sweep's
// threads, and a lock-free atomic may be read in a handler.
std::atomic<bool> shown{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void showingProgressLine(bool onScreen) {
  if (onScreen) catchFatalSignals();
  shown.store(onScreen);
}

bool progressLineShown() { return shown.load(); }

void clearProgressLineForSignal() {
  if (!shown.load()) return;
  static constexpr char clear[] = "\r\033[K";
  ssize_t written;
  do {
    written = write(STDERR_FILENO, clear, sizeof clear - 1);
  } while (written < 0 && errno == EINTR);
}
