// The command line on arbitrary argument vectors (NUL-separated).
#include <cstdlib>

#include "driver/command_line.h"
#include "fuzz_support.h"
#include "optimiser/random_generator.h"
#include "platform/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = fuzz::splitArgs(data, size);
  const std::vector<const char*> argv = fuzz::argvOf(args);
  RunOptions options;
  RandomGenerator random;
  StringSink sink;
  Console console(sink);
  const ParseResult result = parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, random, console);
  if (result == ParseResult::Run && sink.text.size() < 2) std::abort();  // the echo line is always there
  if (random.state() > 0xFFFFu) std::abort();
  return 0;
}
