// text_sink.h - where the program's output bytes go: standard output or standard
// error in the program, a string in tests (tests/support). The console decides
// what to write; a sink only carries the bytes and remembers whether a write failed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class Cp932ToUtf8;

// The encoding of standard output. Auto: UTF-8 on a UTF-8 terminal, else the
// exact code page 932 bytes.
enum class OutputEncoding { Auto, Utf8, Cp932 };

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // The encoding, once it is known; a sink may hold what it was given until then.
  virtual void useEncoding(OutputEncoding) {}
};

// Standard output. What is written before useEncoding() is held, so one run's
// output is in one encoding from its first byte. On a terminal control bytes
// are shown visibly, never obeyed; pipes and files get the exact bytes.
class StdoutSink final : public TextSink {
 public:
  StdoutSink();
  ~StdoutSink() override;
  StdoutSink(const StdoutSink&) = delete;
  StdoutSink& operator=(const StdoutSink&) = delete;
  void write(std::string_view bytes) override;
  void useEncoding(OutputEncoding encoding) override;

  // Sends what is held (by the terminal rule if no encoding was chosen),
  // flushes and closes standard output. False when any write failed; `reason`
  // then holds the system's words.
  [[nodiscard]] bool finish(std::string& reason);

 private:
  void put(std::string_view bytes);

  bool holding_ = true;
  std::string held_;
  bool terminal_ = false;  // standard output is a terminal: the terminal view
  std::unique_ptr<Cp932ToUtf8> toUtf8_;
  std::string converted_;
  int error_ = 0;  // errno of the first failed write
  bool finished_ = false;
};

// Writes "taplan: TEXT" and a line end: the form of the program's own notes.
// Control bytes in TEXT are shown visibly (\n, \r, \t, ^[, ^?).
void writeNote(TextSink& sink, std::string_view text);

// Standard error, unbuffered, as the bytes come; for the program's own notes.
class StderrSink final : public TextSink {
 public:
  void write(std::string_view bytes) override;
};
