// Whole-program golden tests: each folder under tests/golden holds a data file,
// `args` (one argument a line), and the exact expected stdout and exit code of
// the real taplan executable run in that folder with no keyboard; standard
// error must match `expected.err`, or be empty when there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> readArgs(const fs::path& path) {
  std::vector<std::string> args;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR)) {
    if (entry.is_directory() && fs::exists(entry.path() / "args")) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, StdoutAndExitCodeAreExact) {
  const fs::path folder = fs::path(GOLDEN_DIR) / GetParam();
  // With LC_ALL=C.UTF-8: a UTF-8 locale changes nothing for a pipe.
  const test::ProcessRun result = test::runProcess(TAPLAN_EXE, readArgs(folder / "args"), folder.string());
  const std::string expected = readFile(folder / "expected.out");
  EXPECT_EQ(result.code, std::stoi(readFile(folder / "expected.code")));
  EXPECT_EQ(result.out, expected) << "got (as UTF-8):\n"
                                  << test::utf8(result.out) << "\nexpected:\n"
                                  << test::utf8(expected);
  const fs::path err = folder / "expected.err";
  EXPECT_EQ(result.err, fs::exists(err) ? readFile(err) : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace

namespace {

// A data file with source lines is the same data file to the planner: each
// such case's expectations are those of the case whose file it extends.
TEST(GoldenSourceLines, PlanExactlyAsTheFileWithoutThem) {
  const struct {
    const char* withLines;
    const char* without;
  } pairs[] = {{"source-lines-listing", "fits-listing"},
               {"source-lines-data-form", "fits-data-form"},
               {"source-lines-utf8", "utf8-lf-data-form"}};
  for (const auto& pair : pairs) {
    const fs::path with = fs::path(GOLDEN_DIR) / pair.withLines, without = fs::path(GOLDEN_DIR) / pair.without;
    for (const char* name : {"args", "expected.out", "expected.code"}) {
      EXPECT_EQ(readFile(with / name), readFile(without / name)) << pair.withLines << ": " << name;
    }
    EXPECT_FALSE(fs::exists(with / "expected.err")) << pair.withLines << ": the lines are read without a note";
  }
}

}  // namespace
