// taplan on a pseudo-terminal, as a user runs it: Esc stops a long search,
// other keys do not, the terminal is restored on every way out, and short runs
// never touch it. Each step waits for something the terminal shows, never for
// a length of time.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(60);  // only a hung run ever waits this long

// 30 tracks of 10:00 and "0 1005 -T -P": side B never fits, over two million polls.
std::string heavyData() {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += test::sjis("曲") + std::to_string(i) + ",Band,10:00,\r\n";
  return text;
}
const std::vector<std::string> heavyArgs = {"0", "1005", "-T", "-P"};

// How taplan is started on the terminal: as the session's only process, or as
// a job of a small shell, in the foreground or in the background.
enum class Launch { alone, foregroundJob, backgroundJob };

[[noreturn]] void execTaplan(const std::string& folder, const std::vector<std::string>& args, const char* locale) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  setenv("LC_ALL", locale, 1);
  std::vector<std::string> copies = args;
  std::vector<char*> argv = {const_cast<char*>("taplan")};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(TAPLAN_EXE, argv.data());
  _exit(127);
}

// The shell of a job run: starts taplan in a process group of its own, tells
// the test its pid and every stop and continue through `report`, and ends with
// taplan's exit code (or 200 + the signal that ended it).
[[noreturn]] void runAsShell(Launch launch, int report, const std::string& folder,
                             const std::vector<std::string>& args, const char* locale) {
  signal(SIGTTOU, SIG_IGN);  // so the shell may hand the terminal over
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (launch == Launch::foregroundJob) tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    execTaplan(folder, args, locale);
  }
  setpgid(job, job);
  if (launch == Launch::foregroundJob) tcsetpgrp(0, job);
  const std::string pid = std::to_string(job) + "\n";
  if (write(report, pid.data(), pid.size()) < 0) _exit(125);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED | WCONTINUED) != job) _exit(124);
    if (WIFSTOPPED(status) && write(report, "s", 1) < 0) _exit(125);
    if (WIFCONTINUED(status) && write(report, "c", 1) < 0) _exit(125);
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) _exit(200 + WTERMSIG(status));
  }
}

class TerminalRun {
 public:
  TerminalRun(const std::string& folder, const std::vector<std::string>& args, const char* locale = "C",
              Launch launch = Launch::alone) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    tcgetattr(master_, &initial_);
    int reportPipe[2] = {-1, -1};
    if (launch != Launch::alone && pipe(reportPipe) != 0) throw std::runtime_error("pipe");
    child_ = fork();
    if (child_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      if (launch == Launch::alone) execTaplan(folder, args, locale);
      close(reportPipe[0]);
      runAsShell(launch, reportPipe[1], folder, args, locale);
    }
    close(slave_);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    taplan_ = child_;
    if (launch != Launch::alone) {
      close(reportPipe[1]);
      report_ = reportPipe[0];
      std::string pid;
      char c = 0;
      while (read(report_, &c, 1) == 1 && c != '\n') pid += c;
      taplan_ = static_cast<pid_t>(std::stol(pid));
    }
  }

  // The next stop ('s') or continue ('c') the shell saw.
  char nextJobEvent() {
    char c = 0;
    return read(report_, &c, 1) == 1 ? c : '?';
  }
  ~TerminalRun() {
    if (child_ > 0 && !exited_) {
      kill(taplan_, SIGKILL);
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
    if (report_ >= 0) close(report_);
  }

  void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Reads what the terminal shows until `text` appears.
  bool waitFor(const std::string& text) {
    const auto end = Clock::now() + patience;
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > end || !readSome(50)) return false;
    }
    return true;
  }

  termios settings() const {
    termios now{};
    tcgetattr(master_, &now);
    return now;
  }
  bool changed() const { return (settings().c_lflag & (ICANON | ECHO)) != (initial_.c_lflag & (ICANON | ECHO)); }
  bool asAtStart() const {
    const termios now = settings();
    return now.c_lflag == initial_.c_lflag && now.c_cc[VMIN] == initial_.c_cc[VMIN];
  }

  // Watches the settings while the run goes on; true once they change.
  bool waitForModeChange() {
    const auto end = Clock::now() + patience;
    while (!changed()) {
      if (Clock::now() > end || finished()) return false;
      readSome(1);
    }
    return true;
  }

  // The status of the ended run; the output is read to its end. `sawChange`
  // tells whether the settings ever differed while it ran.
  int wait(bool* sawChange = nullptr) {
    const auto end = Clock::now() + patience;
    while (!finished() && Clock::now() < end) {
      if (sawChange != nullptr && changed()) *sawChange = true;
      readSome(1);
    }
    while (readSome(0)) {
    }
    return status_;
  }

  const std::string& output() const { return output_; }
  pid_t pid() const { return taplan_; }

 private:
  bool finished() {
    if (!exited_ && waitpid(child_, &status_, WNOHANG) == child_) exited_ = true;
    return exited_;
  }
  bool readSome(int milliseconds) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0) return !finished();
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<size_t>(got));
    return got > 0 || !finished();
  }

  int master_ = -1, slave_ = -1, report_ = -1;
  termios initial_{};
  pid_t child_ = -1, taplan_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string output_;
};

