// The importer's man page as troff sets it: a font line (.BR, .IR, ...) sets
// its words one against the next, so words of the running text on one would
// be run together ("--date.Nodrive,nodisc").
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A font line's words, a quoted text one word ("" a quote within it).
std::vector<std::string> wordsOf(const std::string& rest) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (quoted && c == '"' && i + 1 < rest.size() && rest[i + 1] == '"') {
      word += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

TEST(ManPage, FontLinesRunNoWordsTogether) {
  std::ifstream page(TAPLAN_IMPORT_MAN);
  ASSERT_TRUE(page) << TAPLAN_IMPORT_MAN;
  int number = 0;
  int fontLines = 0;
  for (std::string line; std::getline(page, line);) {
    ++number;
    if (line.size() < 4 || line[0] != '.' || line[3] != ' ') continue;
    const std::string macro = line.substr(1, 2);
    if (macro != "BR" && macro != "RB" && macro != "IR" && macro != "RI" && macro != "BI" && macro != "IB") continue;
    ++fontLines;
    const std::vector<std::string> words = wordsOf(line.substr(4));
    for (std::size_t k = 1; k < words.size(); ++k) {
      const std::string& before = words[k - 1];
      const std::string& after = words[k];
      if (before.empty() || after.empty()) continue;
      // m:ss and "#EXTINF:seconds,title" are set together on purpose; a
      // word, or a sentence's end, against the next word is not.
      const char end = before.back();
      const bool runsOn = isAlnum(end) || end == '.' || end == ';' || end == ')';
      EXPECT_FALSE(runsOn && isAlnum(after.front())) << "line " << number << ": '" << before << "' '" << after << "'";
    }
  }
  EXPECT_GT(fontLines, 50);
}

}  // namespace
