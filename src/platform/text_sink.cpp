#include "platform/environment.h"
#include "platform/text_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/terminal_view.h"
#include "platform/utf8_output.h"

StdoutSink::StdoutSink() : terminal_(standardOutputIsTerminal()) {
  // With standard output closed, a file the run opens could take its number
  // and receive the plan; keep the number taken, so every write fails as it should.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && fd != STDOUT_FILENO) close(fd);
  }
}

StdoutSink::~StdoutSink() {
  std::string ignored;
  if (!finished_) static_cast<void>(finish(ignored));
}

void StdoutSink::put(std::string_view bytes) {
  if (bytes.empty()) return;
  if (toUtf8_) {
    converted_.clear();
    toUtf8_->convert(bytes, converted_);
    bytes = converted_;
  } else if (terminal_) {
    converted_.clear();
    appendShowingControls(bytes, converted_);
    bytes = converted_;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void StdoutSink::write(std::string_view bytes) {
  if (holding_) {
    held_.append(bytes);
    return;
  }
  put(bytes);
}

void StdoutSink::useEncoding(OutputEncoding encoding) {
  if (!holding_) return;
  const bool utf8 = encoding == OutputEncoding::Utf8 ||
                    (encoding == OutputEncoding::Auto && standardOutputIsUtf8Terminal());
  if (utf8) {
    toUtf8_ = std::make_unique<Cp932ToUtf8>(terminal_ ? Cp932ToUtf8::View::Terminal : Cp932ToUtf8::View::Plain);
    if (!toUtf8_->usable()) toUtf8_.reset();
  }
  holding_ = false;
  put(held_);
  held_.clear();
  held_.shrink_to_fit();
}

bool StdoutSink::finish(std::string& reason) {
  finished_ = true;
  useEncoding(OutputEncoding::Auto);
  if (toUtf8_) {
    converted_.clear();
    toUtf8_->finish(converted_);
    if (!converted_.empty() && std::fwrite(converted_.data(), 1, converted_.size(), stdout) != converted_.size() &&
        error_ == 0) {
      error_ = errno != 0 ? errno : EIO;
    }
  }
  if (std::fflush(stdout) != 0 && error_ == 0) error_ = errno;
  if (std::fclose(stdout) != 0 && error_ == 0 && errno != EBADF) error_ = errno;
  // A closed standard output fails every write with EBADF; a run that wrote
  // nothing to it has nothing to report.
  if (error_ == 0) return true;
  reason = std::strerror(error_);
  return false;
}

void StderrSink::write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // nowhere left to say anything
    done += static_cast<size_t>(put);
  }
}

void writeNote(TextSink& sink, std::string_view text) {
  // Text from outside (arguments, file names, titles) may hold control bytes:
  // shown, never obeyed, so one note stays one line.
  std::string line = "taplan: ";
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else if (c == '\t') line += "\\t";
    else if (c < 0x20) line += {'^', static_cast<char>(c + 0x40)};
    else if (c == 0x7F) line += "^?";
    else line += byte;
  }
  line += '\n';
  sink.write(line);
}