class OnATerminal : public testing::Test {
 protected:
  void SetUp() override { dir_.write("CDDATA.TXT", heavyData()); }
  test::TempDir dir_;
};

TEST_F(OnATerminal, EscInterruptsTheSearch) {
  TerminalRun run(dir_.path(), heavyArgs);
  ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P")) << "the echo line: the start-up flush is done";
  run.type("\x1b");
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(run.output().find(test::sjis("中断しました！")), std::string::npos);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, AnArrowKeyIsNotEsc) {
  TerminalRun run(dir_.path(), heavyArgs);
  ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
  run.type("\x1b[A");
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "the search ran to its end";
  EXPECT_NE(run.output().find(test::sjis("B面最適化に失敗しました！")), std::string::npos);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, SignalsRestoreTheTerminalAndEndTheRun) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    TerminalRun run(dir_.path(), heavyArgs);
    ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
    ASSERT_TRUE(run.waitForModeChange()) << strsignal(signal);
    kill(run.pid(), signal);
    const int status = run.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(run.asAtStart()) << strsignal(signal);
  }
}

TEST_F(OnATerminal, TypingEchoesOnlyUntilTheModeChanges) {
  // The first key must go in before the change; on a machine so loaded that
  // the change came first, the run is tried again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    TerminalRun run(dir_.path(), heavyArgs, "C.UTF-8");
    ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
    if (run.changed()) continue;
    run.type("Q");
    ASSERT_TRUE(run.waitFor("Q")) << "before the change the terminal echoes as usual";
    ASSERT_TRUE(run.waitForModeChange());
    run.type("R");
    const int status = run.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "a plain key does not interrupt";
    EXPECT_EQ(run.output().find('R'), std::string::npos) << "no echo after the change";
    return;
  }
  FAIL() << "the mode always changed before the first key could be typed";
}

TEST_F(OnATerminal, AShortRunNeverChangesTheSettings) {
  dir_.write("SHORT.TXT", "a,x,100,\r\nb,x,200,\r\nc,x,300,\r\n");
  TerminalRun run(dir_.path(), {"100", "200", "short.txt"});
  bool sawChange = false;
  const int status = run.wait(&sawChange);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(sawChange);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, CtrlZRestoresAndContinuingSetsTheModeAgain) {
  TerminalRun run(dir_.path(), heavyArgs, "C", Launch::foregroundJob);
  ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
  ASSERT_TRUE(run.waitForModeChange());
  kill(run.pid(), SIGTSTP);
  ASSERT_EQ(run.nextJobEvent(), 's');
  EXPECT_TRUE(run.asAtStart()) << "restored before stopping";
  kill(run.pid(), SIGCONT);
  ASSERT_EQ(run.nextJobEvent(), 'c');
  ASSERT_TRUE(run.waitForModeChange()) << "the search goes on: the mode is set again";
  run.type("\x1b");
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, InTheBackgroundThereIsNoKeyboard) {
  TerminalRun run(dir_.path(), heavyArgs, "C", Launch::backgroundJob);
  ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
  run.type("\x1b");
  bool sawChange = false;
  const int status = run.wait(&sawChange);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "not stopped by SIGTTOU or SIGTTIN, not interrupted";
  EXPECT_FALSE(sawChange);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, UtfEightTerminalsGetUtfEight) {
  dir_.write("SHORT.TXT", "a,x,100,\r\nb,x,200,\r\nc,x,300,\r\n");
  TerminalRun utf8(dir_.path(), {"100", "200", "short.txt"}, "C.UTF-8");
  utf8.wait();
  EXPECT_NE(utf8.output().find("目標時間=[    3:20]"), std::string::npos);
  TerminalRun plain(dir_.path(), {"100", "200", "short.txt"}, "C");
  plain.wait();
  EXPECT_NE(plain.output().find(test::sjis("目標時間=[    3:20]")), std::string::npos);
}

}  // namespace
