// console.h - the program's one door to standard output and to the keyboard.
// emitLine prints every piece of every message and listing; in data form (-D)
// a commentable piece gets a ';' in front so the output reads back as data.
#pragma once

#include <array>
#include <cstdint>

#include "driver/run_options.h"
#include "platform/keyboard.h"
#include "platform/text_sink.h"

enum class Mark : int16_t { plain = 0, commentable = 1 };

class Console {
 public:
  Console(TextSink& sink, const RunOptions& options) : sink_(sink), options_(options) {}

  // Formats one piece by printf's rules (widths count bytes) and prints it.
  // The formatted text is written as text, never read as a format again.
  void emitLine(Mark mark, const char* format, ...) __attribute__((format(printf, 3, 4)));

 private:
  TextSink& sink_;
  const RunOptions& options_;
  std::array<char, 1024> lineBuffer_{};
};

// Drops every key that is waiting.
void flushKeyboard(Keyboard& keyboard);

// The searches' Esc poll: true when a key was waiting and it was Esc. Whatever
// the key, everything typed behind it is dropped.
bool escapePressed(Keyboard& keyboard);
