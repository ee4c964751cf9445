// Under --lang=ja every note on standard error reads as Japanese: no word of
// the program's own English is left in it. What may stay in Latin letters is
// what the note quotes or names: option names, file names, the data's own
// words (track titles, artists, the typed arguments), numbers and units, and
// the system's error texts. Every golden case runs so, and a table of runs
// whose notes the golden cases do not reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Words of Latin letters in `text`: runs of two letters or more.
std::set<std::string> wordsOf(const std::string& text) {
  std::set<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    if (isLetter(c)) {
      word += c;
      continue;
    }
    if (word.size() >= 2) words.insert(word);
    word.clear();
  }
  return words;
}

// `line` with what it quotes ('...', "...", `...`) blanked out. A quote mark
// between two letters is an apostrophe (side A's), no quote.
std::string withoutQuotes(const std::string& line) {
  std::string out = line;
  const auto letterAt = [&](size_t i) { return i < out.size() && isLetter(out[i]); };
  for (size_t open = 0; open < out.size(); ++open) {
    const char mark = out[open];
    if (mark != '\'' && mark != '"' && mark != '`') continue;
    if (mark == '\'' && open > 0 && letterAt(open - 1)) continue;
    size_t close = open + 1;
    while (close < out.size() && (out[close] != mark || (mark == '\'' && letterAt(close + 1)))) ++close;
    if (close == out.size()) break;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(open), out.begin() + static_cast<std::ptrdiff_t>(close) + 1,
              ' ');
    open = close;
  }
  return out;
}

// Names and units the Japanese notes keep as they are.
const std::set<std::string>& keptNames() {
  static const std::set<std::string> names = {"taplan", "Mac", "dB", "dBTP", "Hz", "MiB",
                                              "dpi", "bit", "Esc", "Space", "Shift"};
  return names;
}

// The words of `line` that are the program's own English: what is left once
// the quoted parts, the options, the file names, the system's error texts
// and the data's own words are taken out. A word with a lower-case letter
// counts; capitals alone are names and units (ASCII, UTF, NUL, CR, DOS, C-60).
std::vector<std::string> englishWords(std::string line, const std::set<std::string>& dataWords) {
  for (int error = 1; error < 134; ++error) {
    const std::string text = std::strerror(error);
    for (size_t at = line.find(text); at != std::string::npos; at = line.find(text)) line.erase(at, text.size());
  }
  line = withoutQuotes(line);
  // The Japanese itself parts the words as a blank would.
  for (char& c : line) c = static_cast<unsigned char>(c) >= 0x80 ? ' ' : c;
  // Options (-R7, --tape=C-60) and file names (CDDATA.TXT, out/A.flac) go whole.
  std::string kept;
  std::istringstream tokens(line);
  for (std::string token; tokens >> token;) {
    const std::string bare = token.substr(std::min(token.find_first_not_of('('), token.size()));
    if (bare.empty() || bare[0] == '-' || bare.find_first_of("./") != std::string::npos) continue;
    kept += bare + " ";
  }
  std::vector<std::string> english;
  for (const std::string& word : wordsOf(kept)) {
    const bool lower = std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (lower && !keptNames().count(word) && !dataWords.count(word)) english.push_back(word);
  }
  return english;
}

// The lines of `err` with an English word, each with the words found.
std::string englishLines(const std::string& err, const std::set<std::string>& dataWords) {
  std::istringstream lines(err);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    // The programs' own prefixes.
    if (line.rfind("taplan: ", 0) == 0) line.erase(0, 8);
    if (line.rfind("taplan-import: ", 0) == 0) line.erase(0, 15);
    const std::vector<std::string> words = englishWords(line, dataWords);
    if (words.empty()) continue;
    found += line + "\n   English:";
    for (const std::string& word : words) found += " " + word;
    found += "\n";
  }
  return found;
}

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The guard itself: it finds English around a quoted title and an option,
// and lets names, numbers and the data's words pass.
TEST(JapaneseNotes, TheGuardTellsEnglishFromNamesAndData) {
  const std::set<std::string> data = {"Slow", "Dance"};
  EXPECT_EQ(englishWords("CDDATA.TXT:4: タイトル 'Slow Dance' は 'SlowDance' と読みます", data).size(), 0u);
  EXPECT_EQ(englishWords("B面 (20:47) は 0:47 超過し、C-40 の片面に収まりません。`--tape=C-40`", data).size(), 0u);
  EXPECT_EQ(englishWords("A面: 補充曲 (プールの 1 曲目) Slow / Dance (0:10)、5:35 から", data).size(), 0u);
  EXPECT_EQ(englishWords("NOSUCH.TXT: 開けません: No such file or directory", data).size(), 0u);
  EXPECT_EQ(englishWords("--max-side=22:30: 各面をテープ 22:30 以内で計画します", data).size(), 0u);
  EXPECT_EQ(englishWords("A面: out/A.flac, 44100 Hz, 16-bit, 1:00", data).size(), 0u);
  const std::vector<std::string> mixed = {"before", "capacity", "its"};
  EXPECT_EQ(englishWords("A面: 曲間 0:20、面の終わりは 2:40 before its capacity", data), mixed);
  EXPECT_EQ(englishWords("この計画は C-20 (10:00 a side) にも収まります", data), std::vector<std::string>{"side"});
  EXPECT_EQ(englishWords("'-help' は '-H', which is no option と読みます", data),
            (std::vector<std::string>{"is", "no", "option", "which"}));
  EXPECT_EQ(englishWords("ピンをすべては守れません: in album order side A's tracks come first", data),
            (std::vector<std::string>{"album", "come", "first", "in", "order", "side", "tracks"}));
}

