// taplan on a pseudo-terminal, as a user runs it: Esc stops a long search,
// other keys do not, the terminal is restored on every way out, and short runs
// never touch it. Each step waits for something the terminal shows, never for
// a length of time.
#include <fcntl.h>
#include <sched.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(60);  // only a hung run ever waits this long

// 30 tracks of 10:00 and "0 1005 -T -P": side B never fits, over two million
// polls. The first track is -1 s: with a negative time no search is counted,
// every try is drawn, and the run lasts long enough to type and signal at.
std::string heavyData() {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += test::sjis("曲") + std::to_string(i) + (i == 1 ? ",Band,-1,\r\n" : ",Band,10:00,\r\n");
  return text;
}
const std::vector<std::string> heavyArgs = {"0", "1005", "-T", "-P"};

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How taplan is started on the terminal: as the session's only process, or as
// a job of a small shell, in the foreground or in the background; and where its
// standard output goes.
enum class Launch { alone, foregroundJob, backgroundJob };
enum class Output { terminal, pipe, devNull, file };
// What the shell does to the terminal when its job stops: nothing (dash), put
// its own settings back (bash), or, as if a program it ran meanwhile had, set
// a mode of that program's own (no echo, no line editing, reads wait for a key).
enum class OnStop { leave, reset, otherProgram };

struct How {
  const char* locale = "C";
  Launch launch = Launch::alone;
  Output output = Output::terminal;  // a pipe is read by the test as a pager would; a file is OUT.TXT
  const char* typedAhead = "";       // typed before taplan starts
  bool ignoreInterrupt = false;      // SIGINT ignored from the start, as after `trap "" INT`
  OnStop shellOnStop = OnStop::leave;
  bool shellReadsAfter = false;      // when taplan ends, the shell shows "next:", reads a line, shows it and '|'
};

[[noreturn]] void execTaplan(const std::string& folder, const std::vector<std::string>& args, const How& how,
                             int pipeOut) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  setenv("LC_ALL", how.locale, 1);
  int out = -1;
  if (how.output == Output::pipe) out = pipeOut;
  if (how.output == Output::devNull) out = open("/dev/null", O_WRONLY);
  if (how.output == Output::file) out = open("OUT.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (how.output != Output::terminal && (out < 0 || dup2(out, 1) != 1)) _exit(126);
  if (pipeOut >= 0) close(pipeOut);
  if (how.ignoreInterrupt) signal(SIGINT, SIG_IGN);
  const rlimit noCore{0, 0};  // the signal tests end runs that would dump core
  setrlimit(RLIMIT_CORE, &noCore);
  // The heavy run lasts a few tens of milliseconds: on a machine busy with
  // other tests it must not end before the test has typed or signalled at it,
  // so it runs only when the test itself is waiting.
  const sched_param idle{};
  if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0) static_cast<void>(nice(19));
  std::vector<std::string> copies = args;
  std::vector<char*> argv = {const_cast<char*>("taplan")};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(TAPLAN_EXE, argv.data());
  _exit(127);
}

// The shell of a job run: starts taplan in a process group of its own, tells
// the test its pid and every stop and continue through `report`. When the job
// stops, the shell takes the terminal back and waits for the test's word on
// `command`: 'f' continues it in the foreground, 'b' in the background. It ends
// with taplan's exit code (or 200 + the signal that ended it).
[[noreturn]] void runAsShell(const How& how, int report, int command, const std::string& folder,
                             const std::vector<std::string>& args, int pipeOut) {
  signal(SIGTTOU, SIG_IGN);  // so the shell may hand the terminal over
  termios own{};
  tcgetattr(0, &own);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (how.launch == Launch::foregroundJob) tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    execTaplan(folder, args, how, pipeOut);
  }
  if (pipeOut >= 0) close(pipeOut);
  setpgid(job, job);
  if (how.launch == Launch::foregroundJob) tcsetpgrp(0, job);
  const std::string pid = std::to_string(job) + "\n";
  if (write(report, pid.data(), pid.size()) < 0) _exit(125);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED | WCONTINUED) != job) _exit(124);
    if (WIFSTOPPED(status)) {
      tcsetpgrp(0, getpgrp());
      if (how.shellOnStop == OnStop::reset) tcsetattr(0, TCSANOW, &own);
      if (how.shellOnStop == OnStop::otherProgram) {
        termios other = own;
        other.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        other.c_cc[VMIN] = 1;
        tcsetattr(0, TCSANOW, &other);
      }
      if (write(report, "s", 1) < 0) _exit(125);
      char word = 0;
      if (read(command, &word, 1) != 1) _exit(123);
      if (word == 'f') tcsetpgrp(0, job);
      kill(job, SIGCONT);
    }
    if (WIFCONTINUED(status) && write(report, "c", 1) < 0) _exit(125);
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
      if (how.shellReadsAfter) {
        tcsetpgrp(0, getpgrp());
        if (write(1, "next:", 5) < 0) _exit(125);
        std::string line;
        char c = 0;
        while (read(0, &c, 1) == 1 && c != '\n') line += c;
        line += "|\n";
        if (write(1, line.data(), line.size()) < 0) _exit(125);
      }
      _exit(code);
    }
  }
}

