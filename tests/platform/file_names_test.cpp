#include "platform/file_names.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data_file.h"
#include "tracklist/data_format.h"
#include "support/string_sink.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* typed;
  std::string opens;
  const char* upperCased = nullptr;  // as the command line gives it; by default ASCII letters upper-cased
};

std::string asciiUpper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return name;
}

std::string resolve(const Case& c) {
  return resolveDataFileName(c.typed, c.upperCased != nullptr ? c.upperCased : asciiUpper(c.typed));
}

// Makes `files` (and the folders on their way) inside `dir`, then checks each
// row from inside it.
void checkLookups(const test::TempDir& dir, const std::vector<std::string>& files, const std::vector<Case>& cases) {
  const test::WorkingDirectory inside(dir.path());
  for (const std::string& file : files) {
    if (file.back() == '/') {
      fs::create_directories(file);
      continue;
    }
    fs::create_directories(fs::path(file).parent_path().empty() ? "." : fs::path(file).parent_path());
    dir.write(file, "a,b,1,c\n");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(resolve(c), c.opens);
  }
}

TEST(ResolveDataFileName, FindsNamesWithoutRegardToAsciiCase) {
  test::TempDir dir;
  checkLookups(dir, {"mylist.txt", "Lists/sub/Tape.Txt", "CDDATA.TXT", "twice.txt", "Twice.txt", "\x83\x61.txt"},
               {
                   {"MYLIST.TXT", "mylist.txt"},
                   {"mylist.txt", "mylist.txt"},
                   {"CDDATA.TXT", "CDDATA.TXT"},
                   {"LISTS/SUB/TAPE.TXT", "Lists/sub/Tape.Txt"},
                   {"./LISTS/../MYLIST.TXT", "./Lists/../mylist.txt"},
                   {"LISTS//SUB/TAPE.TXT", "Lists/sub/Tape.Txt"},
                   {"TWICE.TXT", "Twice.txt"},  // 'T' sorts before 't'
                   // Shift-JIS names are upper-cased with their double-byte characters kept whole.
                   {"\x83\x61.TXT", "\x83\x61.txt", "\x83\x61.TXT"},
                   {"\x83\x41.TXT", "\x83\x41.TXT"},  // other bytes are compared as they are
                   {"NOSUCH.TXT", "NOSUCH.TXT"},
                   {"LISTS/NOSUCH/TAPE.TXT", "LISTS/NOSUCH/TAPE.TXT"},
               });
}

TEST(ResolveDataFileName, TheNameAsTypedWinsThenTheUpperCasedOne) {
  test::TempDir dir;
  checkLookups(dir, {"mylist.txt", "MyList.txt", "other.txt", "OTHER.TXT", "Other.txt", "sub/x.txt", "SUB/X.TXT"},
               {
                   {"mylist.txt", "mylist.txt"},
                   {"MyList.txt", "MyList.txt"},
                   {"MYLIST.txt", "MyList.txt"},  // neither: the first match in byte order
                   {"Other.txt", "Other.txt"},
                   {"other.TXT", "OTHER.TXT"},  // not as typed: upper-cased, as the name is shown
                   {"sub/x.txt", "sub/x.txt"},
                   {"Sub/x.txt", "SUB/X.TXT"},
               });
}

TEST(ResolveDataFileName, TheLookupGoesBackUntilAFileIsFound) {
  test::TempDir dir;
  checkLookups(dir, {"Data", "data/list.txt", "CDData.txt/", "cddata.txt", "A/x/", "a/x/list.txt", "SUBDIR/"},
               {
                   {"DATA/LIST.TXT", "data/list.txt"},  // the file Data is no folder
                   {"data/list.txt", "data/list.txt"},
                   {"CDDATA.TXT", "cddata.txt"},  // the folder CDData.txt is no file
                   {"CDData.txt", "cddata.txt"},
                   {"A/X/LIST.TXT", "a/x/list.txt"},  // A/x leads nowhere: back to a/x
                   {"subdir", "SUBDIR"},              // only a folder: it opens, and reading it fails
                   {"data/", "data/"},
               });
}

TEST(ResolveDataFileName, UtfEightNamesMatchAsUtfEight) {
  // Each folder name ends in a byte that Shift-JIS reads as a lead byte.
  test::TempDir dir;
  checkLookups(dir, {"jポップ/list.txt", "mix_歌/list.txt", "písně/list.txt", "歌a.txt"},
               {
                   {"jポップ/list.txt", "jポップ/list.txt"},
                   {"mix_歌/list.txt", "mix_歌/list.txt"},
                   {"písně/list.txt", "písně/list.txt"},
                   {"Jポップ/LIST.TXT", "jポップ/list.txt"},
                   {"MIX_歌/List.txt", "mix_歌/list.txt"},
                   {"PÍSNĚ/LIST.TXT", "PÍSNĚ/LIST.TXT"},  // only ASCII letters are compared without case
                   {"Písně/LIST.TXT", "písně/list.txt"},
                   {"歌A.TXT", "歌a.txt"},  // in Shift-JIS 'a' would be the second byte of a pair
               });
}

