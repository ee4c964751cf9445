// main.cpp - builds the run's objects and hands over to the run.
#include "driver/program_run.h"
#include "platform/terminal_keyboard.h"
#include "platform/text_sink.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  static RunState state;  // plans are a few kilobytes each: kept off the stack
  StdoutSink sink;
  Console console(sink);
  const auto keyboard = TerminalKeyboard::forStandardInput();
  return runProgram(argc, argv, state, console, *keyboard);
  // The keyboard puts the terminal back, if it changed it, as it goes.
}