class TerminalRun {
 public:
  TerminalRun(const std::string& folder, const std::vector<std::string>& args, const How& how = {}) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    tcgetattr(master_, &initial_);
    if (*how.typedAhead != '\0') type(how.typedAhead);
    int reportPipe[2] = {-1, -1};
    int commandPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    if (how.launch != Launch::alone && (pipe(reportPipe) != 0 || pipe(commandPipe) != 0)) {
      throw std::runtime_error("pipe");
    }
    if (how.output == Output::pipe && pipe(outPipe) != 0) throw std::runtime_error("pipe");
    child_ = fork();
    if (child_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      if (outPipe[0] >= 0) close(outPipe[0]);
      if (how.launch == Launch::alone) execTaplan(folder, args, how, outPipe[1]);
      close(reportPipe[0]);
      close(commandPipe[1]);
      runAsShell(how, reportPipe[1], commandPipe[0], folder, args, outPipe[1]);
    }
    close(slave_);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    if (outPipe[0] >= 0) {
      close(outPipe[1]);
      pager_ = outPipe[0];
      fcntl(pager_, F_SETFL, O_NONBLOCK);
    }
    taplan_ = child_;
    if (how.launch != Launch::alone) {
      close(reportPipe[1]);
      close(commandPipe[0]);
      report_ = reportPipe[0];
      command_ = commandPipe[1];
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
  // The shell's `fg` and `bg` for the stopped job.
  void continueInForeground() { ASSERT_EQ(write(command_, "f", 1), 1); }
  void continueInBackground() { ASSERT_EQ(write(command_, "b", 1), 1); }

  ~TerminalRun() {
    if (child_ > 0 && !exited_) {
      kill(taplan_, SIGKILL);
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
    for (int fd : {report_, command_, pager_}) {
      if (fd >= 0) close(fd);
    }
  }

  void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Reads what the terminal (and the pager's pipe) shows until `text` appears
  // `times` times in either.
  bool waitFor(const std::string& text, int times = 1) {
    const auto end = Clock::now() + patience;
    while (count(output_, text) < times && count(piped_, text) < times) {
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
    while (finished() && readSome(0)) {  // a run still going after all that patience is not drained
    }
    return status_;
  }

  // What the terminal showed, and what went into the pager's pipe.
  const std::string& output() const { return output_; }
  const std::string& piped() const { return piped_; }
  pid_t pid() const { return taplan_; }

 private:
  static int count(const std::string& shown, const std::string& text) {
    int found = 0;
    for (size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + text.size())) ++found;
    return found;
  }
  bool finished() {
    if (!exited_ && waitpid(child_, &status_, WNOHANG) == child_) exited_ = true;
    return exited_;
  }
  bool readSome(int milliseconds) {
    pollfd p[2] = {{master_, POLLIN, 0}, {pager_, POLLIN, 0}};
    if (poll(p, pager_ >= 0 ? 2 : 1, milliseconds) <= 0) return !finished();
    char buffer[4096];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<size_t>(got));
    const ssize_t piped = pager_ >= 0 ? read(pager_, buffer, sizeof buffer) : 0;
    if (piped > 0) piped_.append(buffer, static_cast<size_t>(piped));
    return got > 0 || piped > 0 || !finished();
  }

  int master_ = -1, slave_ = -1, report_ = -1, command_ = -1, pager_ = -1;
  termios initial_{};
  pid_t child_ = -1, taplan_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string output_, piped_;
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
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU,
                     SIGVTALRM, SIGPROF}) {
    // On a loaded machine the run may end between the mode change and the
    // signal; then it is tried again, a few times at most.
    for (int attempt = 1;; ++attempt) {
      TerminalRun run(dir_.path(), heavyArgs);
      ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
      ASSERT_TRUE(run.waitForModeChange()) << strsignal(signal);
      kill(run.pid(), signal);
      const int status = run.wait();
      if (WIFEXITED(status) && attempt < 4) continue;
      ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal);
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_TRUE(run.asAtStart()) << strsignal(signal);
      break;
    }
  }
}

