#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/progress_line.h"
#include "platform/terminal_keyboard.h"

namespace {

bool handlersInstalled = false;

// Changed only with the fatal signals held; the handler walks it.
TemporaryName* temporaries = nullptr;

// Every signal whose default action ends the process. A fault (SIGSEGV and its
// kind) comes back when the handler returns and then ends the process as usual.
constexpr int terminatingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,  SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU, SIGVTALRM,
    SIGPROF, SIGPOLL, SIGPWR,    SIGSYS,   SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV, SIGSTKFLT,
};

sigset_t fatalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : terminatingSignals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  return set;
}

std::atomic<void (*)()> screenLeave{nullptr};
std::atomic<void (*)()> screenEnter{nullptr};

// Each handler keeps errno as it found it. The temporaries go first, then the
// progress line is cleared before the terminal is given back, so what the
// shell writes next starts on a clean line.
void onTerminate(int signal) {
  const int saved = errno;
  for (const TemporaryName* name = temporaries; name != nullptr; name = name->next) {
    if (unlink(name->path.c_str()) != 0) rmdir(name->path.c_str());
  }
  temporaries = nullptr;
  clearProgressLineForSignal();
  restoreTerminalForSignal();
  leaveScreenForSignal();
  std::signal(signal, SIG_DFL);
  raise(signal);  // pending until the handler returns: then the default action ends the process
  errno = saved;
}

// Only where the default action is still in place.
bool handleIfDefault(int signal, void (*handler)(int)) {
  struct sigaction now {};
  if (sigaction(signal, nullptr, &now) != 0) return false;
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return false;
  struct sigaction action {};
  sigfillset(&action.sa_mask);  // one handler at a time: none interrupts a restore
  action.sa_flags = SA_RESTART;
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
  return true;
}

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void requestStop(int) { stopRequested.store(true); }

// What SIGINT and SIGTERM did before a StopRequests took them.
struct sigaction beforeStop[2];
bool stopTaken[2];
constexpr int stopSignals[2] = {SIGINT, SIGTERM};

}  // namespace

void catchFatalSignals() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  for (int signal : terminatingSignals) handleIfDefault(signal, onTerminate);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handleIfDefault(signal, onTerminate);
  catchTerminalStops();
}

void listTemporary(TemporaryName& name) {
  catchFatalSignals();
  const FatalSignalsHeld held;
  name.next = temporaries;
  temporaries = &name;
}

void unlistTemporary(TemporaryName& name) {
  const FatalSignalsHeld held;
  for (TemporaryName** at = &temporaries; *at != nullptr; at = &(*at)->next) {
    if (*at == &name) {
      *at = name.next;
      break;
    }
  }
  name.next = nullptr;
}

FatalSignalsHeld::FatalSignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof saved_);
  const sigset_t set = fatalSet();
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &set, &old);
  std::memcpy(saved_, &old, sizeof old);
}

FatalSignalsHeld::~FatalSignalsHeld() {
  sigset_t old;
  std::memcpy(&old, saved_, sizeof old);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

StopRequests::StopRequests() {
  stopRequested.store(false);
  for (int i = 0; i < 2; ++i) {
    // A signal the run was started to ignore stays ignored.
    stopTaken[i] = sigaction(stopSignals[i], nullptr, &beforeStop[i]) == 0 && beforeStop[i].sa_handler != SIG_IGN;
    if (!stopTaken[i]) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = requestStop;
    sigaction(stopSignals[i], &action, nullptr);
  }
}

StopRequests::~StopRequests() {
  for (int i = 0; i < 2; ++i) {
    if (stopTaken[i]) sigaction(stopSignals[i], &beforeStop[i], nullptr);
  }
}

std::atomic<bool>& StopRequests::flag() { return stopRequested; }

BrokenPipesFail::BrokenPipesFail() {
  static_assert(sizeof saved_ >= sizeof(struct sigaction));
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, reinterpret_cast<struct sigaction*>(saved_));
}

BrokenPipesFail::~BrokenPipesFail() { sigaction(SIGPIPE, reinterpret_cast<struct sigaction*>(saved_), nullptr); }

void setScreenHooks(void (*leave)(), void (*enter)()) {
  screenLeave.store(leave);
  screenEnter.store(enter);
}

void leaveScreenForSignal() {
  if (void (*leave)() = screenLeave.load(); leave != nullptr) leave();
}

void enterScreenAfterStop() {
  if (void (*enter)() = screenEnter.load(); enter != nullptr) enter();
}
