// main.cpp - builds the run's objects and hands over to the run.
#include "driver/program_run.h"
#include "platform/keyboard.h"
#include "platform/text_sink.h"
#include "report/console.h"

int main(int argc, char** argv) {
  static RunState state;  // plans are a few kilobytes each: kept off the stack
  StdoutSink sink;
  Console console(sink, state.options);
  NoKeyboard keyboard;
  return runProgram(argc, argv, state, console, keyboard);
}
