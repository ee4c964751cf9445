#include "platform/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool DataFile::open(const std::string& name) {
  // A name the system cannot take (too long, say) is just a file that won't open.
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  return fd_ >= 0;
}

int DataFile::rawByte() {
  if (failed_) return readError;
  if (ended_) return endOfFile;
  if (position_ == length_) {
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      failed_ = true;
      return readError;
    }
    if (got == 0) {
      ended_ = true;
      return endOfFile;
    }
    position_ = 0;
    length_ = static_cast<size_t>(got);
  }
  return buffer_[position_++];
}

int DataFile::textByte() {
  int c = pending_;
  if (c == noByte) {
    c = rawByte();
  } else {
    pending_ = noByte;
  }
  if (c < 0) return c;
  if (c == 0x1A) {  // Ctrl-Z: nothing after it is read
    ended_ = true;
    return endOfFile;
  }
  if (c == '\r') {
    const int next = rawByte();
    if (next == '\n') return '\n';
    pending_ = next;  // a lone CR stays a byte of the line
  }
  return c;
}

DataFile::Read DataFile::readPiece(PieceBuffer& piece) {
  size_t n = 0;
  while (n < pieceCapacity - 1) {
    const int c = textByte();
    if (c == readError) return Read::error;
    if (c == endOfFile) break;
    piece[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[n] = '\0';
  return n == 0 ? Read::end : Read::piece;
}

bool DataFile::close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}
