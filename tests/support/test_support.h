// test_support.h - small helpers shared by the tests: readable Japanese in
// expectations, a console that prints into a string, temporary files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/program_run.h"
#include "platform/console.h"
#include "support/scripted_keyboard.h"
#include "support/string_sink.h"
#include "tracklist/data_format.h"
#include "tracklist/run_options.h"

namespace test {

// UTF-8 text as code page 932 bytes, so expectations can be written readably.
std::string sjis(std::string_view utf8);
// Code page 932 bytes as UTF-8, for failure messages.
std::string utf8(std::string_view cp932);

// A console that prints into `sink.text`, with settings at hand for the
// functions that take them.
struct Capture {
  RunOptions options;
  StringSink sink;
  StringSink notes;  // what went to standard error
  Console console{sink, notes};
  void useDataForm(bool on = true) {
    if (on) console.useDataForm(data_format::commentForm);
    else console.useListingForm();
  }
  const std::string& text() const { return sink.text; }
};

// One whole run in this process, with output to a string.
struct InProcessRun {
  int code;
  std::string output;
  std::string notes;  // standard error
};
InProcessRun runInProcess(const std::vector<std::string>& args, Keyboard& keyboard, RunState& state);

// One run of a real executable, with no keyboard (standard input /dev/null)
// and LC_ALL=C.UTF-8.
enum class StdoutTo { Pipe, DevFull, Closed };
struct ProcessRun {
  int code;  // exit code, or 1000 + the signal that ended it
  std::string out;
  std::string err;
};
// `environment`: NAME=value settings made in the child after LC_ALL=C.UTF-8.
ProcessRun runProcess(const std::string& exe, const std::vector<std::string>& args, const std::string& folder,
                      StdoutTo stdoutTo = StdoutTo::Pipe, const std::vector<std::string>& environment = {});

// A fresh directory under the system's temporary directory, removed at exit.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes bytes into a file of the directory and returns its path.
  std::string write(const std::string& name, std::string_view bytes) const;

 private:
  std::string path_;
};

// A file's bytes, or "" when it cannot be read.
std::string readFile(const std::string& path);

// CSV as its rules read it: quoted fields, "" for a quote inside one, a row a line.
using CsvRow = std::vector<std::string>;
std::vector<CsvRow> readCsv(const std::string& text);

// Runs `command` with the shell; true when it exits 0.
bool shell(const std::string& command);

// The folder of the files `script` makes (a shell script, run once per test
// program with the folder as $1: sox and the encoders make real audio there);
// "" when the script fails.
const std::string& filesMadeBy(const char* script);

// Changes the working directory for its lifetime.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::string previous_;
};

// `args` with `more` after them: a run's arguments and one test's additions.
inline std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Standard output after its first line, the echo of the command line.
inline std::string afterCommandLine(const std::string& out) { return out.substr(out.find('\n') + 1); }

}  // namespace test
