// --card as a user runs it: the real executable, the PDF read back with
// poppler-utils; the card's own drawing is tested in tests/card.
#include "driver/insert_card.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

// Has pdftotext write to standard output and collects it in blocks, appending by length. If the
// tool is absent or cannot read the PDF, the result is an empty string, and the caller's searches
// fail instead of this helper.
std::string pdfText(const std::string& pdf) {
  std::string text;
  if (FILE* pipe = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

// Removes the echo line, which differs between two runs as soon as their arguments do. Without a
// line feed, npos + 1 wraps to 0 and the text comes back whole.
std::string withoutFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

// Only the last extension goes, so summer.mix.txt keeps "summer.mix". A leading dot does not start
// an extension.
TEST(DefaultCardTitle, IsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(defaultCardTitle("CDDATA.TXT"), "CDDATA");
  EXPECT_EQ(defaultCardTitle("/home/me/summer.mix.txt"), "summer.mix");
  EXPECT_EQ(defaultCardTitle("tapes/.hidden"), ".hidden");
  EXPECT_EQ(defaultCardTitle("歌のリスト.txt"), "歌のリスト");
}

// Runs the same plan with and without --card and expects equal exit codes and reports, so that the
// card is purely an addition.
TEST(InsertCard, LeavesTheRunAsItWasAndWritesTheCard) {
  test::TempDir dir;
  dir.write("LIST.TXT", test::sjis("\"夏の終わり\",\"星野\",4:52,1986\r\n\"City Lights\",\"Band\",261,1988\r\n"
                                   "\"月のワルツ\",\"Trio\",5:37,1990\r\n\"Rain\",\"Trio\",3:01,1991\r\n"));
  // The sets share one folder. A set whose plan fails must stand before the first that succeeds,
  // or the PDF already written would break the check that none exists.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"20", "8:00", "list.txt"}, {"0", "1", "list.txt"}, {"30", "0", "list.txt", "-D"},
        {"60", "0", "list.txt"}}) {
    SCOPED_TRACE(options[1]);
    const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, options, dir.path());
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--card", "tape.pdf", "--card-title", "夏のテープ"});
    const test::ProcessRun carded = test::runProcess(TAPLAN_EXE, args, dir.path());
    EXPECT_EQ(carded.code, plain.code);
    EXPECT_EQ(withoutFirstLine(carded.out), withoutFirstLine(plain.out));
    if (plain.code != 0) {  // a failed plan gets no card
      EXPECT_EQ(carded.err, plain.err + "taplan: no card written: the plan failed (exit code " +
                                std::to_string(plain.code) + ")\n");
      EXPECT_FALSE(std::filesystem::exists(dir.path() + "/tape.pdf"));
      continue;
    }
    EXPECT_EQ(carded.err, plain.err);
    const std::string text = pdfText(dir.path() + "/tape.pdf");
    EXPECT_NE(text.find("夏のテープ"), std::string::npos) << text;
    EXPECT_NE(text.find("夏の終わり"), std::string::npos) << text;
    // No set passes -R, so the card must name the default seed, 1.
    EXPECT_NE(text.find("seed 1"), std::string::npos) << text;
  }
}

TEST(InsertCard, AnUnwritablePathIs73AndLeavesNothing) {
  test::TempDir dir;
  // Two tracks of 100 seconds fill both sides exactly at tolerance 0, which leaves the card as the
  // only thing that can fail.
  dir.write("CDDATA.TXT", "a,b,100,x\r\nc,d,100,y\r\n");
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, {"0", "100", "--card", "no/such/folder/tape.pdf"}, dir.path());
  EXPECT_EQ(run.code, 73);
  EXPECT_EQ(run.err, "taplan: cannot write the card to 'no/such/folder/tape.pdf': No such file or directory\n");
  std::size_t files = 0;
  // Counts the entries of the top folder, so a leftover temporary file or a newly created "no"
  // folder would raise the count above 1.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "only the data file";
}

}  // namespace
