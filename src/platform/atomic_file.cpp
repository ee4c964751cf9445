#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The longest file name part the temporary's name copies, so that it stays
// within the 255 bytes a name may have.
constexpr std::size_t maxNameCopied = 200;

// The process's umask. Setting it to read it back would change it for every
// thread meanwhile, so the kernel's report is read first.
mode_t currentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned value = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &value) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(value & 0777);
  }
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Makes the rename itself last through a crash where the file system allows;
// the file is complete either way, so a failure here is not the caller's concern.
void syncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* from = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t done = write(fd, from, left);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    if (done == 0) {
      errno = EIO;
      return false;
    }
    from += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, bool replaceExisting,
                                std::string& reason) {
  reason.clear();
  if (!replaceExisting && pathExists(path)) {
    reason = std::strerror(EEXIST);
    return WriteStatus::Exists;
  }

  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + name.substr(0, maxNameCopied) + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return WriteStatus::Failed;
  }
  const auto fail = [&](int error) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    reason = std::strerror(error);
    return WriteStatus::Failed;
  };

  // mkstemp makes the file 0600; a written file should look like any new one.
  if (fchmod(fd, 0666 & ~currentUmask()) != 0) return fail(errno);
  if (!writeAll(fd, bytes)) return fail(errno);
  if (fsync(fd) != 0) return fail(errno);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);

  if (replaceExisting) {
    if (rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
  } else if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) {
      unlink(temporary.c_str());
      reason = std::strerror(EEXIST);
      return WriteStatus::Exists;
    }
    // A file system that cannot refuse to replace: the check made above stands.
    if (errno != EINVAL && errno != ENOSYS) return fail(errno);
    if (rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
  }
  syncFolder(folder);
  return WriteStatus::Written;
}
