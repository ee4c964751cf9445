#include "driver/command_line.h"

#include "optimiser/random_generator.h"
#include "platform/console.h"
#include "platform/shift_jis.h"
#include "platform/text_encoding.h"
#include "platform/utf8_output.h"
#include "tape/tape_window.h"
#include "texts.h"
#include "tracklist/data_format.h"
#include "tracklist/time_value.h"
#include "tracklist/wrapping.h"

namespace {

// The number behind -A, -B or -R: the rest of the argument from its third byte.
// An argument of just the two option bytes has no number at all.
bool optionNumber(const std::string& work, int32_t& number) {
  if (work.size() <= 2) return false;
  number = readDecimal(work.c_str() + 2);
  return true;
}

void handleOption(const std::string& work, Invocation& run, RandomGenerator& random) {
  RunOptions& options = run.plan;
  int32_t number = 0;
  switch (work.size() > 1 ? work[1] : '\0') {
    case '+': options.plusOnly = true; break;
    case 'A':
      if (optionNumber(work, number)) options.sideAStart = low16(number);
      break;
    case 'B':
      if (optionNumber(work, number)) options.sideBStart = low16(number);
      break;
    case 'D': run.csvOutput = true; break;
    case 'N': options.noOptimize = true; break;
    case 'P': options.noSideASearch = true; break;
    case 'R':
      if (optionNumber(work, number)) {
        random.seed(static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xFFFFu));
        run.seedGiven = true;
      }
      break;
    case 'S': options.forceStart = true; break;
    case 'T': options.entryOrderFirst = true; break;
    default: break;  // unknown letters and a lone '-' or '/' are ignored
  }
}

// How an argument reads on screen: as typed, or, when the system's arguments
// are UTF-8 and this one is UTF-8 text, that text in code page 932.
struct ArgumentText {
  bool isUnicode(std::string_view argument) {
    bool ascii = true;
    for (const char c : argument) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return false;
    if (utf8Arguments < 0) utf8Arguments = userLocaleIsUtf8() ? 1 : 0;  // asked once, and only when it matters
    return utf8Arguments == 1 && detectEncoding(argument).encoding == TextEncoding::Utf8;
  }
  std::string shown(std::string_view argument) {
    return isUnicode(argument) ? utf8ToCp932(argument) : std::string(argument);
  }
  int utf8Arguments = -1;  // not asked yet
};

// An absolute Linux path: a DOS switch never holds a second '/'.
bool isAbsolutePath(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '/' && argument.find('/', 1) != std::string::npos;
}

void readTimeArgument(Console& console, const char* what, const std::string& typed, const std::string& work,
                      int32_t& seconds) {
  // A faulty time has printed why and reads as 0; the run goes on with it.
  if (!parseTimeValue(console, work.c_str(), seconds)) return;
  if (!readsWhole(work.c_str())) {
    console.note("%s '%s' has bytes the time rules do not read; read as %s", what, typed.c_str(),
                 TimeString(seconds).trimmed());
  }
}

}  // namespace

void upcaseAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
}

void upcaseText(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (isLeadByte(c)) {
      ++i;  // the trail byte is never changed, even when it looks like a letter
    } else if (c >= 'a' && c <= 'z') {
      text[i] = static_cast<char>(c - 0x20);
    }
  }
}

void showUsage(Console& console) {
  static constexpr const char* lines[] = {
      "\n",
      texts::usageBanner,
      texts::usageTitle,
      "\n",
      texts::usageCommand,
      texts::usageSeed,
      texts::usageSideA,
      texts::usageSideB,
      texts::usageNoOptimize,
      texts::usageEntryOrder,
      texts::usageForceStart,
      texts::usageDataForm,
      texts::usageNoSideASearch,
      texts::usagePlusOnly,
      "\n",
  };
  for (const char* line : lines) console.emitLine(Mark::Commentable, "%s", line);
}

ParseResult parseCommandLine(int argc, const char* const* argv, const LongOptionScan& longOptions,
                             Invocation& run, RandomGenerator& random, Console& console) {
  RunOptions& options = run.plan;
  const bool tape = options.tape.hasTape();
  options.toleranceSeconds = tape ? tapeToleranceSeconds : defaultToleranceSeconds;
  ArgumentText text;
  const auto taken = [&longOptions](int i) {
    return i < static_cast<int>(longOptions.taken.size()) && longOptions.taken[static_cast<size_t>(i)];
  };
  // Upper-casing never changes a leading '-' or '/', nor the second '/' of a path.
  const auto isOption = [&longOptions](int i, const std::string& work) {
    return i < longOptions.positionalFrom && !work.empty() && (work[0] == '-' || work[0] == '/') &&
           !isAbsolutePath(work);
  };
  // With a tape the target may be left out, and the data file alone given.
  int positionals = 0;
  for (int i = 1; tape && i < argc; ++i) {
    if (!taken(i) && !isOption(i, argv[i])) ++positionals;
  }
  std::string targetTyped;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (taken(i)) continue;
    const std::string typed = argv[i];
    const bool unicode = text.isUnicode(typed);
    // UTF-8 is upper-cased before it becomes code page 932, whose trail bytes may look like letters.
    std::string upcased = typed;
    if (unicode) upcaseAscii(upcased); else upcaseText(upcased);
    const std::string work = unicode ? utf8ToCp932(upcased) : upcased;
    const bool option = isOption(i, work);
    if (option) {
      if (work.size() > 1 && work[1] == '?') {
        showUsage(console);
        return ParseResult::UsageShown;
      }
      handleOption(work, run, random);
      if (run.csvOutput) console.useDataForm(data_format::commentForm);
      continue;
    }
    const bool fileNow = tape && ((positionals == 1 && positional == 0) || (positionals == 2 && positional == 1));
    switch (fileNow ? 2 : positional) {
      case 0: readTimeArgument(console, "tolerance", typed, work, options.toleranceSeconds); break;
      case 1:
        readTimeArgument(console, "target", typed, work, options.targetSeconds);
        targetTyped = typed;
        break;
      case 2:
        run.dataFile = {typed, upcased, work};
        break;
      default: break;  // a fourth positional argument and later are ignored
    }
    if (positional < 3) ++positional;
  }

  if (tape && options.targetSeconds != 0) {
    console.note("the target '%s' and the tape (%s) cannot both be given: with a tape each side is planned to "
                 "its end; give 0 as the target, or leave it out",
                 targetTyped.c_str(), tapeName(options.tape).c_str());
    return ParseResult::UsageShown;
  }

  std::string echo = argc > 0 && argv[0] != nullptr ? text.shown(argv[0]) : "";
  for (int i = 1; i < argc; ++i) {
    echo += ' ';
    echo += text.shown(argv[i]);
  }
  echo += "\n\n";
  console.emitLine(Mark::Commentable, "%s", echo.c_str());
  return ParseResult::Run;
}
