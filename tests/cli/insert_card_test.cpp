// --card as a user runs it: the real executable, the PDF read back with
// poppler-utils; the card's own drawing is tested in tests/card.
#include "driver/insert_card.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/plans.h"
#include "support/string_sink.h"
#include "support/test_pictures.h"
#include "support/test_support.h"

namespace {

// Runs taplan with --card, or calls writeInsertCard directly where a tape model is needed, then
// turns the PDF back into text and searches it for titles, times and labels. The shell helpers
// return whatever the tools print, and nothing if they fail, so a missing card shows up as text
// not found. Around the card itself the tests hold the rest of the run fixed: the same plan output
// and exit code as without --card, no card after a failed plan, and refused destinations left
// untouched.
std::string commandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

// A missing PDF gives empty text, which would satisfy every check that something is not shown.
// Rows with such checks therefore also need at least one string that must be shown.
std::string pdfText(const std::string& pdf) { return commandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null"); }
std::string pdfInfo(const std::string& pdf) { return commandOutput("pdfinfo '" + pdf + "' 2>/dev/null"); }

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Drops the echo of the command line, which differs as soon as --card is added. Text without a
// newline comes back whole, because npos + 1 wraps to 0.
std::string withoutFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

TEST(DefaultCardTitle, IsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(defaultCardTitle("CDDATA.TXT"), "CDDATA");
  // Only the last extension goes, so inner dots stay; in the next row the dot that opens the name
  // does not start an extension.
  EXPECT_EQ(defaultCardTitle("/home/me/summer.mix.txt"), "summer.mix");
  EXPECT_EQ(defaultCardTitle("tapes/.hidden"), ".hidden");
  EXPECT_EQ(defaultCardTitle("歌のリスト.txt"), "歌のリスト");
}

TEST(InsertCard, LeavesTheRunAsItWasAndWritesTheCard) {
  test::TempDir dir;
  dir.write("LIST.TXT", test::sjis("\"夏の終わり\",\"星野\",4:52,1986\r\n\"City Lights\",\"Band\",261,1988\r\n"
                                   "\"月のワルツ\",\"Trio\",5:37,1990\r\n\"Rain\",\"Trio\",3:01,1991\r\n"));
  // The runs share one folder, so the failing ones must come first: a tape.pdf left by an earlier
  // success would break the check that no card exists. At 8:00 ±0:20 a side must last 460 to 500
  // s, and only 292 + 181 = 473 s does, so two sides cannot be filled. With target 0 the split 292
  // + 261 = 553 s against 337 + 181 = 518 s lies within 30 s of the even 535.5 s.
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
      // The plan's own messages come first and unchanged; the note about the card is added after
      // them.
      EXPECT_EQ(carded.err, plain.err + "taplan: no card written: the plan failed (exit code " +
                                std::to_string(plain.code) + ")\n");
      EXPECT_FALSE(std::filesystem::exists(dir.path() + "/tape.pdf"));
      continue;
    }
    EXPECT_EQ(carded.err, plain.err);
    const std::string text = pdfText(dir.path() + "/tape.pdf");
    EXPECT_NE(text.find("夏のテープ"), std::string::npos) << text;
    EXPECT_NE(text.find("夏の終わり"), std::string::npos) << text;
    // No run here passes -R, so this is the default seed as the card prints it.
    EXPECT_NE(text.find("seed 1"), std::string::npos) << text;
  }
}

