/*
 * Gives the tests their ways to run the program and to handle its files. runInProcess calls
 * runProgram directly with string sinks, while runProcess starts the executable in a child and
 * reads its output through pipes. TempDir and WorkingDirectory undo their change when they go out
 * of scope, so their lifetime must cover the runs that depend on them.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace test {
namespace {

std::string convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string in(text);
  // Room for four bytes from each input byte; a half-width katakana, one byte in CP932, takes
  // three in UTF-8. The unused tail is cut off below.
  std::string out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) throw std::runtime_error("text not convertible");
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string sjis(std::string_view utf8Text) { return convert(utf8Text, "CP932", "UTF-8"); }

std::string utf8(std::string_view cp932) {
  try {
    // Bytes that are not valid CP932 come back unchanged instead of failing the test.
    return convert(cp932, "UTF-8", "CP932");
  } catch (const std::exception&) {
    return std::string(cp932);
  }
}

InProcessRun runInProcess(const std::vector<std::string>& args, Keyboard& keyboard, RunState& state) {
  std::vector<const char*> argv = {"taplan"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  const int code = runProgram(static_cast<int>(argv.size()), argv.data(), state, console, keyboard);
  return {code, sink.text, notes.text};
}

namespace {

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      // A read interrupted by a signal is repeated; another error ends the text with what has
      // arrived so far.
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

}  // namespace

ProcessRun runProcess(const std::string& exe, const std::vector<std::string>& args, const std::string& folder,
                      StdoutTo stdoutTo, const std::vector<std::string>& environment) {
  int outFds[2];
  int errFds[2];
  if (pipe(outFds) != 0 || pipe(errFds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    std::string name = "taplan";
    argv.push_back(name.data());
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(errFds[1], STDERR_FILENO) < 0 ||
        chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    if (stdoutTo == StdoutTo::Pipe && dup2(outFds[1], STDOUT_FILENO) < 0) _exit(126);
    if (stdoutTo == StdoutTo::DevFull) {
      const int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(126);
    }
    // The child gives up the original descriptors once they are duplicated; standard output is
    // closed after that, so no later open can be given its number.
    for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1], devNull}) close(fd);
    if (stdoutTo == StdoutTo::Closed) close(STDOUT_FILENO);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("TAPLAN_LANG");  // the runs' language is the test's to choose
    std::vector<std::string> settings = environment;
    // putenv keeps the pointer, not a copy, so settings must live until execv. Coming after the
    // two lines above, a test's own LC_ALL or TAPLAN_LANG wins.
    for (std::string& setting : settings) putenv(setting.data());
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  // The parent must close its write ends, or drain would never see the end of the output.
  close(outFds[1]);
  close(errFds[1]);
  ProcessRun run{0, drain(outFds[0]), drain(errFds[0])};
  int status = 0;
  waitpid(child, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return run;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "taplan-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
  const std::string file = path_ + "/" + name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

WorkingDirectory::WorkingDirectory(const std::string& path) : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace test

namespace test {

bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A small state machine: quotes switch quoted on and off, and commas and line ends inside them
// belong to the field. A row is stored at its line end, so text after the last one gives no row.
// The input "a,b",c with a line end gives the two fields a,b and c.
std::vector<CsvRow> readCsv(const std::string& text) {
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A doubled quote inside a quoted field stands for one quote and must be tested before the
    // single one, which would end the quoting.
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      field += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == '\n')) {
      row.push_back(field);
      field.clear();
      if (c == '\n') {
        rows.push_back(row);
        row.clear();
      }
    } else {
      field += c;
    }
  }
  return rows;
}

// Runs a script once per test process, with its folder as the argument, and returns that folder on
// later calls. A failure is remembered too: the result is then an empty string and the script is
// not tried again.
const std::string& filesMadeBy(const char* script) {
  struct Made {
    TempDir dir;
    bool made = false;
  };
  // The key is the pointer, not the text, so callers should pass the same constant each time. The
  // folders live in this static map and are removed when the process exits normally.
  static std::map<const char*, std::unique_ptr<Made>> scripts;
  static const std::string none;
  std::unique_ptr<Made>& entry = scripts[script];
  if (!entry) {
    entry = std::make_unique<Made>();
    const std::string file = entry->dir.write("make.sh", script);
    entry->made = shell("sh '" + file + "' '" + entry->dir.path() + "' >/dev/null 2>&1");
  }
  return entry->made ? entry->dir.path() : none;
}

}  // namespace test
