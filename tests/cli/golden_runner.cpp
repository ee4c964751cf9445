// Whole-program golden tests: each folder under tests/golden holds a data file,
// `args` (one argument a line), and the exact expected stdout and exit code of
// the real taplan executable run in that folder with no keyboard; standard
// error must match `expected.err`, or be empty when there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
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

// The user's locale, English or Japanese, changes no byte of standard output
// nor the exit code; only the notes follow it. The locales are made with
// localedef once for the build tree (each test runs in a process of its own),
// in a temporary folder renamed into place. --help is the one screen shown in
// UTF-8 where the locale is a UTF-8 language (for a pager).
bool makeLocales(const std::string& folder) {
  if (fs::exists(folder + "/ja_JP.UTF-8") && fs::exists(folder + "/en_US.UTF-8")) return true;
  // Beside the folder, so the rename stays on one file system.
  const std::string work = folder + ".making." + std::to_string(getpid());
  std::error_code error;
  fs::create_directories(work, error);
  bool made = !error;
  for (const char* name : {"en_US", "ja_JP"}) {
    const std::string make =
        "localedef -i " + std::string(name) + " -f UTF-8 '" + work + "/" + name + ".UTF-8' >/dev/null 2>&1";
    made = made && std::system(make.c_str()) == 0;
  }
  if (made) fs::rename(work, folder, error);  // a run beside this one may have made it first
  fs::remove_all(work, error);
  return fs::exists(folder + "/ja_JP.UTF-8");
}

class GoldenInALanguage : public testing::TestWithParam<std::string> {};

TEST_P(GoldenInALanguage, StdoutAndExitCodeAreTheSame) {
  if (!makeLocales(LOCALE_DIR)) GTEST_SKIP() << "localedef cannot make en_US.UTF-8 and ja_JP.UTF-8 here";
  const fs::path folder = fs::path(GOLDEN_DIR) / GetParam();
  const std::vector<std::string> args = readArgs(folder / "args");
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end();
  std::string expected = readFile(folder / "expected.out");
  if (help) expected = test::utf8(expected);
  for (const char* locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    const test::ProcessRun result =
        test::runProcess(TAPLAN_EXE, args, folder.string(), test::StdoutTo::Pipe,
                         {std::string("LOCPATH=") + LOCALE_DIR, std::string("LC_ALL=") + locale});
    EXPECT_EQ(result.code, std::stoi(readFile(folder / "expected.code"))) << locale;
    EXPECT_EQ(result.out, expected) << locale << ": got (as UTF-8):\n" << test::utf8(result.out);
    EXPECT_EQ(result.err.empty(), !fs::exists(folder / "expected.err")) << locale << ": " << result.err;
  }
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The cases whose arguments and data files are ASCII throughout, and that
// ask for no Japanese.
std::vector<std::string> asciiCaseNames() {
  std::vector<std::string> names;
  for (const std::string& name : caseNames()) {
    bool ascii = true;
    for (const auto& entry : fs::directory_iterator(fs::path(GOLDEN_DIR) / name)) {
      const std::string file = entry.path().filename().string();
      if (entry.is_regular_file() && file.rfind("expected", 0) != 0 && file != "NOTES") {
        ascii = ascii && isAscii(readFile(entry.path()));
      }
    }
    // A case that asks for another language keeps it.
    const std::string args = readFile(fs::path(GOLDEN_DIR) / name / "args");
    if (ascii && args.find("--lang=ja") == std::string::npos) names.push_back(name);
  }
  return names;
}

// --lang=en: no byte outside ASCII comes from the program's own texts, so a
// case whose arguments and data are ASCII prints ASCII only, on both streams.
class GoldenInEnglish : public testing::TestWithParam<std::string> {};

TEST_P(GoldenInEnglish, AsciiDataGivesAsciiOutput) {
  const fs::path folder = fs::path(GOLDEN_DIR) / GetParam();
  std::vector<std::string> args = readArgs(folder / "args");
  args.insert(args.begin(), "--lang=en");
  const test::ProcessRun result = test::runProcess(TAPLAN_EXE, args, folder.string());
  EXPECT_TRUE(isAscii(result.out)) << result.out;
  EXPECT_TRUE(isAscii(result.err)) << result.err;
  EXPECT_EQ(result.code, std::stoi(readFile(folder / "expected.code")));
}

const auto caseName = [](const testing::TestParamInfo<std::string>& param) {
  std::string name = param.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
};

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(caseNames()), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, GoldenInALanguage, testing::ValuesIn(caseNames()), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, GoldenInEnglish, testing::ValuesIn(asciiCaseNames()), caseName);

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