TEST(ResolveDataFileName, FoldersLinkedBackToThemselvesAreSearchedOnce) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  fs::create_directory("loop");
  fs::create_directory_symlink(".", "loop/x");
  fs::create_directory_symlink(".", "loop/X");
  // Two ways into the same folder at each of 40 steps: 2^40 paths, one folder.
  std::string typed = "loop";
  for (int i = 0; i < 40; ++i) typed += "/x";
  typed += "/missing.txt";
  EXPECT_EQ(resolveDataFileName(typed, asciiUpper(typed)), asciiUpper(typed));
}

TEST(SameNameIgnoringCase, ComparesValidUtfEightAsUtfEightElseAsShiftJis) {
  struct Row {
    std::string name, entry;
    bool same;
  };
  const Row rows[] = {
      {"list.txt", "LIST.TXT", true},
      {"list.txt", "list.tx", false},
      {"歌a", "歌A", true},                  // UTF-8: 'a' is a letter of its own
      {"\x83\x61", "\x83\x41", false},     // Shift-JIS ヂ and ア: a second byte is no letter
      {"\x83\x61x", "\x83\x61X", true},
      {"\x83", "\x83", true},              // a name cut in the middle of a pair still equals itself
      {"é", "É", false},                   // beyond ASCII, bytes as they stand
      {"\xED\xA0\x80" "a", "\xED\xA0\x80" "A", true},  // a surrogate is no UTF-8: read as Shift-JIS
  };
  for (const Row& r : rows) EXPECT_EQ(sameNameIgnoringCase(r.name, r.entry), r.same) << r.name << " / " << r.entry;
}

TEST(ResolveDataFileName, AFolderThatCannotBeListedStillOpensTheNameAsTyped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become a user without the right to list the folder";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user 'nobody' on this system";
  test::TempDir dir;
  fs::create_directory(dir.path() + "/locked");
  dir.write("locked/List.txt", "a,b,1,c\n");
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod((dir.path() + "/locked").c_str(), 0711), 0);
  ASSERT_EQ(chmod((dir.path() + "/locked/List.txt").c_str(), 0644), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Exit codes: 0 right, 1 the name as typed did not open, 2 the case-blind
    // name opened in a folder that cannot be listed, 9 could not become nobody.
    if (chdir(dir.path().c_str()) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(9);
    StringSink notes;
    DataFile file;
    const std::string path = resolveDataFileName("locked/List.txt", "LOCKED/LIST.TXT");
    if (path != "locked/List.txt" || file.open(path, InputEncoding::Cp932, data_format::lineSyntax, notes, "x") != DataFile::Open::Opened) _exit(1);
    if (resolveDataFileName("locked/list.txt", "LOCKED/LIST.TXT") != "LOCKED/LIST.TXT") _exit(2);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

namespace {

// The folder relative sources are taken from: beside a file, beside what a
// link leads to (not beside the link), and the working folder for a pipe or
// a device, which stand in no folder of the user's.
TEST(HomeOfFile, BesideTheRealFileOrInTheWorkingFolder) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() + "/music");
  std::filesystem::create_directory(dir.path() + "/links");
  dir.write("music/LIST.TXT", "a,b,1,\n");
  std::filesystem::create_symlink("../music/LIST.TXT", dir.path() + "/links/CD.TXT");
  ASSERT_EQ(::mkfifo((dir.path() + "/PIPE.TXT").c_str(), 0600), 0);
  const std::string real = std::filesystem::canonical(dir.path()).string();
  const test::WorkingDirectory inside(dir.path());
  struct Row {
    const char* path;
    FileHome::Kind kind;
    std::string folder;
  };
  const Row rows[] = {
      {"music/LIST.TXT", FileHome::Kind::Beside, "music/"},
      {"LIST.TXT", FileHome::Kind::Beside, ""},  // missing: where it would be
      {"links/CD.TXT", FileHome::Kind::BesideLinkTarget, real + "/music/"},
      {"PIPE.TXT", FileHome::Kind::WorkingFolder, ""},
      {"/dev/null", FileHome::Kind::WorkingFolder, ""},
  };
  for (const Row& row : rows) {
    const FileHome home = homeOfFile(row.path);
    EXPECT_EQ(home.kind, row.kind) << row.path;
    EXPECT_EQ(home.folder, row.folder) << row.path;
  }
}

}  // namespace
