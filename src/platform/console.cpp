#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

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

  if (form_ == OutputForm::Data && mark == Mark::Commentable) sink_.write(";");
  sink_.write(text);
}

void Console::note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  writeNote(notes_, text);
}
