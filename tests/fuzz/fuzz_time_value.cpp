// The time value parser and formatter on arbitrary text.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "support/string_sink.h"
#include "tracklist/time_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  int32_t value = 12345;
  const bool read = parseTimeValue(console, text.c_str(), value);
  if (!read && (value != 0 || sink.text.empty())) std::abort();
  if (read && !sink.text.empty()) std::abort();

  TimeText formatted{};
  formatTime(value, formatted);
  if (std::strlen(formatted.data()) > 14) std::abort();
  // What the listings print for 0 .. 99:59:59 reads back as the same seconds.
  if (value >= 0 && value < 360000) {
    int32_t back = -1;
    if (!parseTimeValue(console, formatted.data(), back) || back != value) std::abort();
  }
  return 0;
}
