#include "platform/text_sink.h"

#include "platform/utf8_output.h"

StdoutSink::StdoutSink() {
  if (standardOutputIsUtf8Terminal()) {
    toUtf8_ = std::make_unique<Cp932ToUtf8>();
    if (!toUtf8_->usable()) toUtf8_.reset();
  }
}

void StdoutSink::write(std::string_view bytes) {
  if (!toUtf8_) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return;
  }
  converted_.clear();
  toUtf8_->convert(bytes, converted_);
  std::fwrite(converted_.data(), 1, converted_.size(), stdout);
}

StdoutSink::~StdoutSink() {
  if (toUtf8_) {
    converted_.clear();
    toUtf8_->finish(converted_);
    std::fwrite(converted_.data(), 1, converted_.size(), stdout);
  }
  std::fflush(stdout);
}
