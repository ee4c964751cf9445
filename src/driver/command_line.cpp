#include "driver/command_line.h"

#include "optimiser/random_generator.h"
#include "platform/environment.h"
#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "platform/file_names.h"
#include "platform/shift_jis.h"
#include "platform/text_encoding.h"
#include "report/recording_sheet.h"
#include "tape/tape_options.h"
#include "tape/tape_window.h"
#include "texts.h"
#include "tracklist/data_format.h"
#include "tracklist/time_text.h"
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

// --- The DOS switches ---
// In the order of the usage screen. -? has no effect of its own: it shows the
// screen and ends the reading.
constexpr DosSwitch dosSwitches[] = {
    {'R', true, &texts::usageSeed, "seed the random generator with n (0-65535; default 1)",
     [](bool given, int32_t n, Invocation& run, RandomGenerator& random) {
       if (!given) return;
       random.seed(static_cast<uint16_t>(static_cast<uint32_t>(n) & 0xFFFFu));
       run.seedGiven = true;
     }},
    {'A', true, &texts::usageSideA, "start side A's search with n tracks (with -N: side A's count)",
     [](bool given, int32_t n, Invocation& run, RandomGenerator&) {
       if (given) run.plan.sideAStart = low16(n);
     }},
    {'B', true, &texts::usageSideB, "start side B's search with n tracks",
     [](bool given, int32_t n, Invocation& run, RandomGenerator&) {
       if (given) run.plan.sideBStart = low16(n);
     }},
    {'N', false, &texts::usageNoOptimize, "no search: split the tracks by count",
     [](bool, int32_t, Invocation& run, RandomGenerator&) { run.plan.noOptimize = true; }},
    {'T', false, &texts::usageEntryOrder, "keep the data file's order as far as possible",
     [](bool, int32_t, Invocation& run, RandomGenerator&) { run.plan.entryOrderFirst = true; }},
    {'S', false, &texts::usageForceStart, "force the first tracks onto side A (and with -B onto side B)",
     [](bool, int32_t, Invocation& run, RandomGenerator&) { run.plan.forceStart = true; }},
    {'D', false, &texts::usageDataForm, "print in data form: the output reads back as a data file",
     [](bool, int32_t, Invocation& run, RandomGenerator&) { run.csvOutput = true; }},
    {'P', false, &texts::usageNoSideASearch, "take side A's first random draw without searching",
     [](bool, int32_t, Invocation& run, RandomGenerator&) { run.plan.noSideASearch = true; }},
    {'+', false, &texts::usagePlusOnly, "the tolerance counts upwards only",
     [](bool, int32_t, Invocation& run, RandomGenerator&) { run.plan.plusOnly = true; }},
    {'?', false, nullptr, "show the usage screen", nullptr},
};

const DosSwitch* findDosSwitch(char letter) {
  for (const DosSwitch& row : dosSwitches) {
    if (row.letter == letter) return &row;
  }
  return nullptr;
}

