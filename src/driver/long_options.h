// long_options.h - the GNU-style options: an argument that begins with "--".
// They are read in one pass before the DOS-style arguments, so that a run
// knows all of them before it prints anything; "--" alone ends the options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/invocation.h"

class Console;

enum class LongParse { Run, Help, Version, Failed };

// How an option takes its value: none, always (after '=' or as the next
// argument), or only after '='.
enum class OptionValue { None, Required, Optional };

// One long option: everything the program, --help, the documents' tests and
// the shell completion know of it.
struct LongOption {
  const char* name;
  OptionValue value;
  const char* form;  // how --help shows it: "--tape=C-60", "--card FILE"
  const char* help;
  // Takes the value into the settings; false when the value is not one the
  // option knows.
  bool (*apply)(std::string_view value, Invocation& options);
};

// Every long option, in the order --help lists them.
std::span<const LongOption> longOptionTable();

struct LongOptionScan {
  // Arguments the long options took (the options, their values and "--"):
  // the DOS-style reading skips them.
  std::vector<bool> taken;
  // Index of the first argument after "--"; argc when there is none.
  int positionalFrom = 0;
  // Why the scan failed, for standard error, and what was likely meant.
  std::string error;
  std::string hint;
  // The same as a note prints them: an English format (for the catalogue)
  // and the values in its %s places; no format: the text as it stands.
  struct Words {
    const char* format = nullptr;
    std::string first, second;
  };
  Words errorWords, hintWords;
  // Per argument: the option ("--best") whose number it looks like, when it
  // is a bare number right after an option that takes one only after '='.
  std::vector<std::string> numberAfter;
};

// True when `name` (without "--" and any "=value") is a long option.
bool isLongOptionName(std::string_view name);

// Digits only, at least one: an argument that looks like an option's number.
bool isBareNumber(std::string_view text);

// Reads every long option among argv[1 ..] into `options`. An option that must
// have a value takes it after '=' or from the next argument; an optional value
// only follows '='.
LongParse scanLongOptions(int argc, const char* const* argv, Invocation& options, LongOptionScan& scan);

// The failed scan on standard error: why, what was likely meant, and where
// to look.
void noteLongOptionFailure(const LongOptionScan& scan, Console& console);

// One line for each long option, after the usage screen of --help.
void showLongOptions(Console& console);
