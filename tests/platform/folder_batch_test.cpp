#include "platform/folder_batch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> everything(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

// The names in a folder, hidden ones (a temporary left behind) too.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Files in a subfolder and at the top, written, one read back.
void fill(FolderBatch& batch) {
  std::string reason;
  const int a = batch.add("1/tracks/A_01.wav", reason);
  ASSERT_GE(a, 0) << reason;
  ASSERT_TRUE(batch.write(a, "audio", reason)) << reason;
  std::string back;
  ASSERT_TRUE(batch.readBack(a, [&](std::string_view bytes) { back += bytes; }, reason)) << reason;
  EXPECT_EQ(back, "audio");
  ASSERT_TRUE(batch.finish(a, reason)) << reason;
  const int sums = batch.add("MD5SUMS", reason);
  ASSERT_GE(sums, 0) << reason;
  ASSERT_TRUE(batch.write(sums, "sums\n", reason)) << reason;
}

}  // namespace

// The folder appears whole, in one step, under its name: new, or over an empty
// folder; before the commit only a hidden temporary beside it exists.
TEST(FolderBatch, CommittedWholeUnderItsName) {
  for (const bool existing : {false, true}) {
    const test::TempDir dir;
    const std::string out = dir.path() + "/out";
    if (existing) fs::create_directory(out);
    std::string reason;
    ASSERT_TRUE(FolderBatch::allowed(out, reason)) << reason;
    FolderBatch batch;
    ASSERT_TRUE(batch.open(out + "/", reason)) << reason;
    fill(batch);
    EXPECT_EQ(fs::exists(out), existing) << "nothing under the name before the commit";
    ASSERT_TRUE(batch.commit(reason)) << reason;
    EXPECT_EQ(everything(out), (std::set<std::string>{"1", "1/tracks", "1/tracks/A_01.wav", "MD5SUMS"}));
    EXPECT_EQ(test::readFile(out + "/MD5SUMS"), "sums\n");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"out"}) << "a temporary left beside it";
  }
}

// Discarded, destroyed uncommitted, or ended by a fatal signal: nothing stays;
// a folder that holds something, or a file, is refused and kept.
TEST(FolderBatch, NothingLeftAndNothingReplaced) {
  const test::TempDir dir;
  const std::string out = dir.path() + "/out";
  std::string reason;
  {
    FolderBatch batch;
    ASSERT_TRUE(batch.open(out, reason)) << reason;
    fill(batch);
  }
  EXPECT_TRUE(namesIn(dir.path()).empty()) << "destroyed uncommitted";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderBatch batch;
    if (!batch.open(out, reason)) _exit(2);
    fill(batch);
    raise(SIGHUP);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
  EXPECT_TRUE(namesIn(dir.path()).empty()) << "after a fatal signal";

  fs::create_directory(out);
  dir.write("out/keep", "mine");
  EXPECT_FALSE(FolderBatch::allowed(out, reason));
  EXPECT_NE(reason.find("is not empty"), std::string::npos) << reason;
  FolderBatch batch;
  ASSERT_TRUE(batch.open(out, reason)) << reason;
  fill(batch);
  EXPECT_FALSE(batch.commit(reason)) << "renamed over a folder that holds something";
  EXPECT_EQ(namesIn(out), std::set<std::string>{"keep"});
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"out"});

  dir.write("file", "x");
  EXPECT_FALSE(FolderBatch::allowed(dir.path() + "/file", reason));
  EXPECT_EQ(reason, "is not a folder");
}