void handleOption(const std::string& work, Invocation& run, RandomGenerator& random) {
  // Unknown letters and a lone '-' or '/' are ignored.
  const DosSwitch* row = findDosSwitch(work.size() > 1 ? work[1] : '\0');
  if (row == nullptr || row->apply == nullptr) return;
  int32_t number = 0;
  const bool given = row->numbered && optionNumber(work, number);
  row->apply(given, number, run, random);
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

// What a positional argument is read as, by how many came before it.
const char* roleOf(int positional) {
  switch (positional) {
    case 0: return N_("the tolerance");
    case 1: return N_("the target");
    case 2: return N_("the data file");
    default: return N_("nothing (ignored)");
  }
}

void readTimeArgument(Console& console, const char* english, const std::string& typed, const std::string& upcased,
                      const std::string& work, int32_t& seconds) {
  // Looked up only for a note: a run that notes nothing reads no catalogue.
  const auto what = [english] { return noteInLocale(english); };
  // A faulty time has printed why and reads as 0; the run goes on with it.
  if (!parseTimeValue(console, work.c_str(), seconds)) {
    console.note("%s '%s' has three colons or more; a time is s, m:s or h:m:s: read as 0:00", what().c_str(),
                 typed.c_str());
    return;
  }
  if (exactTimeValue(work.c_str()) != seconds) {
    console.note("%s '%s' is past 32 bits: the value wraps and reads as %s", what().c_str(), typed.c_str(),
                 clockText(seconds).c_str());
    return;
  }
  if (!readsWhole(work.c_str())) {
    const PathKind kind = pathKind(resolveDataFileName(typed, upcased));
    const char* named = kind == PathKind::Folder ? N_("; it names a folder, and the data file comes third")
                        : kind == PathKind::File ? N_("; it names a file, and the data file comes third")
                                                 : "";
    console.note("%s '%s' has bytes the time rules do not read; read as %s%s", what().c_str(), typed.c_str(),
                 clockText(seconds).c_str(), noteInLocale(named).c_str());
  }
}

// Where an option is not read as its writer likely meant, a note says how it
// was read. `next` is the following argument when it will be read as a
// positional one (else null), `positional` how many came before it.
void noteOptionReading(Console& console, const std::string& typed, const std::string& work, const char* next,
                       int positional) {
  if (work.size() < 2) {
    console.note("'%s' alone is no option: ignored", typed.c_str());
    return;
  }
  const char letter = work[1];
  const DosSwitch* row = findDosSwitch(letter);
  const bool known = row != nullptr;
  const bool numbered = known && row->numbered;
  // The option as read: its first byte and letter (a letter only when ASCII).
  const std::string read = std::string(1, work[0]) + (static_cast<unsigned char>(letter) < 0x80 ? std::string(1, letter) : "");
  if (typed[0] == '/') {
    const PathKind kind = pathKind(typed);
    if (kind != PathKind::Missing) {
      if (kind == PathKind::Folder) {
        console.note("'%s' is read as the option '%s', as on DOS, not as the folder %s; write '/%s' to name it",
                     typed.c_str(), read.c_str(), typed.c_str(), typed.c_str());
      } else {
        console.note("'%s' is read as the option '%s', as on DOS, not as the file %s; write '/%s' to name it",
                     typed.c_str(), read.c_str(), typed.c_str(), typed.c_str());
      }
      return;
    }
  }
  // "-exact" for "--exact": one dash, and the rest a long option's name.
  const std::string rest = typed.substr(1, typed.find('=') == std::string::npos ? std::string::npos : typed.find('=') - 1);
  if (typed[0] == '-' && rest.size() > 1 && isLongOptionName(rest)) {
    if (numbered) {
      console.note("'%s' is read as '%s' with the number %d; did you mean '-%s'?", typed.c_str(), read.c_str(),
                   readDecimal(work.c_str() + 2), typed.c_str());
    } else if (known) {
      console.note("'%s' is read as '%s', an option of its own; did you mean '-%s'?", typed.c_str(), read.c_str(),
                   typed.c_str());
    } else {
      console.note("'%s' is read as '%s', which is no option; did you mean '-%s'?", typed.c_str(), read.c_str(),
                   typed.c_str());
    }
    return;
  }
  if (!known) {
    console.note("'%s' is no option: ignored ('taplan -?' lists the options)", typed.c_str());
    return;
  }
  if (!numbered) return;
  if (work.size() == 2) {
    if (next != nullptr && isBareNumber(next)) {
      console.note("'%s' takes its number in the same argument ('%s%s'): '%s' alone is ignored, and '%s' is read as %s",
                   read.c_str(), read.c_str(), next, read.c_str(), next, noteInLocale(roleOf(positional)).c_str());
    }
    return;
  }
  const int64_t exact = exactDecimal(work.c_str() + 2);
  const int32_t number = readDecimal(work.c_str() + 2);
  if (letter == 'R') {
    const auto seed = static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xFFFFu);
    if (exact != seed) {
      console.note("'%s' is outside the seeds 0 to 65535: read as %s%u", typed.c_str(), read.c_str(), unsigned{seed});
    }
  } else if (exact != low16(number)) {
    console.note("'%s' is past 16 bits: read as %s%d", typed.c_str(), read.c_str(), int{low16(number)});
  }
}

// The arguments as a command line for a note, with two of them swapped.
std::string swappedCommand(int argc, const char* const* argv, int first, int second) {
  std::string command = "taplan";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i == first ? second : i == second ? first : i];
    const bool quote = argument.empty() || argument.find_first_of(" \t'\"") != std::string::npos;
    command += quote ? " '" + argument + "'" : " " + argument;
  }
  return command;
}

