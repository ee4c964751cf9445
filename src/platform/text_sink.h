// text_sink.h - where the program's output bytes go: standard output in the
// program, a string in tests (tests/support). The console decides what to write; a sink only
// carries the bytes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class Cp932ToUtf8;

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Standard output. The exact bytes go out, unless standard output is a UTF-8
// terminal: then they are shown as UTF-8 so the columns line up on screen.
// A failed write is not noticed.
class StdoutSink final : public TextSink {
 public:
  StdoutSink();
  ~StdoutSink() override;
  StdoutSink(const StdoutSink&) = delete;
  StdoutSink& operator=(const StdoutSink&) = delete;
  void write(std::string_view bytes) override;

 private:
  std::unique_ptr<Cp932ToUtf8> toUtf8_;
  std::string converted_;
};
