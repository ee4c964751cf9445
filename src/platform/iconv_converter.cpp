/*
 * Converts text through one iconv descriptor held for the object's life; convert appends to the
 * caller's string and reports why and where it stopped.
 */
#include "platform/iconv_converter.h"

#include <iconv.h>

#include <cerrno>

namespace {

iconv_t handle(void* cd) { return static_cast<iconv_t>(cd); }

}  // namespace

IconvConverter::IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

IconvConverter::~IconvConverter() {
  if (usable()) iconv_close(handle(cd_));
}

// iconv_open signals failure with -1, not null.
bool IconvConverter::usable() const { return cd_ != reinterpret_cast<void*>(-1); }

IconvConverter::Stop IconvConverter::convert(std::string_view in, std::string& out, std::size_t& used) {
  used = 0;
  if (!usable()) return Stop::Invalid;
  // iconv's signature wants a mutable pointer; it never writes through it.
  char* from = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buffer[4096];
  Stop stop = Stop::End;
  for (;;) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = iconv(handle(cd_), &from, &left, &to, &room);
    out.append(buffer, sizeof buffer - room);
    if (result != static_cast<std::size_t>(-1)) break;
    // The output buffer was full: from and left have advanced, so the next round continues there.
    if (errno == E2BIG) continue;
    stop = errno == EINVAL ? Stop::Incomplete : Stop::Invalid;
    break;
  }
  // Resets the shift state, so a stop midway cannot affect the next call.
  iconv(handle(cd_), nullptr, nullptr, nullptr, nullptr);
  used = in.size() - left;
  return stop;
}