// The DOS arguments hold -D (before any -?): the whole output is in data form,
// so a message printed while the arguments are read is a comment too.
bool dataFormAsked(int argc, const char* const* argv, const LongOptionScan& longOptions) {
  for (int i = 1; i < argc && i < longOptions.positionalFrom; ++i) {
    if (i < static_cast<int>(longOptions.taken.size()) && longOptions.taken[static_cast<size_t>(i)]) continue;
    const std::string_view argument = argv[i];
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) continue;
    if (argument[0] == '/' && argument.find('/', 1) != std::string_view::npos) continue;
    if (argument[1] == '?') return false;
    if (argument[1] == 'D' || argument[1] == 'd') return true;
  }
  return false;
}

// --- Rules between options ---
// Every rule that reads two options together, or an option with the
// positional arguments, runs here once, after every argument is read and
// before the echo line.

// Where the positional arguments were, for the rules that name them.
struct PositionalsRead {
  int count = 0;
  int toleranceAt = 0, targetAt = 0;  // argv indexes; 0: not given
  std::string targetTyped;
};

// The options that only steer the seeded search, for a planner that draws
// nothing. `forcedKept`: the planner keeps -S's forced tracks.
std::string optionsOnlyForTheSearch(const Invocation& run, bool forcedKept) {
  const RunOptions& options = run.plan;
  std::string ignored;
  const auto add = [&ignored](const char* option) {
    if (!ignored.empty()) ignored += ", ";
    ignored += option;
  };
  if (run.seedGiven) add("-R");
  if (options.noSideASearch) add("-P");
  if (options.noOptimize) add("-N");
  const bool forced = options.forceStart && forcedKept;
  if (options.forceStart && !forced) add("-S");
  if ((options.sideAStart != 0 || options.sideBStart != 0) && !forced) {
    add(options.forceStart ? noteInLocale(N_("-A and -B")).c_str() : noteInLocale(N_("-A and -B without -S")).c_str());
  }
  if (run.bestSeeds > 0) add("--best");
  return ignored;
}

// A name a spreadsheet program would give its own files.
bool spreadsheetName(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (const char* known : {"xlsx", "xlsm", "xls", "ods", "numbers", "tsv"}) {
    if (extension == known) return true;
  }
  return false;
}