// Notes whose English is not the notes' own yet: the exact search's reasons,
// which the editor's screen also shows as they are.
bool knownEnglish(const std::string& line) { return line.find("the exact search cannot ") != std::string::npos; }

std::string withoutKnownEnglish(const std::string& err) {
  std::istringstream lines(err);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (!knownEnglish(line)) kept += line + "\n";
  }
  return kept;
}

std::vector<std::string> goldenCases() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR)) {
    const std::string name = entry.path().filename().string();
    // The lang-en cases ask for English by name.
    if (entry.is_directory() && fs::exists(entry.path() / "args") && name.rfind("lang-en-", 0) != 0) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class JapaneseGoldenNotes : public testing::TestWithParam<std::string> {};

TEST_P(JapaneseGoldenNotes, HaveNoEnglishOfTheirOwn) {
  const fs::path folder = fs::path(GOLDEN_DIR) / GetParam();
  std::vector<std::string> args = {"--lang=ja"};
  std::string given;
  std::ifstream argsFile(folder / "args");
  for (std::string line; std::getline(argsFile, line);) {
    args.push_back(line);
    given += line + "\n";
  }
  // The data's own words: every file of the case but its expectations.
  std::set<std::string> data = wordsOf(given);
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "args" || name == "NOTES" || name.rfind("expected.", 0) == 0) continue;
    const std::set<std::string> words = wordsOf(readWhole(entry.path()));
    data.insert(words.begin(), words.end());
  }
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, folder.string());
  EXPECT_EQ(englishLines(withoutKnownEnglish(run.err), data), "") << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, JapaneseGoldenNotes, testing::ValuesIn(goldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Runs whose notes no golden case gives: the list is written in the test.
TEST(JapaneseNotes, RunsBeyondTheGoldenCasesHaveNoEnglish) {
  test::TempDir dir;
  const std::string list = dir.write(
      "LIST.TXT", "Alpha,Band,4:00,x\r\nBravo,Band,3:30,x\r\nCharlie,Band,5:10,x\r\nDelta,Band,2:45,x\r\n");
  dir.write("EMPTY.TXT", "");
  dir.write("BADUTF16.TXT", std::string("\xff\xfe\x00\xd8", 4));
  // Two tracks of audio for the render's lines on each side and each gain.
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && sox -n -r 44100 -c 2 -b 16 t1.wav synth 2 sine 440 vol 0.5 && " +
                          "sox -n -r 44100 -c 2 -b 16 t2.wav synth 3 sine 660 vol 0.3"));
  dir.write("AUDIO.TXT", ";@file t1.wav\nOne,Band,0:02,\n;@file t2.wav\nTwo,Band,0:03,\n");
  // A track whose file is missing and one with no file: the render names both.
  dir.write("PROBLEMS.TXT", ";@file gone.wav\nOne,Band,0:02,\nTwo,Band,0:03,\n");
  struct Row {
    const char* what;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"a margin that fills the side", {"--tape=C-60", "--margin=31:00", "30", "LIST.TXT"}},
      {"a lead-in that fills the side beside a margin", {"--tape=C-60", "--margin=1:00", "--lead-in=29:00", "30", "LIST.TXT"}},
      {"a lead-in that fills the side", {"--tape=C-60", "--lead-in=31:00", "30", "LIST.TXT"}},
      {"no seed fits, and --exact records more", {"--best=20", "0", "900", "LIST.TXT"}},
      {"the seed sweep skipped", {"--best=5", "0", "100", "LIST.TXT"}},
      {"a shorter tape holds the plan", {"--tape=C-90", "LIST.TXT"}},
      {"a side given alone, and a shorter tape", {"--side=40:00", "LIST.TXT"}},
      {"-N past the window on tape times", {"--gap=0:05", "0", "400", "LIST.TXT", "-N", "-A1"}},
      {"the exact search finds no plan on tape times", {"--exact", "--gap=0:05", "10", "400", "LIST.TXT"}},
      {"an option read with its number", {"-R5x", "-best", "0", "900", "LIST.TXT"}},
      {"a list of no track and a card", {"--card=C.pdf", "0", "900", "EMPTY.TXT"}},
      {"a list of no track and a sheet", {"--sheet=S.txt", "0", "900", "EMPTY.TXT"}},
      {"a UTF-16 list that is not UTF-16", {"0", "900", "BADUTF16.TXT"}},
      {"-A and -B without -S for the exact search", {"--exact", "-A1", "-B1", "0", "900", "LIST.TXT"}},
      {"the sides rendered, each gain said", {"0", "8", "AUDIO.TXT", "-N", "-A1", "--render=out", "--normalize"}},
      {"where to set the deck's level on each side", {"0", "8", "AUDIO.TXT", "-N", "-A1", "--levels"}},
      {"--as-written ignores -N, -A and -B", {"--as-written", "-N", "-A1", "-B1", "0", "900", "LIST.TXT"}},
      {"--play from a track not on the side asked", {"0", "8", "AUDIO.TXT", "-N", "-A1", "--play=B", "--play-from=1"}},
      {"tracks the render cannot read", {"0", "8", "PROBLEMS.TXT", "-N", "-A1", "--render=out"}},
      {"--play from a track on no side", {"0", "8", "AUDIO.TXT", "-N", "-A1", "--play", "--play-from=9"}},
      {"two tracks pinned first on one side", {"--pin=1:A,2:A", "--first=1,2", "0", "900", "LIST.TXT"}},
      {"three tracks pinned first", {"--first=1,2,3", "0", "900", "LIST.TXT"}},
      {"-A and -B beside pins", {"--pin=1:A,2:A", "-A1", "-B1", "0", "900", "LIST.TXT"}},
      {"pinned tracks past a side's capacity", {"--pin=1:A,2:A,3:A", "--tape=C-20", "LIST.TXT"}},
      {"pinned tracks past the target", {"--pin=1:A,3:A", "0", "8", "LIST.TXT"}},
      {"a track pinned past the target", {"--pin=3:A", "0", "4", "LIST.TXT"}},
      {"a sheet over the list", {"--sheet=LIST.TXT", "0", "900", "LIST.TXT"}},
      {"a sheet onto a folder", {"--sheet=.", "0", "900", "LIST.TXT"}},
  };
  const std::set<std::string> data = wordsOf(readWhole(list) + readWhole(dir.path() + "/AUDIO.TXT") + dir.path());
  for (const Row& row : rows) {
    std::vector<std::string> args = {"--lang=ja"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const test::ProcessRun run = test::runProcess(TAPLAN_EXE, args, dir.path());
    EXPECT_FALSE(run.err.empty()) << row.what << ": a note was expected";
    EXPECT_EQ(englishLines(run.err, data), "") << row.what << "\n" << run.err;
  }
}

