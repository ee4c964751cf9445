// Whole-program golden tests: each folder under tests/golden holds a data file,
// `args` (one argument a line), and the exact expected stdout and exit code of
// the real taplan executable run in that folder with no keyboard; standard
// error must match `expected.err`, or be empty when there is none.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so line ends reach the exact comparison unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An empty line becomes an empty argument; the line end after the last argument adds none.
std::vector<std::string> readArgs(const fs::path& path) {
  std::vector<std::string> args;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

// code is 0 to 255 for a normal exit, 1000 plus the signal number for a killed child, and -1 when
// the pipes could not be made.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Reads until read() returns 0, which happens once no process holds the pipe's write end any more,
// then closes fd itself. A read interrupted by a signal is tried again.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

Result runTaplan(const fs::path& folder, const std::vector<std::string>& args) {
  int pipeFds[2];
  int errFds[2];
  if (pipe(pipeFds) != 0 || pipe(errFds) != 0) return {-1, "pipe failed", ""};
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    std::string name = "taplan";
    argv.push_back(name.data());
    // execv takes pointers to writable characters, so the const arguments are copied; the copies
    // must stay alive and unmoved until that call.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(pipeFds[1], STDOUT_FILENO) < 0 ||
        dup2(errFds[1], STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) {
      // _exit leaves at once, without running the test program's exit handlers or flushing stdio
      // buffers that fork duplicated.
      _exit(126);
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
    close(errFds[0]);
    close(errFds[1]);
    setenv("LC_ALL", "C.UTF-8", 1);  // a UTF-8 locale changes nothing for a pipe
    execv(TAPLAN_EXE, argv.data());
    _exit(127);
  }
  // The parent must drop its own write ends, or drain would wait forever for the end of the
  // output.
  close(pipeFds[1]);
  close(errFds[1]);
  // Standard error is small: read after standard output without blocking the child.
  const std::string out = drain(pipeFds[0]);
  const std::string err = drain(errFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Signal 11 gives 1011, which no exit status can equal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status), out, err};
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR)) {
    if (entry.is_directory() && fs::exists(entry.path() / "args")) names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order; sorting keeps the order of the cases the same
  // everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, StdoutAndExitCodeAreExact) {
  const fs::path folder = fs::path(GOLDEN_DIR) / GetParam();
  const Result result = runTaplan(folder, readArgs(folder / "args"));
  const std::string expected = readFile(folder / "expected.out");
  EXPECT_EQ(result.code, std::stoi(readFile(folder / "expected.code")));
  EXPECT_EQ(result.out, expected) << "got (as UTF-8):\n"
                                  << test::utf8(result.out) << "\nexpected:\n"
                                  << test::utf8(expected);
  const fs::path err = folder / "expected.err";
  EXPECT_EQ(result.err, fs::exists(err) ? readFile(err) : "");
}

// GoogleTest allows only letters, digits and underscores in these names, so a folder a-b runs as
// a_b. Two folders that differ only in that character would clash.
INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
