/*
 * Reads regular files by absolute position through one descriptor per object. open() checks the
 * name, opens it, then checks the descriptor, and replaces fd_ and size_ only after that, so a
 * failed open leaves the earlier file in use. Both readAt() forms rest on pread, which does not
 * move the descriptor's file offset. The string form and readWholeFile() size their buffer from
 * the length seen at open and shrink it to what arrived.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  return "not a regular file";
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

bool InputFile::open(const std::string& path, std::string& reason) {
  // Looked at before it is opened: opening a FIFO waits for a writer, and
  // opening a device may act on it.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = std::string("is ") + kindOf(info.st_mode) + ", not a regular file";
    return false;
  }
  // O_NONBLOCK in case the name was changed for a FIFO meanwhile; it does not
  // matter to a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // Refills info from the descriptor, so size_ below belongs to the file really opened, even if
  // the name was swapped after the stat.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = std::string("is ") + kindOf(info.st_mode) + ", not a regular file";
    ::close(fd);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  size_ = static_cast<uint64_t>(info.st_size);
  return true;
}

int64_t InputFile::readAt(uint64_t offset, char* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // End of file, reached early if the file has shrunk since it was opened.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<int64_t>(done);
}

std::string InputFile::readAt(uint64_t offset, std::size_t count) const {
  // Also keeps the unsigned subtraction below from wrapping. With size_ 100, offset 90 and count
  // 50, min(50, 10) asks for 10 bytes.
  if (offset >= size_) return {};
  std::string bytes(static_cast<std::size_t>(std::min<uint64_t>(count, size_ - offset)), '\0');
  const int64_t got = readAt(offset, bytes.data(), bytes.size());
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

std::string specialFileKind(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return {};
  return kindOf(info.st_mode);
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason) {
  InputFile file;
  if (!file.open(path, reason)) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  const int64_t got = file.readAt(0, bytes.data(), bytes.size());
  // errno is still pread's: readAt returns at once on failure, and file is not closed until this
  // function ends.
  if (got < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

bool canOpen(const std::string& path, std::string& reason) {
  // Asked, not opened: the reader that follows opens it once.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || access(path.c_str(), R_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = std::string("is ") + kindOf(info.st_mode) + ", not a regular file";
    return false;
  }
  return true;
}
