// console.h - the program's one door to standard output, and to standard error
// for its own notes. emitLine prints every piece of every message and listing;
// in data form (-D) a commentable piece becomes a comment, in the comment form
// the caller names, so the output reads back as a data file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/text_sink.h"

enum class Mark : int16_t { Plain = 0, Commentable = 1 };

// How the run prints: the aligned listing, or the data form that reads back.
enum class OutputForm { Listing, Data };

// How a comment is written in the data form: the byte that starts it, and the
// most bytes a line may have before the reader would take the rest apart.
struct CommentForm {
  char mark;
  size_t lineBytes;
};

class Console {
 public:
  Console(TextSink& sink, TextSink& notes) : sink_(sink), notes_(notes) {}

  // The command line may ask for the data form before anything is printed.
  void useListingForm() { form_ = OutputForm::Listing; }
  void useDataForm(CommentForm comments) {
    form_ = OutputForm::Data;
    comments_ = comments;
  }
  OutputForm form() const { return form_; }

  // Formats one piece by printf's rules (widths count bytes) and prints it.
  // The formatted text is written as text, never read as a format again.
  void emitLine(Mark mark, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // One line "taplan: ..." on the notes sink (standard error); never on
  // standard output.
  void note(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A note that shows the count `n`: the format `one` for 1 and `many` for
  // any other count in English, the catalogue's form for n in Japanese; both
  // take the same arguments.
  void notePlural(unsigned long n, const char* one, const char* many, ...) __attribute__((format(printf, 3, 5)));

  TextSink& notes() { return notes_; }

  // Standard output's encoding, once the run knows it.
  void useEncoding(OutputEncoding encoding) { sink_.useEncoding(encoding); }

 private:
  void writeComment(std::string_view text);

  TextSink& sink_;
  TextSink& notes_;
  OutputForm form_ = OutputForm::Listing;
  CommentForm comments_{};
  std::array<char, 1024> lineBuffer_{};
  size_t column_ = 0;  // bytes on the current output line, in data form
};
