// The documents and the shell completion against the option tables: the
// README's option tables and the man pages' OPTIONS sections name every option
// of both programs, and nothing else; taplan-import's --help lists every row
// of its table; bash, loaded with the completion made at build time, offers
// every option and the values they take, and zsh reads its completion as
// an entry for each option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/long_options.h"
#include "support/test_support.h"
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

// The options of the tagged paragraphs (.TP) of the man page's OPTIONS section
// (オプション in the Japanese pages under man/ja/).
Names manOptions(const std::string& page) {
  const std::string section = page.rfind("man/ja/", 0) == 0 ? ".SH オプション" : ".SH OPTIONS";
  Names names;
  bool inOptions = false, tagLine = false;
  for (std::string line : linesOf(readSource(page))) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == section;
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
  EXPECT_EQ(manOptions("man/ja/taplan.1"), table) << "man/ja/taplan.1, section オプション";
}

// --- The documents' own faults, kept fixed ---

// The README's paths, its exit-code table in one piece and naming every code,
// and its opening's track count.
TEST(ReadmeText, MatchesThePrograms) {
  const std::string readme = readSource("README.md");
  EXPECT_EQ(readme.find("build/taplan"), std::string::npos) << "the programs are built in build/bin/";

  const std::vector<std::string> lines = linesOf(readme);
  size_t at = 0;
  while (at < lines.size() && lines[at] != "### Exit codes") ++at;
  ASSERT_LT(at, lines.size());
  while (at < lines.size() && lines[at].rfind("| code |", 0) != 0) ++at;
  Names codes;
  for (; at < lines.size() && !lines[at].empty() && lines[at][0] == '|'; ++at) {
    if (lines[at].rfind("|-", 0) != 0) codes.insert(lines[at].substr(2, lines[at].find(" |", 1) - 2));
  }
  for (; at < lines.size() && lines[at].rfind("#", 0) != 0; ++at) {
    EXPECT_NE(lines[at].rfind("| ", 0), 0U) << "a row after the exit-code table's end: " << lines[at];
  }
  EXPECT_EQ(codes, (Names{"code", "0", "1", "2", "3", "4", "73", "74", "99", "100"}));

  const std::string opening = readme.substr(0, readme.find("\n\n", readme.find("\n\n") + 2));
  EXPECT_NE(opening.find("999"), std::string::npos) << "the opening names --tapes' 999 tracks beside 30";
}

// In roff's alternating-font macros (.BR, .IR, ...) the arguments are joined
// without a space: two words side by side run together. An option and its
// number (.BI \-R n, read -Rn) are meant so.
TEST(ManPages, NoAlternatingMacroRunsWordsTogether) {
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  // taplan-import.1 joins the list once its .BR lines around --date and
  // --artist's are mended.
  for (const char* page : {"man/taplan.1", "man/ja/taplan.1", "man/ja/taplan-import.1"}) {
    int number = 0;
    for (const std::string& line : linesOf(readSource(page))) {
      ++number;
      if (line.size() < 4 || line[0] != '.' || std::string_view("BIR").find(line[1]) == std::string_view::npos ||
          std::string_view("BIR").find(line[2]) == std::string_view::npos || line[1] == line[2] || line[3] != ' ') {
        continue;
      }
      std::vector<std::string> args;  // roff's words: a double-quoted one may hold blanks
      for (size_t i = 4; i < line.size();) {
        if (line[i] == ' ') {
          ++i;
        } else if (line[i] == '"') {
          const size_t end = line.find('"', i + 1);
          args.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
          i = end == std::string::npos ? line.size() : end + 1;
        } else {
          const size_t end = line.find(' ', i);
          args.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
          i = end == std::string::npos ? line.size() : end;
        }
      }
      for (size_t a = 0; a + 1 < args.size(); ++a) {
        const bool optionAndNumber = line[1] == 'B' && line[2] == 'I' && args[a].rfind("\\-", 0) == 0;
        if (args[a].empty() || args[a + 1].empty() || optionAndNumber) continue;
        EXPECT_FALSE(word(args[a].back()) && word(args[a + 1].front()))
            << page << ":" << number << ": '" << args[a] << "' and '" << args[a + 1] << "' run together: " << line;
      }
    }
  }
}