TEST_F(OnATerminal, TypingEchoesOnlyUntilTheModeChanges) {
  // The first key must go in before the change; on a machine so loaded that
  // the change came first, the run is tried again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    TerminalRun run(dir_.path(), heavyArgs, {.locale = "C.UTF-8"});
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
  TerminalRun run(dir_.path(), heavyArgs, {.launch = Launch::foregroundJob});
  ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
  ASSERT_TRUE(run.waitForModeChange());
  kill(run.pid(), SIGTSTP);
  ASSERT_EQ(run.nextJobEvent(), 's');
  EXPECT_TRUE(run.asAtStart()) << "restored before stopping";
  run.continueInForeground();
  ASSERT_EQ(run.nextJobEvent(), 'c');
  ASSERT_TRUE(run.waitForModeChange()) << "the search goes on: the mode is set again";
  run.type("\x1b");
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, InTheBackgroundThereIsNoKeyboard) {
  TerminalRun run(dir_.path(), heavyArgs, {.launch = Launch::backgroundJob});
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
  TerminalRun utf8(dir_.path(), {"100", "200", "short.txt"}, {.locale = "C.UTF-8"});
  utf8.wait();
  EXPECT_NE(utf8.output().find("目標時間=[    3:20]"), std::string::npos);
  TerminalRun plain(dir_.path(), {"100", "200", "short.txt"});
  plain.wait();
  EXPECT_NE(plain.output().find(test::sjis("目標時間=[    3:20]")), std::string::npos);
}

