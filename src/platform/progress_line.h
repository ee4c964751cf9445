// progress_line.h - the one progress line of the program (the seed sweep's,
// the render's): drawn in place on standard error's terminal, cleared on every
// way out of its owner and by a fatal signal (signals.h) before the process
// ends. What the line says, and how often it is drawn, is its owner's.
#pragma once

#include <string>

class TextSink;

class ProgressLine {
 public:
  // `onTerminal`: standard error is a terminal; else draw() shows nothing.
  ProgressLine(TextSink& notes, bool onTerminal) : notes_(notes), onTerminal_(onTerminal) {}
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `utf8` over the line drawn before, in the locale's encoding. Its text may
  // come from outside (a title): a control character (C0, DEL, C1) is shown
  // as '?', never obeyed. Wrapping is off while it is written, so a line
  // wider than the terminal is cut at its edge and the next one still starts
  // over it.
  void draw(const std::string& utf8);
  void clear();

 private:
  TextSink& notes_;
  bool onTerminal_;
  bool drawn_ = false;
};

// Writes "\r\033[K" to standard error when a progress line is shown.
// Async-signal-safe: the signal handlers call it.
void clearProgressLineForSignal();
