#include "platform/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/message_catalogue.h"

namespace {

// The longest file name part the temporary's name copies, so that it stays
// within the 255 bytes a name may have.
constexpr std::size_t maxNameCopied = 200;

// Links followed before the chain counts as a loop, as the kernel counts.
constexpr int maxLinks = 40;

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

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a chain of symbolic links ends at (which need not exist); `path`
// itself when it is no link. False and the errno when the chain cannot be read.
bool followLinks(const std::string& path, std::string& target, int& error) {
  target = path;
  for (int hops = 0; hops < maxLinks; ++hops) {
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<std::size_t>(length));
    target = link[0] == '/' ? link : folderOf(target) + link;
  }
  error = ELOOP;
  return false;
}

// Why a name that is no regular file is not written, each a whole text.
std::string notRegularReason(mode_t mode) {
  if (S_ISCHR(mode)) return notePiece("is a character device, not a regular file");
  if (S_ISBLK(mode)) return notePiece("is a block device, not a regular file");
  if (S_ISFIFO(mode)) return notePiece("is a FIFO, not a regular file");
  if (S_ISSOCK(mode)) return notePiece("is a socket, not a regular file");
  if (S_ISDIR(mode)) return notePiece("is a folder, not a regular file");
  if (S_ISLNK(mode)) return notePiece("is a symbolic link, not a regular file");
  return notePiece("is not a regular file, not a regular file");
}

struct Destination {
  std::string target;  // where the bytes go: the path, or the end of its links
  std::size_t input = 0;  // SameAsInput: which of the rules' inputs it is
  bool exists = false;
  struct stat info {};
};

std::optional<WriteStatus> check(const std::string& path, const WriteRules& rules, Destination& to,
                                 std::string& reason) {
  reason.clear();
  int error = 0;
  to.target = path;
  if (rules.throughLinks && !followLinks(path, to.target, error)) {
    reason = std::strerror(error);
    return WriteStatus::Failed;
  }
  to.exists = lstat(to.target.c_str(), &to.info) == 0;
  if (!to.exists && to.target != path) {
    reason = notePiece("is a dangling link: not writing through it");
    return WriteStatus::DanglingLink;
  }
  if (to.exists && rules.onlyRegular && !S_ISREG(to.info.st_mode)) {
    reason = notRegularReason(to.info.st_mode);
    return WriteStatus::NotRegular;
  }
  if (to.exists) {
    for (std::size_t i = 0; i < rules.inputs.size(); ++i) {
      const std::string& input = rules.inputs[i];
      struct stat other {};
      if (stat(input.c_str(), &other) == 0 && other.st_dev == to.info.st_dev && other.st_ino == to.info.st_ino) {
        reason = notePiece("is the input '%s'", input.c_str());
        to.input = i;
        return WriteStatus::SameAsInput;
      }
    }
  }
  struct stat own {};
  if (!rules.replaceExisting && lstat(path.c_str(), &own) == 0) {
    reason = std::strerror(EEXIST);
    return WriteStatus::Exists;
  }
  return std::nullopt;
}

WriteStatus failWith(int error, std::string& reason) {
  reason = std::strerror(error);
  return WriteStatus::Failed;
}

}  // namespace

std::optional<WriteStatus> checkDestination(const std::string& path, const WriteRules& rules, std::string& reason,
                                            std::size_t* sameInput) {
  Destination to;
  const std::optional<WriteStatus> refused = check(path, rules, to, reason);
  if (sameInput && refused == WriteStatus::SameAsInput) *sameInput = to.input;
  return refused;
}

// --- One file ---

AtomicFile::~AtomicFile() { discard(); }

