// A whole run through the core library: the input's first byte says how many
// NUL-terminated arguments follow (up to 7); the rest is the data file. Output
// goes to a buffer; an Esc may be typed at a poll the input chooses.
#include <cstdlib>

#include "driver/program_run.h"
#include "fuzz_support.h"
#include "platform/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::scratchDir();
  if (size < 2) return 0;
  const unsigned wanted = data[0] & 7u;
  const uint64_t escAt = (data[1] & 0x80u) != 0 ? (data[1] & 0x7Fu) * 97u + 1u : 0;
  size_t pos = 2;
  std::vector<std::string> args = {"taplan"};
  while (args.size() <= wanted && pos < size) {
    std::string arg;
    while (pos < size && data[pos] != 0) arg += static_cast<char>(data[pos++]);
    ++pos;  // the NUL
    args.push_back(arg);
  }
  // The seed sweep runs thousands of searches and the card writes a file: both
  // have tests of their own, and would only slow the fuzzing here.
  for (const std::string& arg : args) {
    if (arg.rfind("--best", 0) == 0 || arg.rfind("--card", 0) == 0) return 0;
  }
  fuzz::writeDataFile("CDDATA.TXT", data + (pos < size ? pos : size), pos < size ? size - pos : 0);
  const std::vector<const char*> argv = fuzz::argvOf(args);

  static RunState state;
  state = RunState{};
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  ScriptedKeyboard keyboard;
  if (escAt != 0) keyboard.typeAt(escAt, {27});
  const int code = runProgram(static_cast<int>(argv.size()), argv.data(), state, console, keyboard);
  switch (code) {
    case 0: case 1: case 2: case 3: case 99: case 100: break;
    default: std::abort();  // 4 and 255 cannot come from a real run
  }
  return 0;
}
