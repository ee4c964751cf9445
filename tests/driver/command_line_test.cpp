/*
 * Checks how a command line becomes a run: the settings read, the text on standard output, the
 * notes on standard error and the state left in the random generator. A test puts the program name
 * in front of its arguments, lets scanLongOptions take the long options, and hands the resulting
 * LongOptionScan with the same Invocation to parseCommandLine, which reads the rest. That order is
 * fixed, because the second call needs what the first one found. upcaseText, which upper-cases
 * code page 932 text in place, is also tested directly.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "optimiser/random_generator.h"
#include "support/test_support.h"

namespace {

using test::sjis;

struct Parsed {
  ParseResult result;
  Invocation run;
  uint32_t randomState;
  std::string output;
};

// Runs both reading stages as one call; argv points into the strings of args. Notes for standard
// error are not returned, so the tests about notes go through the same steps themselves.
Parsed parse(const std::vector<std::string>& args, bool dataFormFromStart = false) {
  std::vector<const char*> argv = {"taplan"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  test::Capture out;
  out.useDataForm(dataFormFromStart);
  RandomGenerator random;
  const int argc = static_cast<int>(argv.size());
  LongOptionScan longOptions;
  Invocation run;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so compile
  // only in a void function. After a mismatch the parse still runs.
  EXPECT_EQ(scanLongOptions(argc, argv.data(), run, longOptions), LongParse::Run);
  const ParseResult result = parseCommandLine(argc, argv.data(), longOptions, run, random, out.console);
  return {result, run, random.state(), out.text()};
}

// The expected echo: the program name, a blank before each argument, then an empty line. An empty
// argument therefore shows as two blanks in a row.
std::string echoOf(const std::vector<std::string>& args) {
  std::string echo = "taplan";
  for (const std::string& a : args) echo += " " + a;
  return echo + "\n\n";
}

struct OptionCase {
  std::vector<std::string> args;
  int32_t tolerance, target;
  std::string file;
  // Sixteen bits wide, so a larger start number wraps: -A70000 gives 70000 - 65536 = 4464.
  int16_t sideAStart, sideBStart;
  uint32_t randomState;
  std::string flags;  // letters of the flags set: D N T P S +
};

// Adds the letters in a fixed order, whatever the order on the command line, so a row must spell
// its flags in the order DNTPS+.
std::string flagsOf(const Invocation& run) {
  const RunOptions& o = run.plan;
  std::string f;
  if (run.csvOutput) f += 'D';
  if (o.noOptimize) f += 'N';
  if (o.entryOrderFirst) f += 'T';
  if (o.noSideASearch) f += 'P';
  if (o.forceStart) f += 'S';
  if (o.plusOnly) f += '+';
  return f;
}

// Each row passes the same checks, so it also proves which settings stay at their defaults:
// tolerance 10, target 0, CDDATA.TXT, starts 0 and generator state 1.
TEST(ParseCommandLine, SetsTheRunOptions) {
  const std::string longName(100000, 'x');
  // 25:00 is 25 * 60 = 1500 seconds. Seeds are kept modulo 65536, so -R70000 gives 4464 and -R-1
  // gives 65535. A later switch replaces an earlier one: after -A70000, -a+2x leaves 2, its digits
  // ending at the x. An empty argument still counts as the first positional one, so the tolerance
  // becomes 0 and not the default 10.
  const OptionCase cases[] = {
      {{}, 10, 0, "CDDATA.TXT", 0, 0, 1, ""},
      {{"90", "25:00"}, 90, 1500, "CDDATA.TXT", 0, 0, 1, ""},
      {{"1", "2", "list.txt", "ignored", "more"}, 1, 2, "LIST.TXT", 0, 0, 1, ""},
      {{"/t"}, 10, 0, "CDDATA.TXT", 0, 0, 1, "T"},
      {{"-t"}, 10, 0, "CDDATA.TXT", 0, 0, 1, "T"},
      {{"-d", "-n", "-p", "-s", "-+", "-T"}, 10, 0, "CDDATA.TXT", 0, 0, 1, "DNTPS+"},
      {{"-DX", "-Nonsense"}, 10, 0, "CDDATA.TXT", 0, 0, 1, "DN"},
      // -A alone changes nothing; 5 is the tolerance
      {{"-A", "5"}, 5, 0, "CDDATA.TXT", 0, 0, 1, ""},
      {{"-A-3", "-B7"}, 10, 0, "CDDATA.TXT", -3, 7, 1, ""},
      {{"-AX", "-b 12"}, 10, 0, "CDDATA.TXT", 0, 12, 1, ""},
      {{"-A70000", "-a+2x"}, 10, 0, "CDDATA.TXT", 2, 0, 1, ""},
      {{"-A70000"}, 10, 0, "CDDATA.TXT", 4464, 0, 1, ""},
      {{"-R70000"}, 10, 0, "CDDATA.TXT", 0, 0, 4464, ""},
      {{"-R-1"}, 10, 0, "CDDATA.TXT", 0, 0, 65535, ""},
      {{"-r0"}, 10, 0, "CDDATA.TXT", 0, 0, 0, ""},
      {{"-R5", "-R9"}, 10, 0, "CDDATA.TXT", 0, 0, 9, ""},
      {{"-R"}, 10, 0, "CDDATA.TXT", 0, 0, 1, ""},
      // every argument starting with '-' or '/' is an option
      {{"-5", "/DATA.TXT", "-", "/", "-Q"}, 10, 0, "CDDATA.TXT", 0, 0, 1, "D"},
      {{""}, 0, 0, "CDDATA.TXT", 0, 0, 1, ""},
      {{"10", "0", "cddata.txt"}, 10, 0, "CDDATA.TXT", 0, 0, 1, ""},
      // the trail byte of ヂ is 'a' and stays; half-width katakana stay
      {{"1", "2", sjis("ヂa") + "b" + sjis("ｱ")}, 1, 2, sjis("ヂ") + "AB" + sjis("ｱ"), 0, 0, 1, ""},
      {{"1", "2", longName}, 1, 2, std::string(100000, 'X'), 0, 0, 1, ""},
      // an absolute path holds a second '/': never a DOS switch
      // and is shown as typed
      {{"1", "2", "/home/me/list.txt"}, 1, 2, "/home/me/list.txt", 0, 0, 1, ""},
      {{"/home/me/list.txt", "-D"}, 0, 0, "CDDATA.TXT", 0, 0, 1, "D"},
      {{"/A5", "/R12", "/d"}, 10, 0, "CDDATA.TXT", 5, 0, 12, "D"},
      // after "--" every argument is positional; long options are skipped
      {{"0", "1:00", "--", "-x.txt", "-D"}, 0, 60, "-X.TXT", 0, 0, 1, ""},
      {{"--encoding=cp932", "5", "--output-encoding", "utf-8", "-N"}, 5, 0, "CDDATA.TXT", 0, 0, 1, "N"},
  };
  for (const OptionCase& c : cases) {
    const Parsed p = parse(c.args);
    // Cut to 60 characters, because one row carries a name of 100000 characters that would flood
    // the failure message.
    const std::string name = echoOf(c.args).substr(0, 60);
    EXPECT_EQ(p.result, ParseResult::Run) << name;
    EXPECT_EQ(p.run.plan.toleranceSeconds, c.tolerance) << name;
    EXPECT_EQ(p.run.plan.targetSeconds, c.target) << name;
    EXPECT_EQ(p.run.dataFile.shown, c.file) << name;
    EXPECT_EQ(p.run.plan.sideAStart, c.sideAStart) << name;
    EXPECT_EQ(p.run.plan.sideBStart, c.sideBStart) << name;
    EXPECT_EQ(p.randomState, c.randomState) << name;
    EXPECT_EQ(flagsOf(p.run), c.flags) << name;
    // The echo also repeats the long options. In data form a single ';' precedes it, and the empty
    // line that ends it has none.
    EXPECT_EQ(p.output, (p.run.csvOutput ? ";" : "") + echoOf(c.args)) << name;
  }
}

// Sets the user's locale for one test: arguments are UTF-8 only under a UTF-8 locale.
class UserLocale {
 public:
  // LC_ALL wins over LANG and the other LC_ variables. The change holds for the whole process
  // until the object ends.
  explicit UserLocale(const char* name) {
    // getenv gives null for an unset variable, which must not reach std::string. The value is
    // copied before setenv, which may invalidate the pointer.
    if (const char* old = std::getenv("LC_ALL")) previous_ = old;
    setenv("LC_ALL", name, 1);
  }
  ~UserLocale() {
    // An unset and an empty LC_ALL look the same in previous_. Both end as unset, which POSIX
    // locale lookup treats alike.
    if (previous_.empty()) unsetenv("LC_ALL"); else setenv("LC_ALL", previous_.c_str(), 1);
  }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;

 private:
  std::string previous_;
};

// How each argument that is likely not read as meant is named on standard
// error; the settings are SetsTheRunOptions' business.
TEST(ParseCommandLine, NotesNameWhatIsReadOtherThanMeant) {
  struct Case {
    std::vector<std::string> args;
    std::string notes;
  };
  const std::string n = "taplan: ";
  // The wrapped values can be checked by hand. 4294967295 is 2^32 - 1 and becomes -1 second, shown
  // as -0:01. 99999999:00 is 5999999940 seconds; less 2^32 that is 1705032644, or 473620 hours, 10
  // minutes and 44 seconds. -B-2 fits in 16 bits and is not noted. A tolerance of 60 against a
  // target of 30 suggests swapping the two, while equal values get another text.
  const Case cases[] = {
      {{"30", "23:00", "list.txt", "-D", "-N", "-A3", "-R5", "/T", "-dx"}, ""},
      {{"-q"}, n + "'-q' is no option: ignored ('taplan -?' lists the options)\n"},
      {{"-exact"}, n + "'-exact' is read as '-E', which is no option; did you mean '--exact'?\n"},
      {{"-best=5"}, n + "'-best=5' is read as '-B' with the number 0; did you mean '--best=5'?\n"},
      {{"-version"}, n + "'-version' is read as '-V', which is no option; did you mean '--version'?\n"},
      {{"/"}, n + "'/' alone is no option: ignored\n"},
      {{"-A", "3"}, n + "'-A' takes its number in the same argument ('-A3'): '-A' alone is ignored, and '3' is read as "
                        "the tolerance\n"},
      {{"1", "-B", "2"}, n + "'-B' takes its number in the same argument ('-B2'): '-B' alone is ignored, and "
                             "'2' is read as the target\n"},
      {{"-R", "-D"}, ""},  // the next argument is an option: nothing was misread
      {{"-A70000", "-B-2"}, n + "'-A70000' is past 16 bits: read as -A4464\n"},
      {{"-R65536"}, n + "'-R65536' is outside the seeds 0 to 65535: read as -R0\n"},
      {{"4294967295", "99999999:00"},
       n + "tolerance '4294967295' is past 32 bits: the value wraps and reads as -0:01\n" +
           n + "target '99999999:00' is past 32 bits: the value wraps and reads as 473620:10:44\n"},
      {{"1:00", "30", "x.txt"}, n + "the tolerance 1:00 is not smaller than the target 0:30; did you mean "
                                    "'taplan 30 1:00 x.txt'?\n"},
      {{"-T", "30", "30"}, n + "the tolerance 0:30 is not smaller than the target 0:30: an empty side fits the window\n"},
      {{"1:00", "0"}, ""},  // the target 0 is half the total
      {{"1", "2", "f", "g"}, n + "'g' is ignored: only tolerance, target and data file are read from the command line\n"},
      {{"--best", "7", "1:00"}, n + "'7' after '--best' is read as the tolerance: --best takes its number only after '=' "
                                    "('--best=7')\n"},
      {{"--best=7", "8"}, ""},
      {{"/no-such-file-here"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"taplan"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    test::Capture out;
    RandomGenerator random;
    LongOptionScan longOptions;
    Invocation run;
    const int argc = static_cast<int>(argv.size());
    ASSERT_EQ(scanLongOptions(argc, argv.data(), run, longOptions), LongParse::Run) << echoOf(c.args);
    // The cast marks the result as dropped on purpose; this table compares the notes alone.
    static_cast<void>(parseCommandLine(argc, argv.data(), longOptions, run, random, out.console));
    EXPECT_EQ(out.notes.text, c.notes) << echoOf(c.args);
  }
}

TEST(ParseCommandLine, Utf8ArgumentsShowAsTextUnderAUtf8Locale) {
  const std::string name = "歌のリスト.txt";  // ト is 83 67 in code page 932: its 'g' must not be upper-cased
  {
    const UserLocale utf8("C.UTF-8");
    const Parsed p = parse({"1", "2", name});
    // Two forms of one name: shown is converted to code page 932, while path keeps the UTF-8
    // bytes. The ending is upper-cased in both.
    EXPECT_EQ(p.run.dataFile.shown, sjis("歌のリスト.TXT"));
    EXPECT_EQ(p.run.dataFile.path, "歌のリスト.TXT") << "opened by its own bytes";
    EXPECT_EQ(p.output, sjis("taplan 1 2 歌のリスト.txt\n\n"));
  }
  {
    const UserLocale plain("C");
    const Parsed p = parse({"1", "2", name});
    EXPECT_EQ(p.output, "taplan 1 2 " + name + "\n\n") << "bytes as they stand";
  }
  const UserLocale utf8("C.UTF-8");
  // The bytes are 83 61 61. 83 can only continue a UTF-8 sequence, not start one, so the text
  // fails as UTF-8. In code page 932 the first 61 belongs to ヂ, and only the second becomes 'A'.
  const std::string shiftJis = sjis("ヂa");  // not UTF-8: read as Shift-JIS, as always
  EXPECT_EQ(parse({"1", "2", shiftJis}).run.dataFile.shown, sjis("ヂA"));
}

TEST(ParseCommandLine, EchoLineShowsArgumentsAsTyped) {
  // The percent signs would be misread if the line went through a printf format. The empty
  // argument leaves two blanks before 100%.
  const std::vector<std::string> args = {"-d", "%s%n", "lower.txt", "", "100%"};
  const Parsed p = parse(args);
  EXPECT_EQ(p.output, ";taplan -d %s%n lower.txt  100%\n\n");
}

// A time with four fields prints the message, the text as typed and an empty line, each with its
// own ';' here. Reading goes on afterwards, so both faulty values are reported in order and the
// echo comes last.
TEST(ParseCommandLine, FaultyTimeValuePrintsThreeLinesAndReadsAsZero) {
  const Parsed p = parse({"1:2:3:4", "-D", "0:1:2:3"});
  EXPECT_EQ(p.run.plan.toleranceSeconds, 0);
  EXPECT_EQ(p.run.plan.targetSeconds, 0);
  // -D anywhere makes every message a comment, even one printed before it is read
  EXPECT_EQ(p.output, sjis(";時間(秒)文字が異常です。\n") + ";1:2:3:4\n;\n" + sjis(";時間(秒)文字が異常です。\n") +
                          ";0:1:2:3\n;\n;taplan 1:2:3:4 -D 0:1:2:3\n\n");
}

// The text must end in a line break: the loop that cuts it into pieces relies on finding one for
// the last piece.
const std::string usageScreen = sjis(
    "\n"
    "TAPLAN version 1.04\n"
    "=== <<< ＣＤ録音時間計算＆ＴＡＰＥ-ＡＢ面最適化 >>> ============ 1996-02-25 ===\n"
    "\n"
    "Usage : ｺﾏﾝﾄﾞ (有効秒差) (目標秒) (ﾃﾞｰﾀﾌｧｲﾙ名) [ option [...] ]\n"
    "      : -R? ?:0-65535(ﾗﾝﾀﾞﾑの設定)\n"
    "      : -A? ?:0-(最適化開始A面の曲数 or A面の曲数)\n"
    "      : -B? ?:0-(最適化開始B面の曲数)\n"
    "      : -N  最適化しない\n"
    "      : -T  ﾃﾞｰﾀの登録順優先で最適化\n"
    "      : -S  強制設定\n"
    "      : -D  出力形式ﾃﾞｰﾀ\n"
    "      : -P  A面最適化なし\n"
    "      : -+  有効秒差+のみ\n"
    "\n");

// -? ends the reading where it stands. -R5 and the faulty time before it have had their effect,
// while -D and -R9 after it have none, so the fault message carries no ';' although a -D follows.
// No echo line is printed either.
TEST(ParseCommandLine, UsageScreenStopsReadingAtOnce) {
  const Parsed p = parse({"-R5", "1:2:3:4", "-?", "-D", "-R9"});
  EXPECT_EQ(p.result, ParseResult::UsageShown);
  EXPECT_EQ(p.randomState, 5u) << "arguments before -? took effect";
  EXPECT_FALSE(p.run.csvOutput) << "arguments after -? are never read";
  EXPECT_EQ(p.output, sjis("時間(秒)文字が異常です。\n") + "1:2:3:4\n\n" + usageScreen) << test::utf8(p.output);
}

TEST(ParseCommandLine, UsageScreenIsCommentedWhenDataFormCameFirst) {
  const Parsed p = parse({"-D", "/?"});
  EXPECT_EQ(p.result, ParseResult::UsageShown);
  std::string expected;
  // each of the 15 pieces gets its own ';'
  size_t start = 0;
  while (start < usageScreen.size()) {
    // Found in every round, because the text ends in a line break. Otherwise npos + 1 would be 0
    // and the loop would start over without end.
    const size_t end = usageScreen.find('\n', start);
    expected += ";" + usageScreen.substr(start, end + 1 - start);
    start = end + 1;
  }
  EXPECT_EQ(p.output, expected);
}

TEST(ParseCommandLine, UsageScreenBytes) {
  // A few lines checked byte by byte against the code page, not through iconv.
  const Parsed p = parse({"-?"});
  // The half-width katakana take one byte each and the kanji two, such as 97 4C, whose second byte
  // alone would be the letter L.
  EXPECT_NE(p.output.find("Usage : \xBA\xCF\xDD\xC4\xDE (\x97\x4C\x8C\xF8\x95\x62\x8D\xB7)"), std::string::npos);
  EXPECT_NE(p.output.find("-N  \x8D\xC5\x93\x4B\x89\xBB\x82\xB5\x82\xC8\x82\xA2\n"), std::string::npos);
}

TEST(UpcaseText, StepsOverDoubleByteCharacters) {
  struct Case {
    std::string in, out;
  };
  // A hex escape in C++ runs on as long as hex digits follow, so the letter after one must not be
  // a to f. In the last row E0 is a lead byte: the first z is its trail byte and stays, and only
  // the second becomes Z. A lead byte at the end has no trail byte to step over and must stay as
  // it is.
  const Case cases[] = {
      {"abc.txt", "ABC.TXT"},
      {"\x83\x61z", "\x83\x61Z"},   // ヂ's trail byte is 'a'
      {"\xB1z", "\xB1Z"},           // half-width katakana is one byte
      {"x\x81", "X\x81"},           // a lead byte at the end
      {"\xE0zz", "\xE0zZ"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    upcaseText(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace

namespace {

// With a tape or a side length the positional arguments shrink to tolerance and data file, and the
// default tolerance becomes 60 instead of 10. A target of 0 is still accepted between the two, but
// 23:00 (1380 seconds) is refused, with the values already stored. --gap alone is no tape, so
// list.txt is then read as the target, giving 0, and the file name stays at its default.
TEST(ParseCommandLine, PositionalFormsWithATape) {
  struct Case {
    std::vector<std::string> args;
    ParseResult result;
    int32_t tolerance, target;
    std::string file;
  };
  const Case cases[] = {
      {{"--tape=C-60", "list.txt"}, ParseResult::Run, 60, 0, "LIST.TXT"},
      {{"2:00", "list.txt", "--tape=C-60"}, ParseResult::Run, 120, 0, "LIST.TXT"},
      {{"--side=31:00", "-D", "90", "-N", "list.txt"}, ParseResult::Run, 90, 0, "LIST.TXT"},
      {{"--tape=C-60", "30", "0", "list.txt"}, ParseResult::Run, 30, 0, "LIST.TXT"},
      {{"--tape=C-60"}, ParseResult::Run, 60, 0, "CDDATA.TXT"},
      // after "--" a name that looks like an option is still the data file
      {{"--tape=C-60", "--", "-list.txt"}, ParseResult::Run, 60, 0, "-LIST.TXT"},
      {{"--tape=C-60", "30", "23:00", "list.txt"}, ParseResult::UsageShown, 30, 1380, "LIST.TXT"},
      // without a tape nothing changes: two arguments are tolerance and target
      {{"--gap=3", "2:00", "list.txt"}, ParseResult::Run, 120, 0, "CDDATA.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args[0] << " ... (" << c.args.size() << " arguments)");
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.run.plan.toleranceSeconds, c.tolerance);
    EXPECT_EQ(p.run.plan.targetSeconds, c.target);
    EXPECT_EQ(p.run.dataFile.path, c.file);
    if (c.result == ParseResult::UsageShown) {
      EXPECT_EQ(p.output, "") << "no echo line for a refused command line";
    }
  }
}

// Every rule between options, run once after the reading: a refusal ends the
// run before the echo line, a note lets it go on.
TEST(ParseCommandLine, RulesBetweenOptions) {
  struct Case {
    std::vector<std::string> args;
    ParseResult result;
    std::string notes;
  };
  const std::string n = "taplan: ";
  const std::string search = ": they only steer the random search\n";
  // Two refusals by numbers: a C-20 side is 10:00, so a margin of 10:00 leaves 0, and 23:00 with a
  // tolerance of 1:00 reaches 24:00, past a longest side of 23:30. Other options can change what
  // is ignored: --exact notes -A2 alone, but not together with -S. In my.ods/deck the dot belongs
  // to a directory, so the name has no ending to warn about.
  const Case cases[] = {
      {{"--margin=10:00", "--tape=C-20"}, ParseResult::UsageShown,
       n + "a margin of 10:00 leaves no room on a side of 10:00\nTry 'taplan --help'.\n"},
      // One tape's run says it beside its window, where it knows whether its sides are full.
      {{"-+", "--tape=C-60"}, ParseResult::Run, ""},
      {{"-+", "--tape=C-60", "--tapes"}, ParseResult::Run,
       n + "-+ means nothing more with a tape: a side already never runs past its end\n"},
      {{"30", "7:00", "--margin=5"}, ParseResult::Run,
       n + "--margin counts only with --tape or --side: without a side there is no end to keep free\n"},
      {{"--exact", "-R5", "-N", "-P", "-A2", "--best"}, ParseResult::Run,
       n + "--exact ignores -R, -P, -N, -A and -B without -S, --best" + search},
      // --exact and one tape in album order keep the forced tracks
      {{"--exact", "-S", "-A2"}, ParseResult::Run, ""},
      {{"--keep-order", "-S", "-A3", "-R7"}, ParseResult::Run, n + "--keep-order ignores -R" + search},
      {{"30", "20:00", "--tapes", "-S", "-A3"}, ParseResult::Run, n + "--tapes ignores -S, -A and -B" + search},
      {{"--tapes", "--keep-order", "-A3"}, ParseResult::Run,
       n + "--tapes ignores -A and -B without -S" + search + n +
           "--tapes without a target: a side's target is half the total, so one tape holds it all\n"},
      {{"--tapes", "--tape=C-60"}, ParseResult::Run, ""},
      {{"--tape=C-60", "--side=31:50"}, ParseResult::Run,
       n + "--side=31:50 is longer than a C-60 side (30:00): each side is planned to 31:50, as measured\n"},
      {{"--tape=C-60", "--side=29:50"}, ParseResult::Run, ""},
      {{"--side=31:50"}, ParseResult::Run, ""},
      {{"--sheet", "deck.XLSX"}, ParseResult::Run,
       n + "--sheet deck.XLSX is written as text, not as a spreadsheet: only a name ending in .csv is written as "
           "CSV\n"},
      {{"--sheet", "deck.csv"}, ParseResult::Run, ""},
      {{"--sheet", "deck.txt"}, ParseResult::Run, ""},
      {{"--sheet", "my.ods/deck"}, ParseResult::Run, ""},
      {{"--master-tone", "--a-longer"}, ParseResult::Run,
       n + "--master-tone, --a-longer change nothing without --master\n"},
      {{"--master=out", "--master-tone", "--a-longer", "--master-format=flac"}, ParseResult::Run, ""},
      {{"--tapes", "--keep-order", "--tape=C-60", "--a-longer"}, ParseResult::Run, ""},
      {{"--tapes", "--albums-whole", "--tape=C-60", "--a-longer"}, ParseResult::Run, ""},
      {{"--tape=C-60", "--max-side=22:30"}, ParseResult::Run,
       n + "--max-side=22:30: each side is planned within 22:30 of tape, where C-60 holds 30:00\n"},
      {{"--tape=C-60", "--max-side=45:00"}, ParseResult::Run, ""},
      {{"1:00", "23:00", "--max-side=23:30"}, ParseResult::UsageShown,
       n + "--max-side=23:30: the window 23:00 +-1:00 ends at 24:00, past the longest side\n"},
      {{"--max-side=23:30"}, ParseResult::UsageShown,
       n + "--max-side=23:30 needs a tape (--tape, --side) or a target to hold to it\n"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"taplan"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    test::Capture out;
    RandomGenerator random;
    LongOptionScan longOptions;
    Invocation run;
    const int argc = static_cast<int>(argv.size());
    // Rows that end in UsageShown must pass here too: their refusal comes from parseCommandLine,
    // once the options can be weighed against each other.
    ASSERT_EQ(scanLongOptions(argc, argv.data(), run, longOptions), LongParse::Run) << echoOf(c.args);
    EXPECT_EQ(parseCommandLine(argc, argv.data(), longOptions, run, random, out.console), c.result) << echoOf(c.args);
    EXPECT_EQ(out.notes.text, c.notes) << echoOf(c.args);
    EXPECT_EQ(out.text(), c.result == ParseResult::Run ? echoOf(c.args) : "") << echoOf(c.args);
  }
}

}  // namespace
