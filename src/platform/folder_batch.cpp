/*
 * Builds a folder under a temporary name and renames it into place once its files are synced and
 * closed. The order of calls is open, then add, write and finish, then commit; discard, which
 * open, a failed commit and the destructor also run, removes what is left. Each path made is
 * listed for the signal handlers and kept in names_, the temporary folder first, while fds_ holds
 * the descriptors by file number.
 */
#include "platform/folder_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

bool failWith(int error, std::string& reason) {
  reason = std::strerror(error);
  return false;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Best effort: a folder that cannot be opened or synced is passed over and fails nothing.
void syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

FolderBatch::~FolderBatch() { discard(); }

bool FolderBatch::allowed(const std::string& folder, std::string& reason) {
  struct stat info {};
  // With a trailing slash lstat would follow a symbolic link, so the slashes come off first and a
  // link to a folder is refused like a file.
  if (lstat(withoutTrailingSlashes(folder).c_str(), &info) != 0) return true;
  if (!S_ISDIR(info.st_mode)) {
    reason = "is not a folder";
    return false;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return failWith(errno, reason);
  bool empty = true;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
  }
  closedir(dir);
  if (!empty) reason = "is not empty: a master is written into a new or empty folder";
  return empty;
}

bool FolderBatch::open(const std::string& folder, std::string& reason) {
  discard();
  folder_ = withoutTrailingSlashes(folder);
  const std::size_t slash = folder_.rfind('/');
  const std::string parent = slash == std::string::npos ? "" : folder_.substr(0, slash + 1);
  const std::string name = folder_.substr(parent.size());
  auto temporary = std::make_unique<TemporaryName>();
  // For "out/tape/" the template is "out/.tape.XXXXXX". Staying in the same parent keeps the
  // rename within one file system, and the cut at 200 bytes leaves room for the dot and the suffix
  // in a 255-byte name.
  std::string path = parent + "." + name.substr(0, 200) + ".XXXXXX";
  {
    // Signals are held so that none can arrive between making the folder and listing it, which
    // would leave it behind.
    const FatalSignalsHeld held;
    if (mkdtemp(path.data()) == nullptr) return failWith(errno, reason);
    temporary->path = path;
    listTemporary(*temporary);
  }
  names_.push_back(std::move(temporary));
  open_ = true;
  return true;
}

bool FolderBatch::addFolder(const std::string& relative, std::string& reason) {
  if (!open_) return failWith(EBADF, reason);
  const std::size_t slash = relative.rfind('/');
  const std::string path = names_.front()->path + "/" + relative;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  // Parents come first by recursion: "1/tracks" makes "1", then itself. names_ thus holds a folder
  // before its contents, the order discard relies on.
  if (slash != std::string::npos && !addFolder(relative.substr(0, slash), reason)) return false;
  auto name = std::make_unique<TemporaryName>();
  {
    const FatalSignalsHeld held;
    if (mkdir(path.c_str(), 0777) != 0) return failWith(errno, reason);
    name->path = path;
    listTemporary(*name);
  }
  names_.push_back(std::move(name));
  return true;
}

int FolderBatch::add(const std::string& relative, std::string& reason) {
  if (!open_) {
    failWith(EBADF, reason);
    return -1;
  }
  if (const std::size_t slash = relative.rfind('/'); slash != std::string::npos) {
    if (!addFolder(relative.substr(0, slash), reason)) return -1;
  }
  const std::string path = names_.front()->path + "/" + relative;
  auto name = std::make_unique<TemporaryName>();
  int fd = -1;
  {
    const FatalSignalsHeld held;
    // O_EXCL makes a second add of the same name fail instead of emptying the first file.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      failWith(errno, reason);
      return -1;
    }
    name->path = path;
    listTemporary(*name);
  }
  names_.push_back(std::move(name));
  fds_.push_back(fd);
  // The number is an index into fds_; finish leaves a -1 in the slot, so later numbers stay valid.
  return static_cast<int>(fds_.size()) - 1;
}

int FolderBatch::fd(int file) const {
  return file >= 0 && static_cast<std::size_t>(file) < fds_.size() ? fds_[static_cast<std::size_t>(file)] : -1;
}

bool FolderBatch::write(int file, std::string_view bytes, std::string& reason) {
  const int to = fd(file);
  if (to < 0) return failWith(EBADF, reason);
  while (!bytes.empty()) {
    const ssize_t done = ::write(to, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return failWith(errno, reason);
    // A write that takes nothing is reported as an error, since retrying could loop forever.
    if (done == 0) return failWith(EIO, reason);
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

bool FolderBatch::finish(int file, std::string& reason) {
  const int to = fd(file);
  if (to < 0) return failWith(EBADF, reason);
  // Cleared before the close, so that neither commit nor discard touches the descriptor again.
  fds_[static_cast<std::size_t>(file)] = -1;
  const bool synced = fsync(to) == 0;
  // Saved because close may overwrite errno; the sync's error is the one reported when both fail.
  const int error = errno;
  if (close(to) != 0 || !synced) return failWith(synced ? errno : error, reason);
  return true;
}

bool FolderBatch::readBack(int file, const std::function<void(std::string_view)>& use, std::string& reason) {
  const int from = fd(file);
  if (from < 0) return failWith(EBADF, reason);
  std::vector<char> block(kReadBlock);
  for (off_t at = 0;;) {
    // pread leaves the file offset alone, so writing can go on afterwards where it stopped. The
    // file must not be finished yet, and an empty one never calls `use`.
    const ssize_t got = pread(from, block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failWith(errno, reason);
    if (got == 0) return true;
    use(std::string_view(block.data(), static_cast<std::size_t>(got)));
    at += got;
  }
}

bool FolderBatch::commit(std::string& reason) {
  // The error arrives by value, so the system calls in discard cannot change the reason.
  const auto fail = [&](int error) {
    discard();
    return failWith(error, reason);
  };
  if (!open_) return fail(EBADF);
  for (int& fd : fds_) {
    if (fd < 0) continue;
    if (fsync(fd) != 0) return fail(errno);
    const int closed = close(fd);
    // Marked closed before the result is checked, or discard would close the same number twice.
    fd = -1;
    if (closed != 0) return fail(errno);
  }
  const std::string& temporary = names_.front()->path;
  syncFolder(temporary);
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, folder_.c_str(), RENAME_NOREPLACE) != 0) {
    // Over an empty folder (rename refuses any other), or on a file system
    // that cannot refuse to replace, where allowed() was asked just before.
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return fail(errno);
    // A folder with entries may be reported as either code; both become ENOTEMPTY, so the reason
    // reads the same.
    if (rename(temporary.c_str(), folder_.c_str()) != 0) return fail(errno == EEXIST ? ENOTEMPTY : errno);
  }
  // The temporary paths are gone after the rename; with the lists emptied, the destructor's
  // discard finds nothing to remove.
  for (auto& name : names_) unlistTemporary(*name);
  names_.clear();
  fds_.clear();
  open_ = false;
  const std::size_t slash = folder_.rfind('/');
  syncFolder(slash == std::string::npos ? "." : folder_.substr(0, slash + 1));
  return true;
}

void FolderBatch::discard() {
  for (int& fd : fds_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  // Last made first: the files, then their folders.
  for (auto name = names_.rbegin(); name != names_.rend(); ++name) {
    // unlink refuses a folder, which then goes to rmdir; that needs it empty, hence the reverse
    // order.
    if (unlink((*name)->path.c_str()) != 0) rmdir((*name)->path.c_str());
    unlistTemporary(**name);
  }
  names_.clear();
  fds_.clear();
  open_ = false;
}
