#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/message_catalogue.h"
#include "platform/shift_jis.h"

void Console::emitLine(Mark mark, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(lineBuffer_.data(), lineBuffer_.size(), format, args);
  va_end(args);

  std::string_view text;
  std::string longPiece;  // only outside texts (arguments, file names) get this long
  if (length < 0) {
    text = {};
  } else if (static_cast<size_t>(length) < lineBuffer_.size()) {
    text = {lineBuffer_.data(), static_cast<size_t>(length)};
  } else {
    longPiece.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(longPiece.data(), longPiece.size(), format, again);
    longPiece.resize(static_cast<size_t>(length));
    text = longPiece;
  }
  va_end(again);

  if (form_ == OutputForm::Listing) {
    sink_.write(text);
  } else if (mark == Mark::Plain) {
    sink_.write(text);
    const size_t lineEnd = text.rfind('\n');
    column_ = lineEnd == std::string_view::npos ? column_ + text.size() : text.size() - lineEnd - 1;
  } else {
    writeComment(text);
  }
}

void Console::writeComment(std::string_view text) {
  // Every line of a comment must read back as a comment: a line end inside the
  // text starts a new comment line, and so does a line that would outgrow the
  // reader's piece, cut at a character boundary. A comment that fits is
  // written exactly as it stands.
  // A CR would end the line for some readers, and a Ctrl-Z the whole file for
  // ours: both are written as their caret forms, so the comment stays one.
  std::string visible;
  if (text.find_first_of("\r\x1A") != std::string_view::npos) {
    for (const char c : text) {
      if (c == '\r') visible += "^M";
      else if (c == '\x1A') visible += "^Z";
      else visible += c;
    }
    text = visible;
  }
  const char mark[2] = {comments_.mark, '\0'};
  const char breakAndMark[3] = {'\n', comments_.mark, '\0'};
  sink_.write(mark);
  column_ += 1;
  size_t from = 0;
  size_t i = 0;
  bool lineStart = false;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      column_ = 0;
      lineStart = true;
      ++i;
      continue;
    }
    const size_t width = isLeadByte(c) && i + 1 < text.size() && text[i + 1] != '\n' ? 2 : 1;
    if (lineStart || column_ + width > comments_.lineBytes) {
      sink_.write(text.substr(from, i - from));
      sink_.write(lineStart ? mark : breakAndMark);
      from = i;
      column_ = 1;
      lineStart = false;
    }
    column_ += width;
    i += width;
  }
  sink_.write(text.substr(from));
}

void Console::note(const char* english, ...) {
  // Every note's format is looked up here, once: a note added anywhere is
  // translated as soon as the catalogue has it. A note of fixed text is
  // note("%s", "..."): that text is looked up, and printed as text.
  va_list args;
  if (std::strcmp(english, "%s") == 0) {
    va_start(args, english);
    const char* text = va_arg(args, const char*);
    va_end(args);
    writeNote(notes_, noteInLocale(text));
    return;
  }
  const std::string translated = noteInLocale(english);
  va_start(args, english);
  writeNote(notes_, formatted(translated.c_str(), args));
  va_end(args);
}

void Console::notePlural(unsigned long n, const char* one, const char* many, ...) {
  const std::string translated = pluralInLocale(one, many, n);
  va_list args;
  va_start(args, many);
  writeNote(notes_, formatted(translated.c_str(), args));
  va_end(args);
}