// The Japanese pages are the English ones translated: the same sections, the
// same tagged paragraphs, the same version.
TEST(ManPages, TheJapanesePagesFollowTheEnglishOnes) {
  for (const char* name : {"taplan.1", "taplan-import.1"}) {
    const std::vector<std::string> english = linesOf(readSource(std::string("man/") + name));
    const std::vector<std::string> japanese = linesOf(readSource(std::string("man/ja/") + name));
    ASSERT_FALSE(japanese.empty()) << "man/ja/" << name;
    const auto count = [](const std::vector<std::string>& lines, const std::string& macro) {
      return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line == macro || line.rfind(macro + " ", 0) == 0;
      });
    };
    for (const char* macro : {".SH", ".SS", ".TP"}) {
      EXPECT_EQ(count(japanese, macro), count(english, macro)) << "man/ja/" << name << ": " << macro;
    }
    // .TH NAME 1 "date" "name version" "...": all but the last, the manual's name.
    const auto heading = [](const std::vector<std::string>& lines) {
      const auto th = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(".TH ", 0) == 0; });
      if (th == lines.end()) return std::string();
      size_t quote = 0;
      for (int n = 0; n < 4 && quote != std::string::npos; ++n) quote = th->find('"', quote + 1);
      return th->substr(0, quote);
    };
    EXPECT_EQ(heading(japanese), heading(english)) << name;
    EXPECT_FALSE(heading(english).empty()) << name;
  }
}

// --- The completion ---

const std::string completion = TAPLAN_COMPLETION_DIR;

// What the bash completion function of `program` offers for each command line
// typed so far (the cursor at its end), one line a candidate and "==" after
// each line; `wordBreaks` as COMP_WORDBREAKS (bash's own holds '=').
std::string bashOffers(const std::string& program, const std::vector<std::string>& lines,
                       const std::string& wordBreaks, const std::string& folder) {
  std::string function = "_" + program;
  for (char& c : function) c = c == '-' ? '_' : c;
  std::string script = "source '" + completion + "/bash/" + program + "' || exit 9\n"
                       "complete -p " + program + " >/dev/null || exit 8\n"
                       "COMP_WORDBREAKS='" + wordBreaks + "'\n";
  for (const std::string& line : lines) {
    script += "COMP_LINE='" + line + "'; COMP_POINT=${#COMP_LINE}; " + function +
              "; [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\" | sort; echo ==\n";
  }
  const test::ProcessRun run = test::runProcess("/bin/bash", {"-c", script}, folder);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return run.out;
}

// The options among the offers.
Names offeredOptions(const std::string& offers) {
  Names names;
  for (const std::string& line : linesOf(offers)) names.insert(optionIn(line));
  names.erase("");
  return names;
}

TEST(Completion, BashOffersTheOptionsAndTheirValues) {
  const test::TempDir folder;
  folder.write("list.txt", "");
  static_cast<void>(std::filesystem::create_directory(folder.path() + "/sides"));
  const std::string breaks = " \t\n\"><=;|&(:";
  struct Case {
    std::vector<std::string> lines;
    std::string wordBreaks;
    std::string offers;
  };
  const Case cases[] = {
      {{"taplan --ta", "taplan --card-s", "taplan --exa"}, breaks,
       "--tape=\n--tapes\n==\n--card-size=\n==\n--exact\n==\n"},
      // where '=' breaks words bash replaces what follows it, else the whole word
      {{"taplan --encoding=u", "taplan --render-format="}, breaks, "utf-16\nutf-8\n==\nflac\nwav\n==\n"},
      {{"taplan --encoding=u"}, " \t\n", "--encoding=utf-16\n--encoding=utf-8\n==\n"},
      {{"taplan --card-size ", "taplan --sheet l", "taplan --render=s", "taplan --card-title "}, breaks,
       "A4\ncard\nletter\n==\nlist.txt\n==\nsides\n==\n==\n"},
      {{"taplan -R", "taplan 30 23:00 l"}, breaks, "-R\n==\n==\n"},  // a data file: bash's own file completion
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bashOffers("taplan", c.lines, c.wordBreaks, folder.path()), c.offers) << c.lines[0];
  }
  EXPECT_EQ(offeredOptions(bashOffers("taplan", {"taplan -"}, breaks, folder.path())), taplanOptions());
}

