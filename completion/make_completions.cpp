// make_completions.cpp - writes the bash and zsh completion of taplan (and of
// taplan-import, when it is built) from the programs' own option tables, so
// that an option added to a table is completed without another edit.
// Usage: make_completions FOLDER; writes FOLDER/bash/NAME and FOLDER/zsh/_NAME.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/long_options.h"
#ifdef TAPLAN_HAS_IMPORT
#include "import/import_options.h"
#include "import/import_run.h"
#endif

namespace {

// One option as the shells see it.
struct Completed {
  // How a value may be written: not at all, as the next argument or after '=' ("--tape C-60",
  // "--tape=C-60"), only after '=' because it may be left out ("--best", "--best=5"), or as a
  // number straight after a letter.
  enum class Value { None, NextOrEquals, EqualsOnly, Glued } value = Value::None;
  std::string name;         // "--tape", "-R"
  std::string placeholder;  // "C-60", "auto|utf-8", "FILE", "DIR"; empty: none
  std::string help;
  bool equalsShown = false;  // offered as "--tape=": its value is written after '='
};

// What a value is completed with: a list of words, files, folders, or nothing.
enum class Action { Nothing, Words, Files, Folders };

Action actionOf(const std::string& placeholder) {
  // The '|' test stands first, so a placeholder with alternatives is a word list even if one of
  // them is FILE or DIR. A sample value such as "C-60" matches no test and gets no completion.
  if (placeholder.find('|') != std::string::npos) return Action::Words;
  if (placeholder == "FILE" || placeholder == "SOURCE") return Action::Files;
  if (placeholder == "DIR") return Action::Folders;
  return Action::Nothing;
}

// "auto|utf-8" gives "auto" and "utf-8"; an empty placeholder gives no words at all.
std::vector<std::string> wordsOf(const std::string& placeholder) {
  std::vector<std::string> words;
  std::istringstream in(placeholder);
  for (std::string word; std::getline(in, word, '|');) words.push_back(word);
  return words;
}

// The placeholder of a form such as "--tape=C-60", "--best[=N]", "--card FILE".
std::string placeholderOf(const std::string& form, const std::string& name) {
  // The form must begin with the name: substr throws when it is shorter. For "--best[=N]" the rest
  // is "[=N]", then "=N" without the brackets, then "N". A form equal to the name leaves an empty
  // placeholder.
  std::string rest = form.substr(name.size());
  if (!rest.empty() && rest.front() == '[') rest = rest.substr(1, rest.size() - 2);
  if (!rest.empty() && (rest.front() == '=' || rest.front() == ' ')) rest.erase(0, 1);
  return rest;
}

// Keeps the order of the tables: long options, then "--", then the one-letter switches. Both
// script writers work from this one list.
std::vector<Completed> taplanOptions() {
  std::vector<Completed> options;
  for (const LongOption& row : longOptionTable()) {
    Completed option;
    option.name = std::string("--") + row.name;
    // Neither None nor Required means an optional value, which has to follow '=': a separate next
    // word would be an argument of its own.
    option.value = row.value == OptionValue::None       ? Completed::Value::None
                   : row.value == OptionValue::Required ? Completed::Value::NextOrEquals
                                                        : Completed::Value::EqualsOnly;
    option.placeholder = placeholderOf(row.form, option.name);
    option.help = row.help;
    // A form such as "--card FILE" is offered without '=', as its help shows it, though its value
    // is still completed in both spellings.
    option.equalsShown = row.value == OptionValue::Required && std::string(row.form).find('=') != std::string::npos;
    options.push_back(option);
  }
  options.push_back({Completed::Value::None, "--", "", "every later argument is tolerance, target or file", false});
  for (const DosSwitch& row : dosSwitchTable()) {
    Completed option;
    option.name = std::string("-") + row.letter;
    // The number has no placeholder. In bash only the bare switch is offered, while zshScript
    // writes a number message of its own for Glued.
    option.value = row.numbered ? Completed::Value::Glued : Completed::Value::None;
    option.help = row.help;
    options.push_back(option);
  }
  return options;
}

#ifdef TAPLAN_HAS_IMPORT
// The help line of `form` in taplan-import --help: the words after it.
std::string importHelpOf(const std::string& help, const std::string& form) {
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    // The space after the form keeps a shorter form from matching the start of a longer one:
    // "--card " is not found in "--cards FILE".
    const size_t at = line.find(form + " ");
    // Option rows are indented by at least two spaces; a line that starts further left, such as
    // running text that mentions the option, is passed over.
    if (at == std::string::npos || line.find_first_not_of(' ') < 2) continue;
    const size_t text = line.find_first_not_of(' ', at + form.size());
    return text == std::string::npos ? "" : line.substr(text);
  }
  return "";
}