TEST_F(OnATerminal, ControlBytesInTheDataAreShownNotSent) {
  // A title that would clear the screen and ring the bell, and an argument
  // holding an Esc; in a file the same run keeps every byte.
  dir_.write("SHORT.TXT", "a\x1b[2J\x07" "b,x,100,\r\nb,x,200,\r\nc,x,300,\r\n");
  const std::vector<std::string> args = {"100", "200", "short.txt", "-\x1b[H"};
  struct Case {
    const char* locale;
    const char* title;
    const char* argument;
  };
  const Case cases[] = {{"C", "a^[[2J^Gb", "-^[[H"}, {"C.UTF-8", "a\u241b[2J\u2407b", "-\u241b[H"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    TerminalRun run(dir_.path(), args, {.locale = c.locale});
    const int status = run.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
    EXPECT_EQ(run.output().find('\x07'), std::string::npos);
    EXPECT_NE(run.output().find(c.title), std::string::npos) << test::utf8(run.output());
    EXPECT_NE(run.output().find(c.argument), std::string::npos);
  }
  TerminalRun toFile(dir_.path(), args, {.output = Output::file});
  toFile.wait();
  EXPECT_NE(fileText(dir_.path() + "/OUT.TXT").find("a\x1b[2J\x07" "b"), std::string::npos);
}

TEST_F(OnATerminal, AnIgnoredInterruptStaysIgnored) {
  TerminalRun run(dir_.path(), heavyArgs, {.ignoreInterrupt = true});
  ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
  ASSERT_TRUE(run.waitForModeChange());
  run.type("\x03");  // Ctrl-C: SIGINT to the run, which goes on as `sleep` would
  run.type("\x1b");
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, TwoEscsTogetherStopTheSearch) {
  TerminalRun run(dir_.path(), heavyArgs);
  ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
  ASSERT_TRUE(run.waitForModeChange());
  run.type("\x1b\x1b");
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, WhatWasTypedAheadIsLeftForTheShell) {
  dir_.write("SHORT.TXT", "a,x,100,\r\nb,x,200,\r\nc,x,300,\r\n");
  TerminalRun run(dir_.path(), {"100", "200", "short.txt"},
                  {.launch = Launch::foregroundJob, .typedAhead = "echo hi\n", .shellReadsAfter = true});
  ASSERT_TRUE(run.waitFor("next:"));
  run.type("late\n");  // what the shell reads if the line typed ahead was dropped
  ASSERT_TRUE(run.waitFor("|"));
  // The echo of "late" may come before or after what the shell shows.
  EXPECT_NE(run.output().find("echo hi|"), std::string::npos) << run.output();
  EXPECT_EQ(run.output().find("late|"), std::string::npos) << run.output();
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(OnATerminal, TheTerminalIsTakenOnlyWhenNoPagerCanShareIt) {
  // An Esc typed ahead is read once the terminal is taken: the run is
  // interrupted exactly when it had a keyboard.
  struct Case {
    const char* name;
    Output output;
    bool keyboard;
  };
  const Case cases[] = {
      {"the terminal", Output::terminal, true},
      {"a regular file", Output::file, true},
      {"/dev/null", Output::devNull, true},
      {"a pipe, maybe to a pager that saves the settings it finds", Output::pipe, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun run(dir_.path(), heavyArgs, {.output = c.output, .typedAhead = "\x1b"});
    bool sawChange = false;
    const int status = run.wait(&sawChange);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.keyboard ? 3 : 2);
    if (!c.keyboard) {
      EXPECT_FALSE(sawChange);
    }
    EXPECT_TRUE(run.asAtStart());
  }
}

TEST_F(OnATerminal, StoppedAndContinuedInTheBackgroundItRunsToItsEnd) {
  // Whatever the shell does to the terminal when the job stops, the run must
  // not stop again for "tty output" when it gives the terminal back, must not
  // leave it changed, and must not undo a mode another program set meanwhile.
  struct Case {
    const char* name;
    OnStop shell;
    bool otherMode;  // the terminal ends in the other program's mode
  };
  const Case cases[] = {
      {"the shell leaves the terminal", OnStop::leave, false},
      {"the shell resets the terminal", OnStop::reset, false},
      {"another program sets its own mode", OnStop::otherProgram, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun run(dir_.path(), heavyArgs, {.launch = Launch::foregroundJob, .shellOnStop = c.shell});
    ASSERT_TRUE(run.waitFor("taplan 0 1005 -T -P"));
    ASSERT_TRUE(run.waitForModeChange());
    kill(run.pid(), SIGSTOP);
    ASSERT_EQ(run.nextJobEvent(), 's');
    run.continueInBackground();
    ASSERT_EQ(run.nextJobEvent(), 'c');
    EXPECT_EQ(run.nextJobEvent(), '?') << "the shell ended without seeing another stop";
    const int status = run.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    if (c.otherMode) {
      EXPECT_EQ(run.settings().c_cc[VMIN], 1);
      EXPECT_EQ(run.settings().c_lflag & ICANON, 0u);
    } else {
      EXPECT_TRUE(run.asAtStart());
    }
  }
}

}  // namespace

namespace {

TEST_F(OnATerminal, EscStopsTheSeedSweepAndKeepsTheBestSoFar) {
  // Each seed of the heavy run takes a quarter of a second: the sweep of all
  // 65,536 is long enough for any test machine to stop it.
  std::vector<std::string> args = heavyArgs;
  args.push_back("--best");
  TerminalRun run(dir_.path(), args);
  ASSERT_TRUE(run.waitForModeChange()) << "a sweep takes the keyboard at once";
  run.type("\x1b");
  ASSERT_TRUE(run.waitFor("Esc stopped the sweep after "));
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "the best seed's plan is printed and ends as that plan does";
  EXPECT_NE(run.output().find("taplan: best of "), std::string::npos) << run.output();
  EXPECT_NE(run.output().find("none gives a plan that fits"), std::string::npos) << run.output();
  EXPECT_EQ(run.output().find(" records "), std::string::npos) << "a seed whose plan fails records nothing";
  EXPECT_NE(run.output().find(test::sjis("B面最適化に失敗しました！")), std::string::npos);
  EXPECT_TRUE(run.asAtStart());
}

TEST_F(OnATerminal, TheSweepsBarPromisesEscOnlyWhenEscIsReadAndASignalClearsIt) {
  // With standard output a pipe there is no keyboard, but the bar is on the
  // terminal all the same.
  struct Case {
    const char* name;
    Output output;
    int signal;
    bool typed;  // Ctrl-C typed on the terminal, else the signal is sent
    bool escStops;
  };
  const Case cases[] = {
      {"Ctrl-C on the terminal", Output::terminal, SIGINT, true, true},
      {"SIGTERM on the terminal", Output::terminal, SIGTERM, false, true},
      {"SIGHUP on the terminal", Output::terminal, SIGHUP, false, true},
      {"SIGINT, standard output a pipe", Output::pipe, SIGINT, false, false},
  };
  std::vector<std::string> args = heavyArgs;
  args.push_back("--best");
  const std::string bar = "\rtaplan: seeds ";
  const std::string clear = "\r\033[K";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun run(dir_.path(), args, {.output = c.output});
    ASSERT_TRUE(run.waitFor(bar, 2)) << "one whole bar is shown once the next begins";
    if (c.typed) {
      run.type("\x03");  // no echo in the sweep's mode: nothing but taplan's own bytes follow
    } else {
      kill(run.pid(), c.signal);
    }
    const int status = run.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const std::string& shown = run.output();
    EXPECT_EQ(shown.find("] Esc stops") != std::string::npos, c.escStops) << shown;
    ASSERT_GE(shown.size(), clear.size());
    EXPECT_EQ(shown.substr(shown.size() - clear.size()), clear) << "the line is cleared last";
    EXPECT_LT(shown.rfind(bar), shown.size() - clear.size());
    EXPECT_TRUE(run.asAtStart());
  }
}

}  // namespace