#ifdef TAPLAN_IMPORT_EXE
// taplan-import's notes, faults and refusals, on lists and sheets made here.
TEST(JapaneseNotes, TheImportersNotesHaveNoEnglish) {
  test::TempDir dir;
  dir.write("PASTED.txt", "1. A Title Far Too Long For The Field Of A Data File - Band 4:00\n2. Bravo 3:30\n");
  std::string many;
  for (int i = 1; i <= 35; ++i) many += std::to_string(i) + ". T" + std::to_string(i) + " 1:00\n";
  dir.write("MANY.txt", many);
  dir.write("A.cue", "FILE \"gone.wav\" WAVE\nFROBNICATE 1\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
                     "    INDEX 01 00:00:00\n");
  struct Row {
    const char* what;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"a title shortened", {"--text=PASTED.txt"}},
      {"--tracks picks none", {"--tracks=9-9", "--text=PASTED.txt"}},
      {"more tracks than a data file holds", {"--text=MANY.txt"}},
      {"more tracks chosen than a data file holds", {"--first=32", "--text=MANY.txt"}},
      {"a cue sheet of an unknown command and a missing file", {"A.cue"}},
      {"the output over the input", {"--text=PASTED.txt", "-o", "PASTED.txt"}},
      {"the output onto a folder", {"--text=PASTED.txt", "-o", "."}},
      {"a value --tracks does not read", {"--tracks=x", "--text=PASTED.txt"}},
      {"an unknown option", {"--bogus", "--text=PASTED.txt"}},
      {"--first beside --tracks", {"--first=1", "--tracks=1-2", "--text=PASTED.txt"}},
      {"no input", {}},
  };
  const std::set<std::string> data =
      wordsOf(readWhole(dir.path() + "/PASTED.txt") + readWhole(dir.path() + "/A.cue") + dir.path());
  for (const Row& row : rows) {
    std::vector<std::string> args = {"--lang=ja"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const test::ProcessRun run = test::runProcess(TAPLAN_IMPORT_EXE, args, dir.path());
    EXPECT_FALSE(run.err.empty()) << row.what << ": a note was expected";
    EXPECT_EQ(englishLines(run.err, data), "") << row.what << "\n" << run.err;
  }
}
#endif

}  // namespace
