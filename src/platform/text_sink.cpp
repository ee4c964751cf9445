#include "platform/text_sink.h"

void StdoutSink::write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

StdoutSink::~StdoutSink() { std::fflush(stdout); }