// Unlike taplan's table, this one is used without a help text, so the descriptions are cut out of
// what --help prints. A form not found there gets an empty description and is still completed.
std::vector<Completed> importOptions() {
  std::ostringstream errors;
  const std::string help = runImport({"--help"}, errors).standardOutput;
  std::vector<Completed> options;
  for (const ImportOption& row : importOptionTable()) {
    Completed option;
    option.name = std::string("--") + row.name;
    option.value = row.value == ImportValue::None       ? Completed::Value::None
                   : row.value == ImportValue::Required ? Completed::Value::NextOrEquals
                                                        : Completed::Value::EqualsOnly;
    option.placeholder = placeholderOf(row.form, option.name);
    option.help = importHelpOf(help, row.form);
    option.equalsShown = row.value == ImportValue::Required;
    options.push_back(option);
    if (row.letter != 0) {
      // The short letter shares value, placeholder and help with its long name, but is offered
      // without '=': its value is the next argument.
      Completed letter = option;
      letter.name = std::string("-") + row.letter;
      letter.equalsShown = false;
      options.push_back(letter);
    }
  }
  options.push_back({Completed::Value::None, "--", "", "end of the options: every later argument is an input", false});
  return options;
}
#endif

// --- bash ---

std::string bashWord(const std::string& word) {
  std::string quoted;
  for (const char c : word) {
    // These characters begin a file name pattern in the shell, so "-?" is written "-\?". The
    // result goes inside single quotes, so a name must not hold one.
    if (c == '?' || c == '*' || c == '[') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

// The compgen call that completes a value, or empty when nothing does.
std::string bashValue(const Completed& option, const char* current) {
  // `current` is the text of a shell variable, "$value" or "$cur", which is expanded when the
  // completion runs and not here.
  switch (actionOf(option.placeholder)) {
    case Action::Words: {
      std::string words;
      for (const std::string& word : wordsOf(option.placeholder)) words += (words.empty() ? "" : " ") + word;
      return "COMPREPLY=($(compgen -W '" + words + "' -- \"" + current + "\"))";
    }
    case Action::Files:
      // With "filenames" readline quotes special characters and adds a slash to folders. The
      // redirection keeps an error of compopt off the user's prompt.
      return "COMPREPLY=($(compgen -f -- \"" + std::string(current) + "\")); compopt -o filenames 2>/dev/null";
    case Action::Folders:
      return "COMPREPLY=($(compgen -d -- \"" + std::string(current) + "\")); compopt -o filenames 2>/dev/null";
    case Action::Nothing: return "";
  }
  return "";
}

std::string bashScript(const std::string& program, const std::vector<Completed>& options) {
  std::string function = "_" + program;
  for (char& c : function) c = c == '-' ? '_' : c;
  std::ostringstream out;
  // The words are cut from COMP_LINE at blanks, not taken from COMP_WORDS, which bash may split at
  // '='. For "taplan --tape=C-6" cur is "--tape=C-6" and prev is "taplan"; for "taplan --card fi"
  // cur is "fi" and prev is "--card". The trailing blanks of `before` must go first, or prev would
  // be empty.
  out << "# bash completion for " << program << ", made from its option tables when it is built.\n"
      << function << "() {\n"
      << "  local line=${COMP_LINE:0:COMP_POINT}\n"
      << "  local cur=${line##*[[:space:]]}\n"
      << "  local before=${line%\"$cur\"}\n"
      << "  before=${before%\"${before##*[![:space:]]}\"}\n"
      << "  local prev=${before##*[[:space:]]}\n"
      << "  COMPREPLY=()\n"
      << "  case $cur in\n"
      << "    --*=*)\n"
      << "      local option=${cur%%=*} value=${cur#*=}\n"
      << "      case $option in\n";
  for (const Completed& option : options) {
    if (option.value != Completed::Value::NextOrEquals && option.value != Completed::Value::EqualsOnly) continue;
    // The enclosing shell case matches only words like "--*=*", so a one-letter name could never
    // be reached here.
    if (option.name.rfind("--", 0) != 0) continue;
    // An option without a completion needs no branch: COMPREPLY stays empty.
    if (const std::string call = bashValue(option, "$value"); !call.empty()) {
      out << "        " << option.name << ") " << call << " ;;\n";
    }
  }
  out << "      esac\n"
      << "      # Where '=' breaks words, bash replaces only what follows it.\n"
      << "      [[ $COMP_WORDBREAKS == *=* ]] || COMPREPLY=(\"${COMPREPLY[@]/#/$option=}\")\n"
      << "      return 0 ;;\n"
      << "  esac\n"
      << "  # An option whose value is the next argument.\n"
      << "  case $prev in\n";
  for (const Completed& option : options) {
    // An optional value is never the next argument, so after "--best" the word is completed as if
    // the option were not there.
    if (option.value != Completed::Value::NextOrEquals) continue;
    const std::string call = bashValue(option, "$cur");
    // The branch is written even when nothing completes the value: its return keeps the option
    // list from being offered where a value is due.
    out << "    " << option.name << ") " << (call.empty() ? "" : call + "; ") << "return 0 ;;\n";
  }
  // Only a word that begins with '-' gets the option list. For another word COMPREPLY stays empty,
  // and "-o default" in the complete line lets readline offer file names, which serves the data
  // file.
  out << "  esac\n"
      << "  if [[ $cur == -* ]]; then\n"
      << "    COMPREPLY=($(compgen -W '";
  bool first = true;
  for (const Completed& option : options) {
    out << (first ? "" : " ") << bashWord(option.name + (option.equalsShown ? "=" : ""));
    first = false;
  }
  out << "' -- \"$cur\"))\n"
      << "    # An option offered with its '=' keeps the cursor there for the value.\n"
      << "    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null\n"
      << "  fi\n"
      << "  return 0\n"
      << "}\n"
      << "complete -o default -F " << function << " " << program << "\n";
  return out.str();
}

// --- zsh ---

// A text inside a single-quoted _arguments entry: `special` and backslashes
// escaped (brackets in a description, colons in a message).
std::string zshText(const std::string& text, const char* special) {
  std::string escaped;
  for (const char c : text) {
    // A single quote cannot be escaped inside single quotes: the text is closed, a quoted quote
    // added, and the text opened again, so "it's" becomes "it'\''s".
    if (c == '\'') escaped += "'\\''";
    else if (c == '\\' || std::string_view(special).find(c) != std::string_view::npos) escaped += std::string("\\") + c;
    else escaped += c;
  }
  return escaped;
}

std::string zshAction(const Completed& option) {
  switch (actionOf(option.placeholder)) {
    case Action::Words: {
      std::string words;
      for (const std::string& word : wordsOf(option.placeholder)) words += (words.empty() ? "" : " ") + word;
      return "(" + words + ")";
    }
    case Action::Files: return "_files";
    case Action::Folders: return "_files -/";
    // For _arguments an action of one space shows the message and offers no matches.
    case Action::Nothing: return " ";
  }
  return " ";
}

// The positionals are written as they are, so each must be a finished _arguments entry without a
// single quote.
std::string zshScript(const std::string& program, const std::vector<Completed>& options,
                      const std::vector<std::string>& positionals) {
  std::ostringstream out;
  out << "#compdef " << program << "\n"
      << "# zsh completion for " << program << ", made from its option tables when it is built.\n"
      << "_arguments -S \\\n";
  for (const Completed& option : options) {
    // The -S given to _arguments already deals with "--" and completes no options after it.
    if (option.name == "--") continue;
    // A '+' after the name would ask for a value: -+ is escaped.
    std::string name;
    for (const char c : option.name) name += c == '+' ? std::string("\\+") : std::string(1, c);
    const std::string help = "[" + zshText(option.help, "[]") + "]";
    // Colons separate the fields of an entry, so one inside the message has to be escaped. The
    // message must not be empty, hence "value".
    const std::string what = zshText(option.placeholder.empty() ? "value" : option.placeholder, ":");
    // The mark after the name says where the value stands: "=" after '=' or in the next argument,
    // "+" in the same or the next argument, "=-" only after '=', "-" only straight after the name.
    // The double colon makes the value optional, so "--best[=N]" becomes '--best=-[help]::N: '.
    switch (option.value) {
      case Completed::Value::None: out << "  '" << name << help << "' \\\n"; break;
      case Completed::Value::NextOrEquals:
        out << "  '" << name << (name.rfind("--", 0) == 0 ? "=" : "+") << help << ":" << what << ":"
            << zshAction(option) << "' \\\n";
        break;
      case Completed::Value::EqualsOnly:
        out << "  '" << name << "=-" << help << "::" << what << ":" << zshAction(option) << "' \\\n";
        break;
      case Completed::Value::Glued: out << "  '" << name << "-" << help << ":number: ' \\\n"; break;
    }
  }
  for (const std::string& positional : positionals) out << "  '" << positional << "' \\\n";
  // Each entry ends in a backslash that joins the next line; this empty line ends the _arguments
  // command after the last one.
  out << "\n";
  return out.str();
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
  // A folder that cannot be made throws here, while a file that cannot be opened or written makes
  // the function return false.
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps the line ends as "\n" on every platform; a carriage return would become part
  // of the shell commands. An existing file is replaced.
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Flushing before the test brings out an error that would otherwise wait in the buffer until the
  // file is closed.
  return static_cast<bool>(out.flush());
}

}  // namespace

// Returns 0 when every script was written, 1 when one could not be, and 2 for a wrong number of
// arguments.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_completions FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::vector<Completed> taplan = taplanOptions();
  // The && stops at the first file that fails, so later ones are not attempted and those already
  // written stay.
  bool written = writeText(folder / "bash" / "taplan", bashScript("taplan", taplan)) &&
                 writeText(folder / "zsh" / "_taplan",
                           zshScript("taplan", taplan, {"1:tolerance: ", "2:target: ", "3:data file:_files"}));
#ifdef TAPLAN_HAS_IMPORT
  const std::vector<Completed> import = importOptions();
  written = written && writeText(folder / "bash" / "taplan-import", bashScript("taplan-import", import)) &&
            writeText(folder / "zsh" / "_taplan-import", zshScript("taplan-import", import, {"*:input:_files"}));
#endif
  if (!written) {
    std::cerr << "make_completions: cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