WriteStatus AtomicFile::open(const std::string& path, const WriteRules& rules, std::string& reason) {
  discard();
  Destination to;
  if (const std::optional<WriteStatus> refused = check(path, rules, to, reason)) return *refused;
  path_ = path;
  target_ = to.target;
  rules_ = rules;
  const std::string folder = folderOf(to.target);
  const std::string name = to.target.substr(folder.size());
  std::string temporary = folder + "." + name.substr(0, maxNameCopied) + ".XXXXXX";
  {
    // Held, so no signal comes between the file's making and its listing.
    const FatalSignalsHeld held;
    fd_ = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd_ < 0) return failWith(errno, reason);
    temporary_.path = std::move(temporary);
    listTemporary(temporary_);
    listed_ = true;
  }
  // mkstemp makes the file 0600; a written file should look like the one it
  // replaces, or like any new one. The owner first: a change of owner clears
  // the set-id bits.
  mode_t mode = 0666 & ~currentUmask();
  if (rules.keepMode && to.exists) {
    if (to.info.st_uid != geteuid() || to.info.st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(fd_, to.info.st_uid, to.info.st_gid);
    }
    mode = to.info.st_mode & 07777;
  }
  if (fchmod(fd_, mode) != 0) {
    const int error = errno;
    discard();
    return failWith(error, reason);
  }
  return WriteStatus::Written;
}

bool AtomicFile::write(std::string_view bytes, std::string& reason) {
  if (fd_ >= 0 && writeAll(fd_, bytes)) return true;
  failWith(fd_ < 0 ? EBADF : errno, reason);
  return false;
}

WriteStatus AtomicFile::commit(std::string& reason) {
  const auto fail = [&](int error) {
    discard();
    return failWith(error, reason);
  };
  if (fd_ < 0) return fail(EBADF);
  if (fsync(fd_) != 0) return fail(errno);
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(errno);
  // Checked again at the last moment: what is there may have changed while
  // the file was written (a long side), and rename replaces whatever it is.
  Destination now;
  if (const std::optional<WriteStatus> refused = check(path_, rules_, now, reason)) {
    discard();
    return *refused;
  }
  const std::string& temporary = temporary_.path;
  if (rules_.replaceExisting) {
    if (rename(temporary.c_str(), target_.c_str()) != 0) return fail(errno);
  } else if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) {
      discard();
      reason = std::strerror(EEXIST);
      return WriteStatus::Exists;
    }
    // A file system that cannot refuse to replace: the check made above stands.
    if (errno != EINVAL && errno != ENOSYS) return fail(errno);
    if (rename(temporary.c_str(), target_.c_str()) != 0) return fail(errno);
  }
  unlistTemporary(temporary_);
  listed_ = false;
  temporary_.path.clear();
  syncFolder(folderOf(target_));
  return WriteStatus::Written;
}

void AtomicFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (listed_) {
    unlink(temporary_.path.c_str());
    unlistTemporary(temporary_);
    listed_ = false;
  }
  temporary_.path.clear();
}

// --- Files made together ---

FileBatch::~FileBatch() = default;

int FileBatch::add(const std::string& path, const WriteRules& rules, WriteStatus& status, std::string& reason) {
  auto file = std::make_unique<AtomicFile>();
  status = file->open(path, rules, reason);
  if (status != WriteStatus::Written) return -1;
  files_.push_back(std::move(file));
  return static_cast<int>(files_.size()) - 1;
}

int FileBatch::fd(int file) const {
  return file >= 0 && static_cast<std::size_t>(file) < files_.size() ? files_[static_cast<std::size_t>(file)]->fd() : -1;
}

bool FileBatch::write(int file, std::string_view bytes, std::string& reason) {
  if (file < 0 || static_cast<std::size_t>(file) >= files_.size()) {
    failWith(EBADF, reason);
    return false;
  }
  return files_[static_cast<std::size_t>(file)]->write(bytes, reason);
}

bool FileBatch::commit(int& failed, std::string& reason) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i]->commit(reason) != WriteStatus::Written) {
      failed = static_cast<int>(i);
      discard();
      return false;
    }
  }
  files_.clear();
  return true;
}

void FileBatch::discard() { files_.clear(); }

// --- A file held whole ---

WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, const WriteRules& rules,
                                std::string& reason) {
  AtomicFile file;
  if (const WriteStatus opened = file.open(path, rules, reason); opened != WriteStatus::Written) return opened;
  if (!file.write(bytes, reason)) return WriteStatus::Failed;
  return file.commit(reason);
}

WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, bool replaceExisting,
                                std::string& reason) {
  WriteRules rules;
  rules.replaceExisting = replaceExisting;
  rules.throughLinks = false;
  rules.keepMode = false;
  rules.onlyRegular = false;
  return writeFileAtomically(path, bytes, rules, reason);
}
