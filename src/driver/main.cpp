// main.cpp - builds the run's objects, hands over to the run, and reports a
// failed write to standard output before choosing the exit code.
#include <string>

#include "driver/program_run.h"
#include "platform/console.h"
#include "platform/terminal_keyboard.h"
#include "platform/text_sink.h"

int main(int argc, char** argv) {
  static RunState state;  // plans are a few kilobytes each: kept off the stack
  StdoutSink sink;
  StderrSink notes;
  Console console(sink, notes);
  const auto keyboard = TerminalKeyboard::forStandardInput();
  const int code = runProgram(argc, argv, state, console, *keyboard);
  std::string reason;
  if (!sink.finish(reason)) {
    console.note("write error: %s", reason.c_str());
    return exit_code::writeFailed;
  }
  return code;
  // The keyboard puts the terminal back, if it changed it, as it goes.
}
