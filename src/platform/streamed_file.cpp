/*
 * Streams bytes into a hidden temporary and gives it the final name only in commit(). The order is
 * create(), write() as often as needed, then commit(), with path_, temporary_ and fd_ carrying the
 * state between them. A failed commit() and the destructor both end in discard(), which closes and
 * unlinks what is left.
 */
#include "platform/streamed_file.h"

// The renderer's one use of the system itself: the platform's atomic file takes
// its bytes whole, and a side is streamed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Compares device and inode, so a hard link or a symbolic link to the same file is recognised
// under another name.
bool sameFile(const struct stat& a, const std::string& other) {
  struct stat info {};
  return stat(other.c_str(), &info) == 0 && info.st_dev == a.st_dev && info.st_ino == a.st_ino;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "out" gives ".", "/out" gives "/", and "a/out" gives "a".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string destinationProblem(const std::string& path, const std::vector<std::string>& kept) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link is itself refused as not regular.
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return std::strerror(errno);
  }
  if (!S_ISREG(info.st_mode)) return "it is there and not a regular file";
  for (const std::string& other : kept) {
    if (sameFile(info, other)) return "it is " + other + ", which is read for this side";
  }
  return {};
}

StreamedFile::~StreamedFile() { discard(); }

bool StreamedFile::create(const std::string& path, std::string& reason) {
  discard();
  path_ = path;
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    // In the destination's own folder, because rename cannot cross file systems.
    std::string candidate = folderOf(path) + "/." + name + suffix;
    // A new file's mode, less the umask, as any program's output gets.
    fd_ = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(candidate);
      return true;
    }
    // Only a name already taken is worth another suffix.
    if (errno != EEXIST) break;
  }
  reason = std::strerror(errno);
  return false;
}

bool StreamedFile::write(const std::string& bytes, std::string& reason) {
  const char* from = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t done = ::write(fd_, from, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      reason = std::strerror(done < 0 ? errno : EIO);
      return false;
    }
    from += done;
    left -= static_cast<size_t>(done);
  }
  return true;
}

bool StreamedFile::commit(std::string& reason) {
  // Takes the error by value, because close and unlink in discard() may change errno.
  const auto fail = [&](int error) {
    reason = std::strerror(error);
    discard();
    return false;
  };
  if (fd_ < 0) return fail(EBADF);
  if (fsync(fd_) != 0) return fail(errno);
  const int closed = close(fd_);
  // Cleared before the result is looked at, so discard() cannot close the same number twice.
  fd_ = -1;
  if (closed != 0) return fail(errno);
  // Checked again at the last moment: rename would replace whatever is there.
  struct stat info {};
  if (lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    discard();
    reason = "it is there and not a regular file";
    return false;
  }
  if (rename(temporary_.c_str(), path_.c_str()) != 0) return fail(errno);
  // The temporary's name is gone now; emptying it leaves discard() nothing to unlink.
  temporary_.clear();
  const int folder = open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    // Makes the rename itself durable; the file is already in place, so a failure here does not
    // fail the commit.
    fsync(folder);
    close(folder);
  }
  return true;
}

void StreamedFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
