#include "platform/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/shift_jis.h"

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c; }

// Equal when ASCII letters are compared without case. The second byte of a
// double-byte character is no letter: ア and ヂ differ only there.
bool sameIgnoringAsciiCase(const char* a, const std::string& b) {
  size_t i = 0;
  while (a[i] != '\0' && i < b.size()) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (isLeadByte(x)) {
      if (x != y || i + 1 >= b.size() || a[i + 1] != b[i + 1]) return false;
      i += 2;
      continue;
    }
    if (upper(x) != upper(y)) return false;
    ++i;
  }
  return a[i] == '\0' && i == b.size();
}

// The entry of `directory` whose name equals `name` when ASCII letters are
// compared without case; the first in byte order when several do.
std::optional<std::string> findIgnoringCase(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    if (sameIgnoringAsciiCase(entry->d_name, name) && (!best || std::string(entry->d_name) < *best)) {
      best = entry->d_name;
    }
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::string resolveDataFileName(const std::string& name) {
  // The data file's home system did not tell upper from lower case: a path that
  // does not exist as it stands is looked up component by component.
  if (name.empty() || exists(name)) return name;
  std::string resolved;
  size_t start = 0;
  if (name[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string component = name.substr(start, end - start);
    if (!component.empty()) {
      const std::string directory = resolved;
      std::string candidate = directory + component;
      if (!exists(candidate)) {
        const std::optional<std::string> match = findIgnoringCase(directory, component);
        if (!match) return name;
        candidate = directory + *match;
      }
      resolved = candidate;
      if (end < name.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

bool DataFile::open(const std::string& name) {
  // A name the system cannot take (too long, say) is just a file that won't open.
  fd_ = ::open(resolveDataFileName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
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
    if (c == readError) return Read::Error;
    if (c == endOfFile) break;
    piece[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[n] = '\0';
  return n == 0 ? Read::End : Read::Piece;
}

bool DataFile::close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}