// The card's own options, each against the card without it: two tracks a
// side and one left over.
TEST(InsertCard, CardOptionsFillTheFlapAddStartTimesAndChooseTheSheet) {
  test::TempDir dir;
  dir.write("LIST.TXT", test::sjis("\"夏の終わり\",\"星野\",1:40,1986\r\n\"City Lights\",\"Band\",100,1988\r\n"
                                   "\"月のワルツ\",\"Trio\",1:40,1990\r\n\"Rain\",\"Trio\",1:40,1991\r\n"
                                   "\"Long Goodbye\",\"Harbour\",8:20,1991\r\n"));
  struct Row {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> shown, notShown;
    const char* pageSize;  // as pdfinfo names it
    const char* err = "";  // a note on standard error
  };
  const std::vector<Row> rows = {
      {"the card alone", {}, {"seed 1", "2 City Lights"}, {"未収録", "Long Goodbye", "1:40 City Lights"}, ""},
      {"--card-unrecorded", {"--card-unrecorded"}, {"未収録", "Long Goodbye 8:20"}, {}, ""},
      {"--card-note", {"--card-note", "1996.8.14\r\nTDK AD · Dolby B"}, {"1996.8.14", "TDK AD · Dolby B"}, {"未収録"}, ""},
      {"a three-line note keeps a line for the unrecorded",
       {"--card-note", "1996.8.14\nTDK AD\nDolby B", "--card-unrecorded"},
       {"1996.8.14", "TDK AD…", "未収録", "Long Goodbye 8:20"}, {"Dolby B"}, "",
       "taplan: the card's note is longer than the back flap holds: shortened with an ellipsis\n"},
      {"--card-times", {"--card-times"}, {"1 0:00 夏の終わり", "2 1:40 City Lights"}, {}, ""},
      {"--card-size=letter", {"--card-size=letter"}, {"100 mm"}, {}, "(letter)"},
      {"--card-size=A4", {"--card-size=A4"}, {"100 mm"}, {}, "(A4)"},
      // 91.2 + 2 × (3 + 1 + 5) mm: 309.5 points.
      {"--card-bleed=3mm", {"--card-bleed=3mm"}, {"seed 1"}, {}, "309.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args = {"0", "200", "list.txt", "--card", "tape.pdf"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, row.err);
    const std::string text = pdfText(dir.path() + "/tape.pdf");
    for (const std::string& shown : row.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
    for (const std::string& notShown : row.notShown)
      EXPECT_EQ(text.find(notShown), std::string::npos) << notShown << " in\n" << text;
    if (*row.pageSize) {
      const std::string info = pdfInfo(dir.path() + "/tape.pdf");
      EXPECT_NE(info.find(row.pageSize), std::string::npos) << info;
    }
  }
}

// The run's tape model reaches the card: its name or side, and the sides'
// tape times and start times worked by hand. Sides of 4:52, 5:25, 3:01 and
// of 4:21, 3:07; with a lead-in of 5 and gaps of 3: 13:29 and 7:36.
TEST(InsertCard, TheRunsTapeNamesTheTapeAndTimesTheSides) {
  struct Row {
    const char* name;
    TapeModel tape;
    std::vector<std::string> shown, notShown;
  };
  const std::vector<Row> rows = {
      {"a measured C-60", {60, 32 * 60 + 9, 5, 3, 10}, {"C-60", "13:29", "7:36", "1 0:05 T1", "2 5:00 T2", "3 10:28 T3"},
       {"32:09", "目標"}},
      {"a side alone", {0, 32 * 60 + 9, 5, 3, 10}, {"片面 32:09", "13:29", "1 0:05 T1"}, {"C-"}},
      {"no tape: the shortest tape on sale for the 20:00 target", {}, {"C-40", "13:18", "7:28", "1 0:00 T1", "2 4:52 T2"},
       {"目標", "C-46"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    Invocation run;
    run.plan.toleranceSeconds = 30;
    run.plan.tape = row.tape;
    run.card.path = dir.path() + "/tape.pdf";
    run.card.startTimes = true;
    TapePlan arranged = test::planOf({292, 325, 181, 261, 187}, 20 * 60);
    test::setLists(arranged, {1, 2, 3}, {4, 5}, {});
    StringSink out, notes;
    Console console(out, notes);
    ASSERT_TRUE(writeInsertCard(run, recordArrangedPlan(run.plan, arranged, {}, nullptr), console)) << notes.text;
    const std::string text = pdfText(run.card.path);
    for (const std::string& shown : row.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
    for (const std::string& notShown : row.notShown)
      EXPECT_EQ(text.find(notShown), std::string::npos) << notShown << " in\n" << text;
  }
}

// --fade-end: the track cut at the side's capacity says where it fades out
// and counts the time it plays.
TEST(InsertCard, AFadedLastTrackSaysWhereItFadesOut) {
  Invocation run;
  run.plan.tape.tapeMinutes = 20;
  run.plan.tape.sideSeconds = 600;
  run.plan.tape.gapSeconds = 3;
  TapePlan arranged = test::planOf({100, 200, 300, 400});
  test::setLists(arranged, {1, 3}, {2}, {4});
  RecordedPlan plan = recordArrangedPlan(run.plan, arranged, {}, nullptr);
  fadeSideEnds(plan, 10);
  const std::vector<CardContent> pages = cardPages(run, plan);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].sideA.size(), 3u);
  const CardTrack& faded = pages[0].sideA.back();
  EXPECT_EQ(faded.title, "T4 (fades out at 9:50)");
  EXPECT_EQ(faded.seconds, 600 - 406);
  EXPECT_EQ(faded.end, 600);
  EXPECT_EQ(pages[0].sideA[1].title, "T3");
}

TEST(InsertCard, AnUnwritablePathIs73AndLeavesNothing) {
  test::TempDir dir;
  dir.write("CDDATA.TXT", "a,b,100,x\r\nc,d,100,y\r\n");
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, {"0", "100", "--card", "no/such/folder/tape.pdf"}, dir.path());
  EXPECT_EQ(run.code, 73);
  EXPECT_EQ(run.err, "taplan: cannot write the card to 'no/such/folder/tape.pdf': No such file or directory\n");
  // Counting the folder's entries also catches a temporary file or a half-made folder that a check
  // for tape.pdf alone would miss.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "only the data file";
}

// The card replaces only a regular file that is not the data file: every
// other destination is refused before the data file is read, with exit 73,
// and is left as it was.
TEST(InsertCard, OnlyARegularFileThatIsNotTheDataFileIsReplaced) {
  test::TempDir dir;
  dir.write("LIST.TXT", "a,b,100,x\r\nc,d,100,y\r\n");
  dir.write("old.pdf", "old");
  // Opening a FIFO for writing normally waits for a reader, and there is none here, so a program
  // that opened it before looking at its type would hang.
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.path() + "/folder");
  // The target is relative to the link's own folder, so the link leads to the old.pdf beside it.
  std::filesystem::create_symlink("old.pdf", dir.path() + "/link.pdf");
  // Only root may make a device node; its numbers are the null device's.
  const bool device = mknod((dir.path() + "/device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  struct Case {
    const char* name;
    std::string card;
    int code;
    std::string err;  // "" for none
  };
  // The data file is given as list.txt and found as LIST.TXT, and ./LIST.TXT names that same file,
  // so comparing the spellings alone would not catch it.
  std::vector<Case> cases = {
      {"a FIFO", "fifo", 73, "taplan: the card's file 'fifo' is a FIFO, not a regular file: no card written\n"},
      {"a folder", "folder", 73, "taplan: the card's file 'folder' is a folder, not a regular file: no card written\n"},
      {"the data file under another spelling", "./LIST.TXT", 73,
       "taplan: the card's file './LIST.TXT' is the input '" + std::string("LIST.TXT") + "': no card written\n"},
      {"a link to a regular file", "link.pdf", 0, ""},
  };
  if (device) {
    cases.push_back({"a device", "device", 73,
                     "taplan: the card's file 'device' is a character device, not a regular file: no card written\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, {"0", "100", "list.txt", "--card", c.card}, dir.path());
    EXPECT_EQ(run.code, c.code);
    // The message is compared only for refusals; the link case is judged by its exit code and by
    // the files examined after the loop.
    if (c.code == 73) {
      EXPECT_EQ(run.err, c.err);
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path() + "/fifo"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/folder"));
  if (device) {
    EXPECT_TRUE(std::filesystem::is_character_file(dir.path() + "/device"));
  }
  // These checks come after all the runs, so damage done by any of them shows, including a link
  // replaced by a plain file.
  EXPECT_EQ(fileText(dir.path() + "/LIST.TXT"), "a,b,100,x\r\nc,d,100,y\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/link.pdf")) << "the link stays";
  EXPECT_EQ(fileText(dir.path() + "/old.pdf").substr(0, 5), "%PDF-") << "the file it leads to is the card";
}

// First and last page are the same number, which limits the text to that one page.
std::string pdfPageText(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return commandOutput("pdftotext -layout -f " + n + " -l " + n + " '" + pdf + "' - 2>/dev/null");
}

int pdfPages(const std::string& pdf) {
  const std::string info = pdfInfo(pdf);
  const size_t at = info.find("Pages:");
  // std::stoi skips the blanks after the colon and stops at the line's end. Without a Pages: line
  // the result is 0, so the caller's count check fails instead of std::stoi throwing.
  return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// Eight 5:00 tracks on 10:00 sides: two a side, two tapes, so each page's
// tracks are known in album order.
const char* const eightTracks =
    "T1,a,5:00,x\r\nT2,a,5:00,x\r\nT3,a,5:00,x\r\nT4,a,5:00,x\r\n"
    "T5,a,5:00,x\r\nT6,a,5:00,x\r\nT7,a,5:00,x\r\nT8,a,5:00,x\r\n";

TEST(InsertCard, SeveralTapesGetAPageEachNumberedOnFrontAndSpine) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool albumOrder;  // the pages' tracks are known
  };
  // The packed run may put any track on either page, so for it only the labels and the presence of
  // each track somewhere are checked.
  const std::vector<Row> rows = {
      {"in album order", {"0", "10:00", "list.txt", "--tapes", "--keep-order"}, true},
      {"packed", {"0", "10:00", "list.txt", "--tapes"}, false},
      {"exactly two, on A4", {"0", "10:00", "list.txt", "--tapes=2", "--keep-order", "--card-size=a4"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    dir.write("LIST.TXT", eightTracks);
    const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, row.args, dir.path());
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--card", "tapes.pdf"});
    const test::ProcessRun carded = test::runProcess(TAPLAN_EXE, args, dir.path());
    ASSERT_EQ(carded.code, 0) << carded.err;
    EXPECT_EQ(withoutFirstLine(carded.out), withoutFirstLine(plain.out));
    EXPECT_EQ(carded.err, plain.err);
    const std::string pdf = dir.path() + "/tapes.pdf";
    // Two pages are required before the loop, since its labels 1/2 and 2/2 are built on that
    // count.
    ASSERT_EQ(pdfPages(pdf), 2);
    std::string all;
    for (int page = 1; page <= 2; ++page) {
      const std::string text = pdfPageText(pdf, page);
      all += text;
      const std::string label = std::to_string(page) + "/2";
      // Once on the front's tape line, once at the spine's end.
      size_t labels = 0;
      for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) ++labels;
      EXPECT_EQ(labels, 2u) << label << " in\n" << text;
      if (!row.albumOrder) continue;
      for (int t = 1; t <= 8; ++t) {
        // Four tracks fill a tape: t = 4 gives 3 / 4 + 1 = 1, and t = 5 gives 4 / 4 + 1 = 2.
        const bool here = (t - 1) / 4 + 1 == page;
        const std::string title = "T" + std::to_string(t) + " ";
        EXPECT_EQ(text.find(title) != std::string::npos, here) << title << "on page " << page << ":\n" << text;
      }
    }
    for (int t = 1; t <= 8; ++t) {
      EXPECT_NE(all.find("T" + std::to_string(t) + " "), std::string::npos) << "track " << t << " on some page";
    }
  }
}

TEST(CardForm, TheNamesEndingChoosesSvgOrPngElseAPdf) {
  struct Row {
    const char* path;
    CardFormat form;
  };
  for (const Row& row : {Row{"tape.pdf", CardFormat::Pdf}, Row{"tape.svg", CardFormat::Svg},
                         Row{"TAPE.PNG", CardFormat::Png}, Row{"tape", CardFormat::Pdf},
                         Row{"cards.svg/tape", CardFormat::Pdf}, Row{"tape.card", CardFormat::Pdf}}) {
    EXPECT_EQ(cardFormatFor(row.path), row.form) << row.path;
  }
}

// A PNG's size in pixels, from its header.
std::pair<int, int> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  const auto word = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {word(16), word(20)};
}

// The file's name chooses its form; --card-up=2 puts two tapes on a sheet
// (A4 unless Letter is named), and what cannot be drawn is said, with no file.
TEST(InsertCard, TheNameChoosesTheFormAndTwoASheetHalveThePages) {
  struct Row {
    const char* name;
    std::vector<std::string> options;
    const char* file;
    int code;
    std::string start;       // the file's first bytes; "" for no file
    int pages = 0;           // a PDF's
    const char* size = "";   // as pdfinfo names it
    int pngWidth = 0;        // a PNG's pixels across
    const char* err = "";    // in standard error
  };
  const std::vector<Row> rows = {
      {"an SVG", {}, "tape.svg", 0, "<?xml", 0, "", 0},
      // 91.2 mm at 150 dpi: 538.6 pixels.
      {"a PNG at 150 dpi", {"--card-dpi=150"}, "tape.PNG", 0, "\x89PNG", 0, "", 539},
      {"two tapes on one A4", {"--tapes=2", "--keep-order", "--card-up=2"}, "tapes.pdf", 0, "%PDF-", 1, "(A4)"},
      {"two on Letter", {"--tapes=2", "--keep-order", "--card-up=2", "--card-size=letter"}, "tapes.pdf", 0, "%PDF-",
       1, "(letter)"},
      // 210 mm at 300 dpi: 2480.3 pixels.
      {"two tapes a sheet as a PNG", {"--tapes=2", "--card-up=2"}, "tapes.png", 0, "\x89PNG", 0, "", 2480},
      {"two tapes, two PNG sheets", {"--tapes=2"}, "tapes.png", 73, "", 0, "", 0, "write a PDF"},
      {"two on the card alone", {"--card-up=2", "--card-size=card"}, "tapes.pdf", 73, "", 0, "", 0,
       "two cards a sheet need an A4 or Letter sheet"},
      // The layouts at 150 dpi: 153.7 mm is 907.7 pixels, 139.7 mm 825.0,
      // 216.2 mm 1276.8; "long" without a note four panels, with one five.
      {"a long card", {"--card-layout=long", "--card-dpi=150"}, "tape.png", 0, "\x89PNG", 0, "", 908},
      {"a long card with a note", {"--card-layout=long", "--card-dpi=150", "--card-note", "TDK AD"}, "tape.png", 0,
       "\x89PNG", 0, "", 1277},
      {"a U-card", {"--card-layout=u", "--card-dpi=150"}, "tape.png", 0, "\x89PNG", 0, "", 825},
      {"five panels on A4, landscape", {"--tapes=2", "--keep-order", "--card-layout=long5", "--card-size=A4"},
       "tapes.pdf", 0, "%PDF-", 2, "841.89 x 595.276 pts (A4)"},
      {"two of five panels a sheet", {"--card-layout=long5", "--card-up=2"}, "tapes.pdf", 73, "", 0, "", 0,
       "two cards of the long5 layout do not fit an A4 or Letter sheet"},
      {"two long cards a sheet take four panels",
       {"--tapes=2", "--keep-order", "--card-layout=long", "--card-up=2", "--card-note", "TDK"}, "tapes.pdf", 0,
       "%PDF-", 1, "595.276 x 841.89 pts (A4)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    dir.write("LIST.TXT", eightTracks);
    std::vector<std::string> args = {"0", "10:00", "list.txt", "--card", row.file};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
    EXPECT_EQ(run.code, row.code) << run.err;
    EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    const std::string path = dir.path() + "/" + row.file;
    if (row.start.empty()) {
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    const std::string bytes = fileText(path);
    EXPECT_TRUE(bytes.starts_with(row.start)) << bytes.substr(0, 8);
    if (row.pages > 0) {
      EXPECT_EQ(pdfPages(path), row.pages);
      EXPECT_NE(pdfInfo(path).find(row.size), std::string::npos) << pdfInfo(path);
      const std::string text = pdfText(path);
      for (int t = 1; t <= 8; ++t) {
        EXPECT_NE(text.find("T" + std::to_string(t) + " "), std::string::npos) << t;
      }
    }
    if (row.pngWidth > 0) {
      EXPECT_EQ(pngSize(bytes).first, row.pngWidth);
    }
  }
}

// The card's title: --card-title's, else the one album the list names
// (a ";@album NAME" line, or the importer's "; album N: NAME" lines naming
// one album, its discs after it), else, for none or several, the data file's
// name; the same on every page of a set. The album lines are comments: the
// listing is that of the list without them.
TEST(InsertCard, TheTitleIsTheAlbumTheListNamesElseTheFilesName) {
  const std::string two = "T1,a,5:00,x\r\nT2,a,5:00,x\r\n";
  struct Row {
    const char* name;
    std::string list;
    std::vector<std::string> options;
    const char* title;
  };
  const std::vector<Row> rows = {
      {"no album", two + two, {}, "list"},
      {"a hand-written album", ";@album Midnight Motorway\r\n" + two + two, {}, "Midnight Motorway"},
      {"the importer's one album", "; album 1: 夏のアルバム\r\n" + two + two, {}, "夏のアルバム"},
      {"one album of two discs", "; album 1: First, disc 1\r\n" + two + "; disc 2\r\n" + two, {}, "First"},
      {"two albums", "; album 1: First\r\n" + two + "; album 2: Second\r\n" + two, {}, "list"},
      {"the album on each tape of a set", ";@album Box\r\n" + two + two, {"--tapes=2", "--keep-order"}, "Box"},
      {"--card-title wins", ";@album Box\r\n" + two + two, {"--card-title", "Mine"}, "Mine"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir, plainDir;
    dir.write("LIST.TXT", test::sjis(row.list));
    plainDir.write("LIST.TXT", test::sjis(two + two));
    std::vector<std::string> args = {"0", "10:00", "list.txt"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const test::ProcessRun listed = test::runProcess(TAPLAN_EXE, args, dir.path());
    const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, args, plainDir.path());
    EXPECT_EQ(listed.out, plain.out);
    EXPECT_EQ(listed.code, plain.code);
    args.insert(args.end(), {"--card", "tape.pdf"});
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string path = dir.path() + "/tape.pdf";
    EXPECT_NE(pdfInfo(path).find(std::string("Title:           ") + row.title + "\n"), std::string::npos)
        << pdfInfo(path);
    const std::string text = pdfText(path);
    std::size_t pages = 0;
    for (std::size_t at = 0; (at = text.find(row.title, at)) != std::string::npos; at += 1) ++pages;
    EXPECT_GE(pages, static_cast<std::size_t>(pdfPages(path))) << text;
  }
}

// --labels: each tape's side A and side B labels, a row a tape, in the form
// the name says; beside the card, never as the card's own file.
TEST(InsertCard, LabelsGiveEachTapeItsSideLabels) {
  test::TempDir dir;
  dir.write("LIST.TXT", eightTracks);
  const std::vector<std::string> plan = {"0", "10:00", "list.txt", "--tapes=2", "--keep-order"};
  std::vector<std::string> args = plan;
  args.insert(args.end(), {"--labels", "labels.pdf", "--card", "tapes.pdf", "--card-title", "Box"});
  const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, plan, dir.path());
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(withoutFirstLine(run.out), withoutFirstLine(plain.out));
  const std::string labels = dir.path() + "/labels.pdf";
  EXPECT_EQ(pdfPages(labels), 1);
  EXPECT_NE(pdfInfo(labels).find("(letter)"), std::string::npos) << pdfInfo(labels);
  const std::string text = pdfText(labels);
  for (const char* part : {"Box", "1/2", "2/2", "2 曲 10:00"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/tapes.pdf"));

  std::vector<std::string> png = plan;
  png.insert(png.end(), {"--labels", "labels.png", "--card-dpi=100"});
  ASSERT_EQ(test::runProcess(TAPLAN_EXE, png, dir.path()).code, 0);
  EXPECT_EQ(pngSize(fileText(dir.path() + "/labels.png")).first, 850);  // 215.9 mm at 100 dpi

  std::vector<std::string> same = plan;
  same.insert(same.end(), {"--labels", "one.pdf", "--card", "one.pdf"});
  const test::ProcessRun clash = test::runProcess(TAPLAN_EXE, same, dir.path());
  EXPECT_EQ(clash.code, 73);
  EXPECT_NE(clash.err.find("are one file"), std::string::npos) << clash.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/one.pdf"));
}

TEST(InsertCard, ACardDpiUpBleedOrLayoutOutOfRangeIsAUsageError) {
  test::TempDir dir;
  dir.write("LIST.TXT", eightTracks);
  for (const char* option : {"--card-dpi=71", "--card-dpi=601", "--card-dpi=3x", "--card-up=3", "--card-bleed=4mm",
                             "--card-bleed=0.25", "--card-bleed=3cm", "--card-bleed=mm", "--card-layout=J",
                             "--card-layout=long6", "--card-layout="}) {
    SCOPED_TRACE(option);
    const test::ProcessRun run =
        test::runProcess(TAPLAN_EXE, {"0", "10:00", "list.txt", "--card", "tape.png", option}, dir.path());
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find("invalid value"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/tape.png"));
  }
}

// With several tapes a track longer than a side is left out, and the rest is
// still a plan to record: the card (with --card-unrecorded, the track on its
// last page) and the sheet (in its - rows) are made; the exit code says what is left out.
TEST(InsertCard, SeveralTapesWithATrackThatNeverFitsStillGetTheirOutputs) {
  test::TempDir dir;
  dir.write("LIST.TXT", std::string(eightTracks) + "\"Too Long\",a,12:00,x\r\n");
  const test::ProcessRun run = test::runProcess(
      TAPLAN_EXE, {"0", "10:00", "list.txt", "--tapes", "--keep-order", "--card", "tapes.pdf", "--card-unrecorded",
                   "--sheet", "s.csv"},
      dir.path());
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("track 9 (12:00) is longer than a side (10:00): unrecorded"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("written"), std::string::npos) << run.err;
  const std::string pdf = dir.path() + "/tapes.pdf";
  ASSERT_EQ(pdfPages(pdf), 2);
  EXPECT_EQ(pdfPageText(pdf, 1).find("Too Long"), std::string::npos);
  EXPECT_NE(pdfPageText(pdf, 2).find("Too Long"), std::string::npos) << pdfPageText(pdf, 2);
  EXPECT_NE(fileText(dir.path() + "/s.csv").find("\n-,-,1,,,9,\"Too Long\",\"a\",720\n"), std::string::npos)
      << fileText(dir.path() + "/s.csv");
}

// Each output asked for is made or named as not made: a card that cannot be
// written does not keep the sheet from being written.
TEST(InsertCard, ACardThatCannotBeWrittenLeavesTheSheetMade) {
  test::TempDir dir;
  dir.write("LIST.TXT", eightTracks);
  const test::ProcessRun run = test::runProcess(
      TAPLAN_EXE, {"0", "20:00", "list.txt", "--keep-order", "--card", "missing/tape.pdf", "--sheet", "s.txt"},
      dir.path());
  EXPECT_EQ(run.code, exit_code::cardFailed) << run.err;
  EXPECT_NE(run.err.find("cannot write the card to 'missing/tape.pdf'"), std::string::npos) << run.err;
  EXPECT_NE(fileText(dir.path() + "/s.txt").find("Recording sheet for list.txt"), std::string::npos) << run.err;
}

// The rules of the one-tape card hold for every album run: no card of a
// failed plan, and the data file is never the card. Several tapes that record
// what fits are a card to record from, though the exit code says some track is left out.
TEST(InsertCard, AlbumRunsThatFailOrAimAtTheDataFileWriteNoCard) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string err;
    bool card = false;
  };
  const std::vector<Row> rows = {
      {"one tape cannot hold eight tracks: its sides fit, so the card is made",
       {"0", "10:00", "list.txt", "--tapes=1", "--card", "tapes.pdf"},
       1,
       "taplan: 1 tape cannot hold every track: 4 unrecorded\n",
       true},
      {"no split in album order",
       {"0", "4:00", "list.txt", "--keep-order", "--card", "tapes.pdf"},
       1,
       "taplan: no split in album order fits 4:00 ±0:00; the smallest tolerance that gives one is ±1:00\n"
       "taplan: no card written: the plan failed (exit code 1)\n"},
      {"the data file",
       {"0", "10:00", "list.txt", "--tapes", "--card", "LIST.TXT"},
       73,
       "taplan: the card's file 'LIST.TXT' is the input 'LIST.TXT': no card written\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    dir.write("LIST.TXT", eightTracks);
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, row.args, dir.path());
    EXPECT_EQ(run.code, row.code);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(std::filesystem::exists(dir.path() + "/tapes.pdf"), row.card);
    EXPECT_EQ(fileText(dir.path() + "/LIST.TXT"), eightTracks);
  }
}

}  // namespace

// Where the list's source lines hold a title or artist in full, the card
// shows it so: a cut title whole, a character the field had no form for; on
// the card of one tape, of album order and of several tapes alike.
TEST(InsertCard, ShowsTheFullTitlesTheSourceLinesHold) {
  test::TempDir dir;
  dir.write("LIST.TXT",
            ";@title Caf%C3%A9 Noir\n;@artist Zo%C3%AB\n\"Cafe Noir\",\"Zoe\",100,\n"
            ";@title A Title Longer Than Its Field Holds\n\"A Title Longer Than Its\xE2\x80\xA6\",\"Band\",100,\n"
            "\"Plain\",\"Band\",100,\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"0", "200", "LIST.TXT", "--card", "card.pdf", "-R1"},
        {"0", "200", "LIST.TXT", "--keep-order", "--card", "card.pdf"},
        {"0", "200", "LIST.TXT", "--tapes", "--card", "card.pdf"},
        {"0", "200", "LIST.TXT", "--tapes", "--keep-order", "--card", "card.pdf"}}) {
    const std::string name = args[3];
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
    ASSERT_EQ(run.code, 0) << name << ": " << run.err;
    EXPECT_EQ(run.err.find("LIST.TXT"), std::string::npos) << name << ": a note on the source lines: " << run.err;
    const std::string text = pdfText(dir.path() + "/card.pdf");
    for (const char* shown : {"Café Noir", "Zoë", "A Title Longer Than Its Field Holds", "Plain"}) {
      EXPECT_NE(text.find(shown), std::string::npos) << name << ": " << shown << " in\n" << text;
    }
  }
}

// --card-cover: the picture the list's ;@cover names (from the list's
// folder), or the one given; a soft one drawn with a note, one that cannot be
// read named in a note and the card made without it, the run's output and
// exit code as without the option, in every mode that draws a card.
TEST(InsertCard, TheCoverComesFromTheListOrTheOptionAndWhatBecameOfItIsSaid) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/lists/art");
  ASSERT_TRUE(test::makePicture(dir.path() + "/lists/art/front.jpg", 750, 1200, "jpg", {200, 30, 30}));
  ASSERT_TRUE(test::makePicture(dir.path() + "/small.png", 300, 300, "png", {30, 30, 200}));
  const std::string tracks = "\"A\",\"Band\",100,\n\"B\",\"Band\",100,\n\"C\",\"Band\",100,\n";
  dir.write("lists/covered.txt", ";@cover art/front.jpg\n" + tracks);
  dir.write("lists/lost.txt", ";@cover art/gone.jpg\n" + tracks);
  dir.write("lists/plain.txt", tracks);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int images;       // in the card
    std::string err;  // the notes
  };
  const std::string soft = "taplan: the cover 'small.png' gives 75 dpi on the card's front panel, under the 300 a "
                           "print wants: it may print soft\n";
  const Row rows[] = {
      {"the list's, from its folder", {"lists/covered.txt", "--card-cover"}, 1, ""},
      {"in album order", {"lists/covered.txt", "--keep-order", "--card-cover"}, 1, ""},
      {"several tapes: a page each", {"lists/covered.txt", "--tapes=2", "--keep-order", "--card-cover"}, 2, ""},
      {"the option's over the list's", {"lists/covered.txt", "--card-cover=small.png"}, 1, soft},
      {"the list's gone", {"lists/lost.txt", "--card-cover"}, 0,
       "taplan: cannot read the cover 'lists/art/gone.jpg': No such file or directory: the card is made without it\n"},
      {"none named", {"lists/plain.txt", "--card-cover"}, 0,
       "taplan: --card-cover: the list names no cover (;@cover) and no --card-cover=FILE is given: the card is made "
       "without one\n"},
      {"not a picture", {"lists/plain.txt", "--card-cover=lists/plain.txt"}, 0,
       "taplan: the cover 'lists/plain.txt' is neither a JPEG nor a PNG: the card is made without it\n"},
      {"without the option, none", {"lists/covered.txt"}, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> plainArgs = {"0", "200"};
    for (const std::string& arg : row.args) {
      if (arg.rfind("--card-cover", 0) != 0) plainArgs.push_back(arg);
    }
    const test::ProcessRun plain = test::runProcess(TAPLAN_EXE, plainArgs, dir.path());
    std::vector<std::string> args = {"0", "200"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.insert(args.end(), {"--card", "card.pdf"});
    std::filesystem::remove(dir.path() + "/card.pdf");
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
    EXPECT_EQ(run.code, plain.code);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(withoutFirstLine(run.out), withoutFirstLine(plain.out));
    EXPECT_EQ(run.err, plain.err + row.err);
    const std::string listed = commandOutput("pdfimages -list '" + dir.path() + "/card.pdf'");
    std::size_t lines = 0;
    for (const char c : listed) lines += c == '\n';
    EXPECT_EQ(lines, 2u + static_cast<std::size_t>(row.images)) << listed;
  }
  // The card is never written over its picture.
  const test::ProcessRun clash =
      test::runProcess(TAPLAN_EXE, {"0", "200", "lists/plain.txt", "--card", "small.png", "--card-cover=small.png"},
                       dir.path());
  EXPECT_EQ(clash.code, 73) << clash.err;
  EXPECT_EQ(test::readFile(dir.path() + "/small.png").substr(1, 3), "PNG");
}
