// text_sink.h - where the program's output bytes go: standard output in the
// program, a string in tests. The console decides what to write; a sink only
// carries the bytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Standard output, written as it stands. A failed write is not noticed.
class StdoutSink final : public TextSink {
 public:
  void write(std::string_view bytes) override;
  ~StdoutSink() override;
};

class StringSink final : public TextSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};
