#include "platform/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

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

const char* kindOf(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

struct Destination {
  std::string target;  // where the bytes go: the path, or the end of its links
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
  if (to.exists && rules.onlyRegular && !S_ISREG(to.info.st_mode)) {
    reason = std::string("is ") + kindOf(to.info.st_mode) + ", not a regular file";
    return WriteStatus::NotRegular;
  }
  if (to.exists) {
    for (const std::string& input : rules.inputs) {
      struct stat other {};
      if (stat(input.c_str(), &other) == 0 && other.st_dev == to.info.st_dev && other.st_ino == to.info.st_ino) {
        reason = "is the input '" + input + "'";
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

// --- A fatal signal during the write removes the temporary file ---

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ};

char gTemporary[PATH_MAX + 1];
volatile std::sig_atomic_t gArmed = 0;
struct sigaction gPrevious[NSIG];
bool gInstalled[NSIG];

// Removes the temporary, then lets the signal do what it did before.
void removeTemporary(int signal) {
  if (gArmed != 0) unlink(gTemporary);
  gArmed = 0;
  sigaction(signal, &gPrevious[signal], nullptr);
  raise(signal);
}

sigset_t fatalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kFatalSignals) sigaddset(&set, s);
  return set;
}

// Creates the temporary file from `pattern` with the signals held, so none
// can come between its creation and the handler that knows its name.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string& pattern) : name_(pattern) {
    const sigset_t set = fatalSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    fd_ = mkstemp(name_.data());
    error_ = errno;
    created_ = fd_ >= 0;
    if (created_ && name_.size() < sizeof gTemporary) {
      std::memcpy(gTemporary, name_.c_str(), name_.size() + 1);
      gArmed = 1;
      for (int s : kFatalSignals) {
        struct sigaction now {};
        // A signal the process ignores cannot end it; its action stays.
        gInstalled[s] = sigaction(s, nullptr, &now) == 0 && now.sa_handler != SIG_IGN;
        if (!gInstalled[s]) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporary;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, &gPrevious[s]);
      }
      armed_ = true;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (created_ && !renamed_) unlink(name_.c_str());
    disarm();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }
  bool created() const { return created_; }
  bool closeFile() {
    const int result = close(fd_);
    fd_ = -1;
    return result == 0;
  }
  void renamed() { renamed_ = true; }

 private:
  void disarm() {
    if (!armed_) return;
    const sigset_t set = fatalSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    gArmed = 0;
    for (int s : kFatalSignals) {
      if (gInstalled[s]) sigaction(s, &gPrevious[s], nullptr);
    }
    armed_ = false;
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }

  std::string& name_;
  int fd_ = -1;
  int error_ = 0;
  bool armed_ = false;
  bool created_ = false;
  bool renamed_ = false;
};

WriteStatus writeTo(const std::string& path, std::string_view bytes, const WriteRules& rules, std::string& reason) {
  Destination to;
  if (const std::optional<WriteStatus> refused = check(path, rules, to, reason)) return *refused;

  const std::string folder = folderOf(to.target);
  const std::string name = to.target.substr(folder.size());
  std::string temporary = folder + "." + name.substr(0, maxNameCopied) + ".XXXXXX";
  TemporaryFile file(temporary);
  if (!file.created()) {
    reason = std::strerror(file.error());
    return WriteStatus::Failed;
  }
  const auto fail = [&](int error) {
    reason = std::strerror(error);
    return WriteStatus::Failed;
  };

  // mkstemp makes the file 0600; a written file should look like the one it
  // replaces, or like any new one. The owner first: a change of owner clears
  // the set-id bits.
  mode_t mode = 0666 & ~currentUmask();
  if (rules.keepMode && to.exists) {
    if (to.info.st_uid != geteuid() || to.info.st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(file.fd(), to.info.st_uid, to.info.st_gid);
    }
    mode = to.info.st_mode & 07777;
  }
  if (fchmod(file.fd(), mode) != 0) return fail(errno);
  if (!writeAll(file.fd(), bytes)) return fail(errno);
  if (fsync(file.fd()) != 0) return fail(errno);
  if (!file.closeFile()) return fail(errno);

  if (rules.replaceExisting) {
    if (rename(temporary.c_str(), to.target.c_str()) != 0) return fail(errno);
  } else if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) {
      reason = std::strerror(EEXIST);
      return WriteStatus::Exists;
    }
    // A file system that cannot refuse to replace: the check made above stands.
    if (errno != EINVAL && errno != ENOSYS) return fail(errno);
    if (rename(temporary.c_str(), to.target.c_str()) != 0) return fail(errno);
  }
  file.renamed();
  syncFolder(folder);
  return WriteStatus::Written;
}

}  // namespace

std::optional<WriteStatus> checkDestination(const std::string& path, const WriteRules& rules, std::string& reason) {
  Destination to;
  return check(path, rules, to, reason);
}

WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, const WriteRules& rules,
                                std::string& reason) {
  return writeTo(path, bytes, rules, reason);
}

WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, bool replaceExisting,
                                std::string& reason) {
  WriteRules rules;
  rules.replaceExisting = replaceExisting;
  rules.throughLinks = false;
  rules.keepMode = false;
  rules.onlyRegular = false;
  return writeTo(path, bytes, rules, reason);
}
