// The command line on arbitrary argument vectors (NUL-separated).
#include <cstdlib>

#include "driver/command_line.h"
#include "fuzz_support.h"
#include "optimiser/random_generator.h"
#include "platform/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = fuzz::splitArgs(data, size);
  const std::vector<const char*> argv = fuzz::argvOf(args);
  Invocation options;
  RandomGenerator random;
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  const int argc = static_cast<int>(argv.size());
  LongOptionScan longOptions;
  if (scanLongOptions(argc, argv.data(), options, longOptions) == LongParse::Failed) {
    if (longOptions.error.empty()) std::abort();  // a failed scan always says why
    return 0;
  }
  const ParseResult result = parseCommandLine(argc, argv.data(), longOptions, options, random, console);
  if (result == ParseResult::Run && sink.text.size() < 2) std::abort();  // the echo line is always there
  if (random.state() > 0xFFFFu) std::abort();
  return 0;
}
