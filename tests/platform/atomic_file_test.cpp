/*
 * Runs the atomic file writer against real folders and checks status, reason text, file contents
 * and modes, and above all the directory listing, where a leftover temporary file would show as an
 * extra name. The first tests use the form that takes a plain replace flag; the later ones use the
 * form that takes WriteRules, with its refusals, link handling and kept modes, and then FileBatch,
 * which holds several files back until commit. Umask, resource limits and signal dispositions
 * belong to the whole process, so tests either put them back or change them in a forked child that
 * is expected to die.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each test has its own folder. The rows
// of a table inside one test share that folder, which is why the loops remove their files before
// setting up the next row.
class AtomicFile : public ::testing::Test {
 protected:
  test::TempDir dir;

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }

  // The iterator skips just "." and "..", so hidden files are listed too and a leftover temporary
  // cannot go unnoticed. It does not descend into subfolders; tests that write below one look
  // inside it separately.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  // A file that cannot be opened also reads as an empty string. Where empty contents are expected,
  // it is the check on names() that proves the file exists.
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // stat follows symbolic links, so this is the mode of the file at the end of a link. The mask
  // 07777 drops the file type and keeps the permission bits together with setuid, setgid and
  // sticky.
  static unsigned modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }
};

// Sets the umask for its lifetime.
class Umask {
 public:
  // umask() returns the mask it replaces, which is what the destructor puts back. Tying this to
  // scope restores the mask even when an ASSERT leaves the test early.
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
  // The length is given because the text holds a NUL, where the plain string constructor would
  // stop. It is 12 characters up to 1:00, then CR, LF, NUL and 0x1A, 16 in all, so the row also
  // shows that bytes pass through unchanged.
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
    // Starts with leftover text so that a successful write must clear the reason, not merely leave
    // it alone.
    std::string reason = "stale";
    EXPECT_EQ(writeFileAtomically(path, c.bytes, c.replaceExisting, reason), c.status);
    EXPECT_EQ(contents(path), c.after);
    // Covers two things at once: the destination exists, even when zero bytes were written, and no
    // temporary is left beside it.
    EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
    EXPECT_EQ(reason, c.status == WriteStatus::Exists ? "File exists" : "");
  }
}

TEST_F(AtomicFile, WritesANameWithoutAFolderInTheWorkingDirectory) {
  // The path below has no slash, so there is no folder part to put a temporary file in; the file
  // must land in the current directory, which is the test's folder while this object lives.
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
  // The expected mode is 0666 with the umask bits removed: 0666 without 022 is 0644, and without
  // 077 it is 0600. The last row shows that this form does not carry over the old file's mode:
  // 0600 becomes 0644.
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
    // Set after the old file is prepared and dropped at the end of each turn, so one row's mask
    // does not reach the next row's setup.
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
  // The same folder appears twice because the flag decides the answer: without permission to
  // replace, any existing name is reported as Exists, and with it the attempt fails with the
  // system's own text.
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
    // names() sees the top level alone, so the subfolder is checked for stray files here.
    EXPECT_TRUE(fs::is_empty(at("folder")));
    EXPECT_EQ(contents(at("plain")), "kept");
  }
}

TEST_F(AtomicFile, FailsInAFolderItMayNotWriteTo) {
  const std::string folder = at("locked");
  fs::create_directory(folder);
  // Creating a name needs write permission on the folder, so taking that away stops the write
  // before any file can appear.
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
  // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit again, so
  // lowering that would make the restore below impossible.
  small.rlim_cur = 1000;
  // By default this signal would end the test program at the limit. Ignored, it lets the write
  // return an error instead, and it has to be ignored before the limit takes effect.
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  const WriteStatus status = writeFileAtomically(path, std::string(5000, 'x'), true, reason);
  // The limit is lifted before the expectations run, since it would also apply to any output file
  // the test program itself is writing.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(status, WriteStatus::Failed);
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(contents(path), "old\n");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

// --- The rules of the second form ---

// A destination of every kind, made in the test's folder: the rules decide
// which may be written and which are refused, and a refusal leaves every
// name as it was.
TEST_F(AtomicFile, OnlyARegularFileThatIsNoInputIsReplaced) {
  const std::string input = dir.write("in.wav", "audio");
  dir.write("plain.txt", "old");
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
  fs::create_directory(at("folder"));
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = at("sock");
  // sun_path is a fixed array; the strict comparison leaves room for the terminating NUL that the
  // copy below includes.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding is what creates the socket's name in the folder. Closing the descriptor at the end of
  // the test does not remove that name.
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A device node only root may make; its numbers are those of the null device.
  const bool device = mknod(at("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  // Relative link texts are resolved from the folder that holds the link, so "in.wav" means the
  // input beside it. The link named loop leads to itself and can never be resolved.
  fs::create_symlink("in.wav", at("link-to-input"));
  ASSERT_EQ(link(input.c_str(), at("hard-link").c_str()), 0);
  fs::create_symlink("fifo", at("link-to-fifo"));
  fs::create_symlink("loop", at("loop"));
  fs::create_symlink("missing.txt", at("dangling"));
  fs::create_symlink("nosuch/missing.txt", at("nowhere"));

  struct Case {
    const char* name;
    std::string path;
    bool replaceExisting;
    WriteStatus status;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a FIFO", at("fifo"), true, WriteStatus::NotRegular, "is a FIFO, not a regular file"},
      {"a FIFO, not forced", at("fifo"), false, WriteStatus::NotRegular, "is a FIFO, not a regular file"},
      {"a socket", socketPath, true, WriteStatus::NotRegular, "is a socket, not a regular file"},
      {"a folder", at("folder"), true, WriteStatus::NotRegular, "is a folder, not a regular file"},
      {"a link to a FIFO", at("link-to-fifo"), true, WriteStatus::NotRegular, "is a FIFO, not a regular file"},
      {"the input", input, true, WriteStatus::SameAsInput, "is the input '" + input + "'"},
      {"the input, spelt with ./", dir.path() + "/./in.wav", true, WriteStatus::SameAsInput,
       "is the input '" + input + "'"},
      {"a hard link to the input", at("hard-link"), true, WriteStatus::SameAsInput, "is the input '" + input + "'"},
      {"a symbolic link to the input", at("link-to-input"), true, WriteStatus::SameAsInput,
       "is the input '" + input + "'"},
      {"a link to itself", at("loop"), true, WriteStatus::Failed, "Too many levels of symbolic links"},
      // As a copy refuses it: where a link to nothing leads is anyone's guess.
      {"a dangling link", at("dangling"), true, WriteStatus::DanglingLink,
       "is a dangling link: not writing through it"},
      {"a dangling link, not forced", at("dangling"), false, WriteStatus::DanglingLink,
       "is a dangling link: not writing through it"},
      {"a link into a missing folder", at("nowhere"), true, WriteStatus::DanglingLink,
       "is a dangling link: not writing through it"},
      {"a plain file, not forced", at("plain.txt"), false, WriteStatus::Exists, "File exists"},
  };
  if (device) {
    cases.push_back({"a character device", at("device"), true, WriteStatus::NotRegular,
                     "is a character device, not a regular file"});
  }
  // Taken once after all the setup, so a name added or lost in any row fails that row and the ones
  // after it.
  const std::set<std::string> before = names();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRules rules;
    rules.replaceExisting = c.replaceExisting;
    rules.inputs = {input};
    std::string reason;
    // The check on its own and the full write must give the same verdict. The reason is compared
    // after both calls, so it is the text as the write leaves it.
    EXPECT_EQ(checkDestination(c.path, rules, reason), std::optional<WriteStatus>(c.status));
    EXPECT_EQ(writeFileAtomically(c.path, "new", rules, reason), c.status);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(contents(input), "audio");
    EXPECT_TRUE(fs::is_empty(at("folder")));
    // A listing would look the same if a regular file had taken over the name, so the type is
    // examined too. lstat looks at the name itself and, unlike an open, cannot block on the FIFO.
    struct stat info {};
    EXPECT_TRUE(lstat(at("fifo").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(!device || (lstat(at("device").c_str(), &info) == 0 && S_ISCHR(info.st_mode)));
  }
  close(sock);
}

TEST_F(AtomicFile, ALinkKeepsItsPlaceAndItsTargetIsReplaced) {
  fs::create_directory(at("real"));
  struct Case {
    const char* name;
    std::optional<std::string> target;  // the contents of real/list.txt beforehand, if it exists
    const char* link;                   // what the link says
  };
  const Case cases[] = {
      {"a relative link", "old", "real/list.txt"},
      {"an absolute link", "old", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(at("real/list.txt"), ignored);
    // Removing a symbolic link removes the link and not what it points to, hence the separate
    // removal of the target above.
    fs::remove(at("list.txt"), ignored);
    if (c.target) dir.write("real/list.txt", *c.target);
    // A null link text stands for the absolute path, which is known only once the temporary folder
    // exists.
    fs::create_symlink(c.link != nullptr ? std::string(c.link) : at("real/list.txt"), at("list.txt"));
    WriteRules rules;
    rules.replaceExisting = true;
    std::string reason;
    ASSERT_EQ(writeFileAtomically(at("list.txt"), "new", rules, reason), WriteStatus::Written) << reason;
    // Renaming a temporary onto the link's own name would turn it into a regular file and leave
    // the old target untouched; this line and the next rule that out.
    EXPECT_TRUE(fs::is_symlink(at("list.txt")));
    EXPECT_EQ(contents(at("real/list.txt")), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"list.txt", "real"}));
    // The target's folder is listed as well, since a temporary left beside the target would not
    // show in names().
    std::set<std::string> inside;
    for (const fs::directory_entry& entry : fs::directory_iterator(at("real"))) {
      inside.insert(entry.path().filename().string());
    }
    EXPECT_EQ(inside, std::set<std::string>{"list.txt"});
  }
}

TEST_F(AtomicFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  struct Case {
    const char* name;
    std::optional<unsigned> before;  // the mode of the file beforehand, if it exists
    unsigned mode;
  };
  // With umask 022 a new file gets 0644, while a replaced one keeps its exact bits, as 0600 and
  // 0755 show. The 0444 row is written despite being read-only, because a rename needs permission
  // on the folder and not on the file it replaces.
  const Case cases[] = {
      {"a new file", std::nullopt, 0644},
      {"a 0600 file", 0600u, 0600},
      {"a 0640 file", 0640u, 0640},
      {"a 0755 file", 0755u, 0755},
      {"a 0444 file", 0444u, 0444},
  };
  const Umask mask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = at("mode.txt");
    std::error_code ignored;
    fs::remove(path, ignored);
    if (c.before) {
      dir.write("mode.txt", "old");
      // chmod ignores the umask, so the old file has exactly the mode in the row.
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(*c.before)), 0);
    }
    WriteRules rules;
    rules.replaceExisting = true;
    std::string reason;
    ASSERT_EQ(writeFileAtomically(path, "x", rules, reason), WriteStatus::Written) << reason;
    EXPECT_EQ(modeOf(path), c.mode);
    EXPECT_EQ(contents(path), "x");
  }
}

// A file size limit with SIGXFSZ left to end the process: the signal comes in
// the middle of the write, and the temporary file must go with the process.
TEST_F(AtomicFile, AFatalSignalDuringTheWriteLeavesNoTemporaryFile) {
  const std::string path = dir.write("out.txt", "old\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // An ignored signal stays ignored across fork, so the default action is set explicitly. The
    // child may lower its hard limit too, as nothing has to be restored in it.
    signal(SIGXFSZ, SIG_DFL);
    rlimit small{};
    small.rlim_cur = 1000;
    small.rlim_max = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    WriteRules rules;
    rules.replaceExisting = true;
    std::string reason;
    writeFileAtomically(path, std::string(5000, 'x'), rules, reason);
    // Reached only if the signal did not end the child. It then exits normally, WIFSIGNALED is
    // false and the parent's check fails; _exit also keeps the child from running the rest of the
    // test program.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(contents(path), "old\n");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

// Every signal that ends the process, sent while two files of a batch are
// half written (a render's sides): both temporaries go with the process, the
// old file stands, and the signal still ends it.
TEST_F(AtomicFile, AnyFatalSignalDuringABatchLeavesNoTemporaryFile) {
  const int signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
  for (const int sent : signals) {
    SCOPED_TRACE(strsignal(sent));
    const std::string path = dir.write("A.flac", "old\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Some of these signals, SIGQUIT for one, dump core by default; a zero limit avoids that for
      // a death the test causes on purpose.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // The parent may have been started with a signal ignored, as nohup does with SIGHUP, and the
      // child would inherit that. This comes before the batch exists, so it cannot undo anything
      // the batch sets up for signals.
      signal(sent, SIG_DFL);
      WriteRules rules;
      rules.replaceExisting = true;
      FileBatch batch;
      WriteStatus status = WriteStatus::Failed;
      std::string reason;
      const int audio = batch.add(path, rules, status, reason);
      const int playlist = batch.add(at("A.m3u8"), rules, status, reason);
      // A negative index means the file was not accepted. Exit code 2 marks failed preparation and
      // 3 a signal that was survived; on Linux the parent prints them as raw statuses 512 and 768.
      if (audio < 0 || playlist < 0 || !batch.write(audio, "half", reason)) _exit(2);
      raise(sent);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sent) << status;
    EXPECT_EQ(contents(path), "old\n");
    EXPECT_EQ(names(), std::set<std::string>{"A.flac"});
  }
}

// A batch is renamed into place only when committed, all of it; dropped
// uncommitted, nothing of it is left.
TEST_F(AtomicFile, ABatchIsRenamedIntoPlaceWhenCommitted) {
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "dropped");
    std::error_code ignored;
    fs::remove(at("A.flac"), ignored);
    fs::remove(at("A.m3u8"), ignored);
    {
      // The inner block ends the batch's life before the folder is examined. In the dropped case
      // its destruction is what has to remove the temporaries.
      WriteRules rules;
      rules.replaceExisting = true;
      FileBatch batch;
      WriteStatus status = WriteStatus::Failed;
      std::string reason;
      const int audio = batch.add(at("A.flac"), rules, status, reason);
      const int playlist = batch.add(at("A.m3u8"), rules, status, reason);
      ASSERT_TRUE(audio >= 0 && playlist >= 0) << reason;
      ASSERT_TRUE(batch.write(audio, "audio", reason) && batch.write(playlist, "list", reason)) << reason;
      // Both files have been written in full here, yet the folder holds just two entries: nothing
      // is copied to a final name in addition to its temporary before commit.
      EXPECT_EQ(names().size(), 2u) << "two temporaries, hidden";
      int failed = -1;
      if (committed) {
        EXPECT_TRUE(batch.commit(failed, reason)) << reason;
      }
    }
    if (committed) {
      EXPECT_EQ(names(), (std::set<std::string>{"A.flac", "A.m3u8"}));
      EXPECT_EQ(contents(at("A.flac")), "audio");
    } else {
      EXPECT_TRUE(names().empty());
    }
  }
}

}  // namespace
