// The documents against the option tables: the README's option tables and
// the man pages' OPTIONS sections name every option of both programs, and
// nothing else; taplan-import's --help lists every row of its table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/long_options.h"
#ifdef TAPLAN_HAS_IMPORT
#include "import/import_options.h"
#include "import/import_run.h"
#endif

namespace {

using Names = std::set<std::string>;

std::string readSource(const std::string& path) {
  std::ifstream in(std::string(TAPLAN_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The option a token begins with, without its value: "--tape=C-60" is
// "--tape", "--best[=N]" "--best", "-R" "-R"; empty when it is none.
std::string optionIn(const std::string& token) {
  if (token.size() < 2 || token[0] != '-') return "";
  if (token == "--") return token;
  const size_t end = token.find_first_of("=[ ", 1);
  std::string name = token.substr(0, end);
  while (!name.empty() && (name.back() == ',' || name.back() == '.')) name.pop_back();
  return name.size() >= 2 ? name : "";
}

Names taplanOptions() {
  Names names{"--"};
  for (const LongOption& option : longOptionTable()) names.insert(std::string("--") + option.name);
  for (const DosSwitch& row : dosSwitchTable()) names.insert(std::string("-") + row.letter);
  return names;
}

// The first cells of the tables headed "| option |" in the README's section `heading`.
Names readmeOptions(const std::string& heading) {
  Names names;
  bool inSection = false, inTable = false;
  for (const std::string& line : linesOf(readSource("README.md"))) {
    if (line.rfind("## ", 0) == 0) inSection = line == heading;
    if (!inSection) continue;
    if (line.rfind("| option |", 0) == 0) inTable = true;
    if (line.empty() || line[0] != '|') inTable = false;
    if (!inTable) continue;
    const std::string cell = line.substr(1, line.find(" | ", 1));
    for (size_t tick = cell.find('`'); tick != std::string::npos; tick = cell.find('`', cell.find('`', tick + 1) + 1)) {
      const size_t close = cell.find('`', tick + 1);
      if (close == std::string::npos) break;
      if (const std::string name = optionIn(cell.substr(tick + 1, close - tick - 1)); !name.empty()) names.insert(name);
    }
  }
  return names;
}

// The options of the tagged paragraphs (.TP) of the man page's OPTIONS section.
Names manOptions(const std::string& page) {
  Names names;
  bool inOptions = false, tagLine = false;
  for (std::string line : linesOf(readSource(page))) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (line == ".TP") {
      tagLine = true;
      continue;
    }
    if (!tagLine) continue;
    tagLine = false;
    // roff's "\-" is a '-'; font changes (\fR) and quotes only separate words.
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
        plain += '-';
        ++i;
      } else if (line[i] == '\\' && i + 2 < line.size() && line[i + 1] == 'f') {
        plain += ' ';
        i += 2;
      } else {
        plain += line[i] == '"' ? ' ' : line[i];
      }
    }
    std::istringstream words(plain);
    for (std::string word; words >> word;) {
      if (const std::string name = optionIn(word); !name.empty()) names.insert(name);
    }
  }
  return names;
}

TEST(OptionDocs, TaplanOptionsAreDocumentedAsTheTablesHaveThem) {
  const Names table = taplanOptions();
  EXPECT_EQ(readmeOptions("## Usage"), table) << "README.md, section Usage";
  EXPECT_EQ(manOptions("man/taplan.1"), table) << "man/taplan.1, section OPTIONS";
}

#ifdef TAPLAN_HAS_IMPORT
Names importOptions() {
  Names names;
  for (const ImportOption& option : importOptionTable()) {
    names.insert(std::string("--") + option.name);
    if (option.letter != 0) names.insert(std::string("-") + option.letter);
  }
  return names;
}

TEST(OptionDocs, ImportOptionsAreDocumentedAsTheTableHasThem) {
  const Names table = importOptions();
  EXPECT_EQ(readmeOptions("## Importing track lists"), table) << "README.md, section Importing track lists";
  EXPECT_EQ(manOptions("man/taplan-import.1"), table) << "man/taplan-import.1, section OPTIONS";

  std::ostringstream errors;
  const std::string help = runImport({"--help"}, errors).standardOutput;
  Names listed;
  for (const std::string& line : linesOf(help)) {
    if (line.size() < 3 || line[0] != ' ' || line.find_first_not_of(' ') == std::string::npos) continue;
    std::istringstream words(line);
    for (std::string word; words >> word && word[0] == '-';) listed.insert(optionIn(word));
  }
  EXPECT_EQ(listed, table) << "taplan-import --help";
  for (const ImportOption& option : importOptionTable()) {
    const std::string form = option.letter != 0 ? std::string("-") + option.letter + ", " + option.form : option.form;
    EXPECT_NE(help.find("  " + form + " "), std::string::npos) << "taplan-import --help shows " << form;
  }
}
#endif

}  // namespace
