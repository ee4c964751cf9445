// string_sink.h - a sink that collects the output bytes in a string.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_sink.h"

class StringSink final : public TextSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};
