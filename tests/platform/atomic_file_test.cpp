#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  test::TempDir dir;

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }

  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static unsigned modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }
};

// Sets the umask for its lifetime.
class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(umask(mask)) {}
  ~Umask() { umask(previous_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t previous_;
};

TEST_F(AtomicFile, WritesReplacesOrLeavesTheFileAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // the file's contents beforehand, if it exists
    std::string bytes;
    bool replaceExisting;
    WriteStatus status;
    std::string after;
  };
  const std::string data("\"a\",\"b\",1:00\r\n\0\x1A", 16);
  const Case cases[] = {
      {"a new file", std::nullopt, data, false, WriteStatus::Written, data},
      {"a new file that may replace", std::nullopt, data, true, WriteStatus::Written, data},
      {"an empty file", std::nullopt, "", false, WriteStatus::Written, ""},
      {"an existing file replaced", "old\n", "new\n", true, WriteStatus::Written, "new\n"},
      {"an existing file kept", "old\n", "new\n", false, WriteStatus::Exists, "old\n"},
      {"an existing empty file kept", "", "new\n", false, WriteStatus::Exists, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = at("out.txt");
    std::error_code ignored;
    fs::remove(path, ignored);
    if (c.before) dir.write("out.txt", *c.before);
    std::string reason = "stale";
    EXPECT_EQ(writeFileAtomically(path, c.bytes, c.replaceExisting, reason), c.status);
    EXPECT_EQ(contents(path), c.after);
    EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
    EXPECT_EQ(reason, c.status == WriteStatus::Exists ? "File exists" : "");
  }
}

TEST_F(AtomicFile, WritesANameWithoutAFolderInTheWorkingDirectory) {
  const test::WorkingDirectory inside(dir.path());
  std::string reason;
  EXPECT_EQ(writeFileAtomically("plain.txt", "x\n", false, reason), WriteStatus::Written);
  EXPECT_EQ(contents(at("plain.txt")), "x\n");
  EXPECT_EQ(names(), std::set<std::string>{"plain.txt"});
}

TEST_F(AtomicFile, GivesTheModeOfANewFileUnderTheUmask) {
  struct Case {
    const char* name;
    mode_t umask;
    bool existedWith0600;
    unsigned mode;
  };
  const Case cases[] = {
      {"umask 022", 022, false, 0644},
      {"umask 077", 077, false, 0600},
      {"umask 002", 002, false, 0664},
      {"umask 0", 0, false, 0666},
      {"replacing a 0600 file, umask 022", 022, true, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = at("mode.txt");
    std::error_code ignored;
    fs::remove(path, ignored);
    if (c.existedWith0600) {
      dir.write("mode.txt", "old");
      ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    }
    const Umask mask(c.umask);
    std::string reason;
    ASSERT_EQ(writeFileAtomically(path, "x", true, reason), WriteStatus::Written) << reason;
    EXPECT_EQ(modeOf(path), c.mode);
  }
}

TEST_F(AtomicFile, FailsWithTheSystemsReasonAndLeavesNothingBehind) {
  fs::create_directory(at("folder"));
  dir.write("plain", "kept");
  struct Case {
    const char* name;
    std::string path;
    bool replaceExisting;
    WriteStatus status;
    std::string reason;
  };
  const Case cases[] = {
      {"a missing folder", at("nosuch/out.txt"), true, WriteStatus::Failed, "No such file or directory"},
      {"a path that is a folder", at("folder"), true, WriteStatus::Failed, "Is a directory"},
      {"a path that is a folder, kept", at("folder"), false, WriteStatus::Exists, "File exists"},
      {"a file taken for a folder", at("plain/out.txt"), true, WriteStatus::Failed, "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    EXPECT_EQ(writeFileAtomically(c.path, "x", c.replaceExisting, reason), c.status);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(names(), (std::set<std::string>{"folder", "plain"}));
    EXPECT_TRUE(fs::is_empty(at("folder")));
    EXPECT_EQ(contents(at("plain")), "kept");
  }
}

TEST_F(AtomicFile, FailsInAFolderItMayNotWriteTo) {
  const std::string folder = at("locked");
  fs::create_directory(folder);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  // Root writes anyway; the permission is then no test.
  if (access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  std::string reason;
  EXPECT_EQ(writeFileAtomically(folder + "/out.txt", "x", true, reason), WriteStatus::Failed);
  EXPECT_EQ(reason, "Permission denied");
  chmod(folder.c_str(), 0755);
  EXPECT_TRUE(fs::is_empty(folder));
}

// A file size limit makes the write itself fail halfway, after the temporary
// file exists: the old file must stand and the temporary must go.
TEST_F(AtomicFile, AWriteThatFailsHalfwayKeepsTheOldFile) {
  const std::string path = dir.write("out.txt", "old\n");
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  small.rlim_cur = 1000;
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  const WriteStatus status = writeFileAtomically(path, std::string(5000, 'x'), true, reason);
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(status, WriteStatus::Failed);
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(contents(path), "old\n");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

}  // namespace