// False when the options cannot stand together: the reason is noted and the
// run ends as after the usage screen.
bool checkOptionRules(int argc, const char* const* argv, const PositionalsRead& read, const Invocation& run,
                      Console& console) {
  const RunOptions& options = run.plan;
  const TapeModel& tape = options.tape;
  if (const std::string problem = tapeOptionsProblem(tape); !problem.empty()) {
    console.note("%s", problem.c_str());
    console.notes().write(noteInLocale(N_("Try 'taplan --help'.\n")));
    return false;
  }
  // Without a tape the window is the side: a window that ends past the
  // plant's longest side, or one not known before the data file is read, is refused.
  if (run.maxSideSeconds > 0 && !tape.hasTape() &&
      (options.targetSeconds <= 0 || options.targetSeconds + options.toleranceSeconds > run.maxSideSeconds)) {
    if (options.targetSeconds <= 0) {
      console.note("--max-side=%s needs a tape (--tape, --side) or a target to hold to it",
                   clockText(run.maxSideSeconds).c_str());
    } else {
      console.note("--max-side=%s: the window %s +-%s ends at %s, past the longest side",
                   clockText(run.maxSideSeconds).c_str(), clockText(options.targetSeconds).c_str(),
                   clockText(options.toleranceSeconds).c_str(),
                   clockText(int64_t{options.targetSeconds} + options.toleranceSeconds).c_str());
    }
    return false;
  }
  if (tape.hasTape() && options.targetSeconds != 0) {
    console.note("the target '%s' and the tape (%s) cannot both be given: with a tape each side is planned to "
                 "its end; give 0 as the target, or leave it out",
                 read.targetTyped.c_str(), tapeName(tape).c_str());
    return false;
  }
  if (!tape.hasTape() && read.count >= 2 && options.targetSeconds > 0 &&
      options.toleranceSeconds >= options.targetSeconds) {
    const std::string tolerance = clockText(options.toleranceSeconds), target = clockText(options.targetSeconds);
    if (options.toleranceSeconds > options.targetSeconds) {
      console.note("the tolerance %s is not smaller than the target %s; did you mean '%s'?", tolerance.c_str(),
                   target.c_str(), swappedCommand(argc, argv, read.toleranceAt, read.targetAt).c_str());
    } else {
      console.note("the tolerance %s is not smaller than the target %s: an empty side fits the window",
                   tolerance.c_str(), target.c_str());
    }
  }
  // Album order and several tapes always fill their sides; one tape's run
  // says so beside its window, where it knows whether its sides are full.
  if (tape.hasTape() && options.plusOnly && (run.keepOrder || run.tapes >= 0)) {
    console.note("%s", "-+ means nothing more with a tape: a side already never runs past its end");
  }
  if (!tape.hasTape() && tape.marginSeconds != 0) {
    console.note("%s", "--margin counts only with --tape or --side: without a side there is no end to keep free");
  }
  if (run.sideGiven && tape.tapeMinutes > 0 && tape.sideSeconds > tape.tapeMinutes * 30) {
    const std::string nominal = clockText(tape.tapeMinutes * 30);
    console.note("--side=%s is longer than a %s side (%s): each side is planned to %s, as measured",
                 clockText(tape.sideSeconds).c_str(), tapeName(tape).c_str(), nominal.c_str(),
                 clockText(tape.sideSeconds).c_str());
  }
  if (!run.sheetPath.empty() && sheetFormOf(run.sheetPath) == SheetForm::Text && spreadsheetName(run.sheetPath)) {
    console.note("--sheet %s is written as text, not as a spreadsheet: only a name ending in .csv is written as CSV",
                 run.sheetPath.c_str());
  }
  if (run.master.folder.empty()) {
    const MasterOptions asked = run.master, none;
    std::string unused;
    if (asked.format != none.format) unused += "--master-format";
    if (asked.tone.on) unused += std::string(unused.empty() ? "" : ", ") + "--master-tone";
    // --exact, --keep-order and --tapes keep side A the longer in their plans.
    const bool ruleKept = run.exact || run.keepOrder || run.tapes >= 0;
    if (asked.aLonger && !ruleKept) unused += std::string(unused.empty() ? "" : ", ") + "--a-longer";
    if (!unused.empty()) console.note("%s change nothing without --master", unused.c_str());
  }
  // --as-written searches nothing: the file's sides are the plan.
  if (run.asWritten && (run.keepOrder || run.tapes >= 0)) {
    console.note("--as-written plans the sides the data file has: %s cannot be given with it",
                 run.tapes >= 0 ? "--tapes" : "--keep-order");
    return false;
  }
  if (run.asWritten && !run.pins.empty()) {
    console.note("%s is not taken: --as-written plans the sides the data file has, whose pins came with it",
                 run.pins.front().typed.c_str());
  }
  // --keep-order and --tapes plan before --exact is asked.
  const char* planner = run.tapes >= 0 ? "--tapes" : run.keepOrder ? "--keep-order" : run.exact ? "--exact" : nullptr;
  if (planner != nullptr) {
    // --exact and one tape in album order keep -S's tracks where they are forced.
    const std::string ignored = optionsOnlyForTheSearch(run, run.tapes < 0);
    if (!ignored.empty()) console.note("%s ignores %s: they only steer the random search", planner, ignored.c_str());
  }
  // The seeded search places tracks, not albums (the editor re-plans with the exact search).
  if (run.albumsWhole && !run.keepOrder && run.tapes < 0 && !run.exact && !run.edit) {
    console.note("%s", "--albums-whole works with --tapes, --keep-order or --exact: the seeded search does not "
                       "keep albums whole");
    return false;
  }
  // The end of a side is its capacity: without a tape there is none to fill up to.
  for (const auto& [asked, name] : {std::pair{!run.fillerPath.empty(), "--filler"},
                                    std::pair{run.spreadGapsMax >= 0, "--spread-gaps"}}) {
    if (asked && !tape.hasTape()) {
      console.note("%s needs --tape or --side: without a side's end there is no spare tape to fill", name);
      return false;
    }
  }
  if (run.tapes >= 0 && options.targetSeconds <= 0 && !tape.hasTape()) {
    console.note("%s", "--tapes without a target: a side's target is half the total, so one tape holds it all");
  }
  return true;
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

std::span<const DosSwitch> dosSwitchTable() { return dosSwitches; }

void showUsage(Console& console) {
  for (const char* line : {"\n", texts::usageBanner, texts::usageTitle, "\n", texts::usageCommand}) {
    console.emitLine(Mark::Commentable, "%s", line);
  }
  for (const DosSwitch& row : dosSwitches) {
    if (row.usage != nullptr) console.emitLine(Mark::Commentable, "%s", *row.usage);
  }
  console.emitLine(Mark::Commentable, "%s", "\n");
}

void showHelp(Console& console, OutputEncoding encoding) {
  // Read on a terminal or through a pager, in the user's language; -? keeps
  // the DOS screen's bytes.
  console.useEncoding(encoding == OutputEncoding::Auto && userLanguageIsUtf8() ? OutputEncoding::Utf8 : encoding);
  showUsage(console);
  showLongOptions(console);
}

ParseResult parseCommandLine(int argc, const char* const* argv, const LongOptionScan& longOptions,
                             Invocation& run, RandomGenerator& random, Console& console) {
  RunOptions& options = run.plan;
  // --max-side: every planner plans within the plant's longest side.
  if (const TapeModel within = withinMaxSide(options.tape, run.maxSideSeconds);
      within.sideSeconds != options.tape.sideSeconds) {
    console.note("--max-side=%s: each side is planned within %s of tape, where %s holds %s",
                 clockText(run.maxSideSeconds).c_str(), clockText(run.maxSideSeconds).c_str(),
                 tapeName(options.tape).c_str(), clockText(options.tape.capacity()).c_str());
    options.tape = within;
  }
  const bool tape = options.tape.hasTape();
  options.toleranceSeconds = tape ? tapeToleranceSeconds : defaultToleranceSeconds;
  if (dataFormAsked(argc, argv, longOptions)) console.useDataForm(data_format::commentForm);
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
  ArgumentText text;
  PositionalsRead read;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (taken(i)) continue;
    const std::string typed = argv[i];
    const bool unicode = text.isUnicode(typed);
    // UTF-8 is upper-cased before it becomes code page 932, whose trail bytes may look like letters.
    std::string upcased = typed;
    if (unicode) upcaseAscii(upcased); else upcaseText(upcased);
    const std::string work = unicode ? utf8ToCp932(upcased) : upcased;
    if (isOption(i, work)) {
      if (work.size() > 1 && work[1] == '?') {
        showUsage(console);
        return ParseResult::UsageShown;
      }
      const bool nextIsPositional = i + 1 < argc && !taken(i + 1) &&
                                    (i + 1 >= longOptions.positionalFrom || (argv[i + 1][0] != '-' && argv[i + 1][0] != '/'));
      noteOptionReading(console, typed, work, nextIsPositional ? argv[i + 1] : nullptr, positional);
      handleOption(work, run, random);
      if (run.csvOutput) console.useDataForm(data_format::commentForm);
      continue;
    }
    if (i < static_cast<int>(longOptions.numberAfter.size()) && !longOptions.numberAfter[static_cast<size_t>(i)].empty()) {
      const char* after = longOptions.numberAfter[static_cast<size_t>(i)].c_str();
      console.note("'%s' after '%s' is read as %s: %s takes its number only after '=' ('%s=%s')", typed.c_str(), after,
                   noteInLocale(roleOf(positional)).c_str(), after, after, typed.c_str());
    }
    const bool fileNow = tape && ((positionals == 1 && positional == 0) || (positionals == 2 && positional == 1));
    switch (fileNow ? 2 : positional) {
      case 0: readTimeArgument(console, N_("tolerance"), typed, upcased, work, options.toleranceSeconds); break;
      case 1:
        readTimeArgument(console, N_("target"), typed, upcased, work, options.targetSeconds);
        read.targetTyped = typed;
        break;
      case 2:
        // A Linux path is shown as typed; a DOS name as the DOS tool showed it.
        if (isAbsolutePath(typed)) run.dataFile = {typed, typed, unicode ? utf8ToCp932(typed) : typed};
        else run.dataFile = {typed, upcased, work};
        break;
      default:
        console.note("'%s' is ignored: only tolerance, target and data file are read from the command line",
                     typed.c_str());
        break;
    }
    if (positional == 0 && !fileNow) read.toleranceAt = i;
    if (positional == 1 && !fileNow) read.targetAt = i;
    if (positional < 3) ++positional;
  }
  read.count = positional;

  if (!checkOptionRules(argc, argv, read, run, console)) return ParseResult::UsageShown;

  std::string echo = argc > 0 && argv[0] != nullptr ? text.shown(argv[0]) : "";
  for (int i = 1; i < argc; ++i) {
    echo += ' ';
    echo += text.shown(argv[i]);
  }
  echo += "\n\n";
  console.emitLine(Mark::Commentable, "%s", echo.c_str());
  return ParseResult::Run;
}
