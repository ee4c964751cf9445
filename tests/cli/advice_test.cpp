// The advice after a failed search: only on a terminal's standard error, and
// standard output and the exit code as without it.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

struct TerminalRun {
  int code;
  std::string out;
  std::string err;  // what the terminal showed
};

// Runs taplan in `folder` with standard error on a pseudo-terminal and
// standard output to a pipe.
TerminalRun runWithErrorOnATerminal(const std::vector<std::string>& args, const std::string& folder) {
  int master = -1, slave = -1;
  int out[2];
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(out) != 0) return {-1, "", "no terminal"};
  const pid_t child = fork();
  if (child == 0) {
    std::vector<std::string> copies = args;
    std::vector<char*> argv = {const_cast<char*>("taplan")};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(out[1], 1) < 0 || dup2(slave, 2) < 0 || chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(TAPLAN_EXE, argv.data());
    _exit(127);
  }
  close(slave);
  close(out[1]);
  TerminalRun run{0, "", ""};
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    run.out.append(buffer, static_cast<size_t>(got));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The child is gone: what the terminal holds can be read without waiting.
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(got));
  close(master);
  close(out[0]);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return run;
}

TEST(Advice, OnlyATerminalHearsIt) {
  const std::string examples = std::string(PROJECT_DIR) + "/examples";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string advice;
  };
  const Case cases[] = {
      // the default seed leaves side B short, though an exact plan fits
      {{"0", "20:00"}, 2, "taplan: a plan that fits exists: try --exact, or --best for a seed\r\n"},
      // at 1:00 a side and no tolerance nothing fits: the shortest track is 3:12;
      // from ±1:00 on, two empty sides (0:00) lie in the window
      {{"0", "1:00"}, 1, "taplan: no plan fits 1:00 \u00B10:00; the smallest tolerance that fits is \u00B11:00\r\n"},
      {{"30", "23:00"}, 0, ""},
      // twelve tracks of 4:30 at 45:00 a side: ten on side A, two on B; 6 and 6 also record all
      {{"30", "45:00", "EVEN.TXT"}, 0,
       "taplan: every track is recorded, but side A holds 45:00 and side B 9:00: balanced sides (27:00 \u00B10:30 "
       "each) exist; give the target 0 for them, with --exact to be sure\r\n"},
      // balanced already: nothing to say
      {{"30", "0", "EVEN.TXT"}, 0, ""},
  };
  test::TempDir even;
  std::filesystem::copy(examples + "/CDDATA.TXT", even.path() + "/CDDATA.TXT");
  std::string tracks;
  for (int i = 0; i < 12; ++i) tracks += "t" + std::to_string(i) + ",x,4:30,\r\n";
  even.write("EVEN.TXT", tracks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const TerminalRun onTerminal = runWithErrorOnATerminal(c.args, even.path());
    const test::ProcessRun elsewhere = test::runProcess(TAPLAN_EXE, c.args, even.path());
    EXPECT_EQ(onTerminal.code, c.code);
    EXPECT_EQ(elsewhere.code, c.code);
    EXPECT_EQ(onTerminal.out, elsewhere.out) << "standard output as without advice";
    EXPECT_EQ(onTerminal.err, c.advice);
    EXPECT_EQ(elsewhere.err, "") << "a pipe hears nothing";
  }
}

}  // namespace
