/*
 * Starts a program on a new pseudo-terminal and talks to it through the master end. Output gathers
 * in shown_ through readSome, which waitFor and finish both call, and seen_ marks where the last
 * match ended. code_ stays negative until finish has collected the child, which tells the
 * destructor whether there is still a run to kill.
 */
#include "support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace test {

PtySession::PtySession(const std::string& exe, const std::vector<std::string>& args, const std::string& folder,
                       const std::vector<std::string>& env) {
  std::vector<std::string> all = {"LC_ALL=C.UTF-8", "TERM=xterm", "PATH=/usr/bin:/bin"};
  all.insert(all.end(), env.begin(), env.end());
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : all) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // execve replaces the environment, so the child gets just the names listed in all. It returns
    // only on failure, and then 127 is the exit code; 126 means the folder could not be entered.
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && code_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtySession::readSome(int milliseconds) {
  pollfd fd{master_, POLLIN, 0};
  // A timeout counts as success: false is kept for the end of the run, so callers must watch their
  // own deadline.
  if (poll(&fd, 1, milliseconds) <= 0) return true;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;  // the terminal's other end closed: the run ended
  shown_.append(buffer, static_cast<size_t>(got));
  return true;
}

bool PtySession::waitFor(const std::string& text) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    // Searching again from seen_, not from the newest bytes, finds a text that arrived split over
    // two reads.
    if (const size_t at = shown_.find(text, seen_); at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() > until || !readSome(100)) return false;
  }
}

void PtySession::type(const std::string& keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return;
}

int PtySession::finish() {
  if (code_ >= 0) return code_;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (readSome(100) && std::chrono::steady_clock::now() < until) {
  }
  int status = 0;
  // Past the deadline the child is killed first, as waitpid would otherwise wait for a hung run;
  // the result is then 1000 + 9 = 1009.
  if (std::chrono::steady_clock::now() >= until) kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return code_;
}

}  // namespace test