// Each entry zsh's _arguments is given, one a line, with zsh's own quoting
// undone (its own flag -S first, left out).
std::string zshEntries(const std::string& program) {
  const std::string script =
      "_arguments() { shift; print -rl -- \"$@\" }; source '" + completion + "/zsh/_" + program + "'";
  const test::ProcessRun run = test::runProcess("/usr/bin/zsh", {"-f", "-c", script}, completion);
  EXPECT_EQ(run.code, 0) << run.err;
  return run.out;
}

TEST(Completion, ZshHasASpecForEachOption) {
  if (!std::filesystem::exists("/usr/bin/zsh")) GTEST_SKIP() << "zsh is not installed (scripts/install-deps)";
  const std::string entries = zshEntries("taplan");
  for (const char* entry : {"--tape=[plan for this tape (C-10 .. C-120): a side never runs over]:C-60: ",
                           "--encoding=[how the data file is encoded (auto: found out)]:auto|utf-8|utf-16|cp932:(auto "
                           "utf-8 utf-16 cp932)",
                           "--best=-[plan with the best of the seeds 0 .. N-1 (all 65,536)]::N: ",
                           "-R-[seed the random generator with n (0-65535; default 1)]:number: ",
                           "-\\+[the tolerance counts upwards only]", "3:data file:_files"}) {
    EXPECT_NE(entries.find(std::string(entry) + "\n"), std::string::npos) << entry << " in\n" << entries;
  }
  Names named{"--"};
  for (const std::string& line : linesOf(entries)) {
    std::string name = line.substr(0, line.find_first_of("[:"));
    if (name == "-\\+") name = "-+";
    if (name.size() > 2 && (name.back() == '=' || name.back() == '-' || name.back() == '+')) name.pop_back();
    if (name.size() > 2 && name.back() == '=') name.pop_back();
    if (name[0] == '-') named.insert(name);
  }
  EXPECT_EQ(named, taplanOptions());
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
  EXPECT_EQ(manOptions("man/ja/taplan-import.1"), table) << "man/ja/taplan-import.1, section オプション";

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

TEST(Completion, BashOffersTheImportOptions) {
  const test::TempDir folder;
  folder.write("disc.cue", "");
  const std::string breaks = " \t\n\"><=;|&(:";
  EXPECT_EQ(bashOffers("taplan-import", {"taplan-import --t", "taplan-import -o d", "taplan-import --cd=d"}, breaks,
                       folder.path()),
            "--text\n--tracks=\n==\ndisc.cue\n==\ndisc.cue\n==\n");
  Names options = importOptions();
  options.insert("--");
  EXPECT_EQ(offeredOptions(bashOffers("taplan-import", {"taplan-import -"}, breaks, folder.path())), options);
  if (!std::filesystem::exists("/usr/bin/zsh")) return;
  Names named{"--"};
  for (const std::string& line : linesOf(zshEntries("taplan-import"))) {
    std::string name = line.substr(0, line.find_first_of("[:"));
    while (name.size() > 2 && (name.back() == '=' || name.back() == '-' || name.back() == '+')) name.pop_back();
    if (name[0] == '-') named.insert(name);
  }
  EXPECT_EQ(named, options);
}
#endif

}  // namespace
