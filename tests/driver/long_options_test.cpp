/*
 * Checks scanLongOptions alone, before positional arguments or DOS switches are read. Tables of
 * command lines go through scan(), which puts the program name in front and returns the result,
 * the stored settings and the bookkeeping: which arguments were taken, where the purely positional
 * ones begin, and the error and hint texts. Rows that expect a failure are judged by the result,
 * and in some tests by the messages, not by the settings. Rules that weigh several options against
 * each other belong to the later parse, so a combination refused there can pass here.
 */
#include "driver/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Scanned {
  LongParse result;
  Invocation options;
  LongOptionScan scan;
};

Scanned scan(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"taplan"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  Scanned s{};
  s.result = scanLongOptions(static_cast<int>(argv.size()), argv.data(), s.options, s.scan);
  return s;
}

TEST(ScanLongOptions, ReadsValuesAndMarksWhatTheyTook) {
  struct Case {
    std::vector<std::string> args;
    LongParse result;
    InputEncoding input;
    OutputEncoding output;
    std::vector<bool> taken;  // argument 0 first
    // The index after "--", or the argument count when there is none. {"30", "-D"} makes 3
    // arguments with the program name, so 3; in {"1", "--", ...} the "--" stands at index 2, which
    // also gives 3.
    int positionalFrom;
  };
  // Of --version and --help the first one decides the result, yet the scan goes on and marks what
  // follows as taken. An option with its value in the next argument marks both, as --encoding
  // cp932 does at 1 and 2.
  const Case cases[] = {
      {{"30", "-D"}, LongParse::Run, InputEncoding::Auto, OutputEncoding::Auto, {false, false, false}, 3},
      {{"--encoding=utf-8", "30"}, LongParse::Run, InputEncoding::Utf8, OutputEncoding::Auto, {false, true, false}, 3},
      // a required value may also be the next argument, even one that looks like an option
      {{"--encoding", "cp932", "x"}, LongParse::Run, InputEncoding::Cp932, OutputEncoding::Auto,
       {false, true, true, false}, 4},
      {{"--output-encoding=cp932", "--encoding=utf-16"}, LongParse::Run, InputEncoding::Utf16, OutputEncoding::Cp932,
       {false, true, true}, 3},
      // "--" ends the options: what follows is never scanned
      {{"1", "--", "--help", "--bogus"}, LongParse::Run, InputEncoding::Auto, OutputEncoding::Auto,
       {false, false, true, false, false}, 3},
      {{"--version", "--help"}, LongParse::Version, InputEncoding::Auto, OutputEncoding::Auto, {false, true, true}, 3},
      {{"--help", "--encoding=auto"}, LongParse::Help, InputEncoding::Auto, OutputEncoding::Auto, {false, true, true}, 3},
      // one '-' is the DOS grammar's: -? and a lone - are not long options
      {{"-?", "-", "/--x"}, LongParse::Run, InputEncoding::Auto, OutputEncoding::Auto, {false, false, false, false}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "arguments starting " << (c.args.empty() ? "" : c.args[0]));
    const Scanned s = scan(c.args);
    EXPECT_EQ(s.result, c.result);
    EXPECT_EQ(s.options.inputEncoding, c.input);
    EXPECT_EQ(s.options.outputEncoding, c.output);
    // The comparison covers the length too, so taken must hold one entry per argument, program
    // name included.
    EXPECT_EQ(s.scan.taken, c.taken);
    EXPECT_EQ(s.scan.positionalFrom, c.positionalFrom);
  }
}

// Encodings by the names people write them, in any case.
TEST(ScanLongOptions, EncodingsInTheirUsualSpellings) {
  struct Case {
    const char* value;
    InputEncoding input;
  };
  // Case and the separators '-' and '_' make no difference in these rows: Utf_8, utf8 and UTF-8
  // give the same result.
  const Case cases[] = {
      {"UTF-8", InputEncoding::Utf8},      {"utf8", InputEncoding::Utf8},       {"Utf_8", InputEncoding::Utf8},
      {"UTF-16", InputEncoding::Utf16},    {"utf16", InputEncoding::Utf16},     {"CP932", InputEncoding::Cp932},
      {"cp932", InputEncoding::Cp932},     {"Shift_JIS", InputEncoding::Cp932}, {"shift-jis", InputEncoding::Cp932},
      {"SJIS", InputEncoding::Cp932},      {"MS932", InputEncoding::Cp932},     {"Windows-31J", InputEncoding::Cp932},
      {"AUTO", InputEncoding::Auto},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Scanned in = scan({std::string("--encoding=") + c.value});
    EXPECT_EQ(in.result, LongParse::Run) << in.scan.error;
    EXPECT_EQ(in.options.inputEncoding, c.input);
    // UTF-16 has no output encoding to map to; its refusal is checked once after the loop.
    if (c.input == InputEncoding::Utf16) continue;  // standard output is never UTF-16
    const Scanned out = scan({std::string("--output-encoding=") + c.value});
    EXPECT_EQ(out.result, LongParse::Run) << out.scan.error;
    const OutputEncoding expected = c.input == InputEncoding::Utf8    ? OutputEncoding::Utf8
                                    : c.input == InputEncoding::Cp932 ? OutputEncoding::Cp932
                                                                      : OutputEncoding::Auto;
    EXPECT_EQ(out.options.outputEncoding, expected);
  }
  EXPECT_EQ(scan({"--output-encoding=UTF-16"}).result, LongParse::Failed);
}

TEST(ScanLongOptions, FailuresSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
    std::string hint = "";
  };
  // The error names the option without its value, so --bogus and --bogus=1 read alike. An empty
  // value after '=' counts as given but invalid, which is another error than a value missing at
  // the end of the line. Rows without a third entry demand an empty hint: --bogus must not suggest
  // anything.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"--encoding=latin1"}, "invalid value 'latin1' for '--encoding'"},
      {{"--encoding="}, "invalid value '' for '--encoding'"},
      {{"30", "--encoding"}, "option '--encoding' needs a value"},
      {{"--help=me"}, "option '--help' takes no value"},
      // an error after --help still fails: every option is checked
      {{"--help", "--bogus"}, "unknown option '--bogus'"},
      // a near spelling is named
      {{"--gaps=3"}, "unknown option '--gaps'", "did you mean '--gap'?"},
      {{"--leadin", "5"}, "unknown option '--leadin'", "did you mean '--lead-in'?"},
      {{"--exct"}, "unknown option '--exct'", "did you mean '--exact'?"},
      {{"--tape=C-200"}, "invalid value 'C-200' for '--tape'",
       "a tape is C-10 to C-120 (the minutes of both sides: C-46, C-54, C-60, C-90 ...), written 'C-60', 'C60', "
       "'c-60' or '60'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Scanned s = scan(c.args);
    EXPECT_EQ(s.result, LongParse::Failed);
    EXPECT_EQ(s.scan.error, c.error);
    EXPECT_EQ(s.scan.hint, c.hint);
  }
}

}  // namespace

namespace {

TEST(ScanLongOptions, TheTapeModel) {
  struct Case {
    std::vector<std::string> args;
    LongParse result;
    int16_t minutes;
    int32_t side, leadIn, gap, margin;
  };
  // A tape's minutes cover both sides: C-60 gives 30 * 60 = 1800 seconds a side, and 46 gives 23 *
  // 60 = 1380. 31:50 is 31 * 60 + 50 = 1910 and replaces the 1800, while the minutes stay 60. With
  // --side alone the minutes stay 0. Among the refusals are a side of 0, a negative gap, and 1:5
  // with a single digit after the colon.
  const Case cases[] = {
      {{"--tape=C-60"}, LongParse::Run, 60, 1800, 0, 0, 0},
      {{"--tape", "c90"}, LongParse::Run, 90, 2700, 0, 0, 0},
      // --side wins over the tape's own side, whichever stands first; the name stays
      {{"--tape=C-60", "--side=31:50"}, LongParse::Run, 60, 1910, 0, 0, 0},
      {{"--side=31:50", "--tape=C-60"}, LongParse::Run, 60, 1910, 0, 0, 0},
      {{"--side=12:00"}, LongParse::Run, 0, 720, 0, 0, 0},
      {{"--tape=46", "--lead-in=5", "--gap=0:03", "--margin=1:00"}, LongParse::Run, 46, 1380, 5, 3, 60},
      {{"--tape=C-130"}, LongParse::Failed, 0, 0, 0, 0, 0},
      {{"--side=0"}, LongParse::Failed, 0, 0, 0, 0, 0},
      {{"--gap=-3"}, LongParse::Failed, 0, 0, 0, 0, 0},
      {{"--lead-in=1:5"}, LongParse::Failed, 0, 0, 0, 0, 0},
      {{"--sheet="}, LongParse::Failed, 0, 0, 0, 0, 0},
      // a margin that leaves no room is refused by the rules between options
      {{"--margin=10:00", "--tape=C-20"}, LongParse::Run, 20, 600, 0, 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args[0]);
    const Scanned s = scan(c.args);
    EXPECT_EQ(s.result, c.result);
    // What a failed scan leaves in the tape model is not compared; the zeros in those rows are
    // only fillers.
    if (c.result != LongParse::Run) {
      EXPECT_FALSE(s.scan.error.empty());
      continue;
    }
    const TapeModel& tape = s.options.plan.tape;
    EXPECT_EQ(tape.tapeMinutes, c.minutes);
    EXPECT_EQ(tape.sideSeconds, c.side);
    EXPECT_EQ(tape.leadInSeconds, c.leadIn);
    EXPECT_EQ(tape.gapSeconds, c.gap);
    EXPECT_EQ(tape.marginSeconds, c.margin);
  }
  EXPECT_EQ(scan({"--sheet", "deck.csv"}).options.sheetPath, "deck.csv");
}

// The master's options: its form, the tone's frequency and level, the
// longest side.
TEST(ScanLongOptions, TheMaster) {
  struct Case {
    std::vector<std::string> args;
    LongParse result;
    // From here on the defaults are what a scan must leave when the option is not given, so a row
    // states only what it changes.
    MasterFormat format = MasterFormat::Wav16;
    bool tone = false;
    double hertz = 1000, dbfs = -14;
    int32_t maxSide = 0;
  };
  // The tone is written as frequency, colon, level, with Hz and dBFS allowed after the numbers; a
  // bare --master-tone turns it on at 1000 and -14. Refused are a missing level, a frequency of 5,
  // a level of +3 and an exponent as in -1e1. 22:30 is 22 * 60 + 30 = 1350 seconds.
  const Case cases[] = {
      {{"--master=out"}, LongParse::Run},
      {{"--master=out", "--master-format=wav24"}, LongParse::Run, MasterFormat::Wav24},
      {{"--master-format", "flac"}, LongParse::Run, MasterFormat::Flac},
      {{"--master-tone"}, LongParse::Run, MasterFormat::Wav16, true},
      {{"--master-tone=440:-20"}, LongParse::Run, MasterFormat::Wav16, true, 440, -20},
      {{"--master-tone=1000Hz:-18.5dBFS"}, LongParse::Run, MasterFormat::Wav16, true, 1000, -18.5},
      {{"--max-side=22:30"}, LongParse::Run, MasterFormat::Wav16, false, 1000, -14, 1350},
      {{"--master-format=mp3"}, LongParse::Failed},
      {{"--master-tone=440"}, LongParse::Failed},
      {{"--master-tone=5:-14"}, LongParse::Failed},
      {{"--master-tone=1000:+3"}, LongParse::Failed},
      {{"--master-tone=1000:-1e1"}, LongParse::Failed},
      {{"--max-side=0"}, LongParse::Failed},
      {{"--master="}, LongParse::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args[0]);
    const Scanned s = scan(c.args);
    EXPECT_EQ(s.result, c.result);
    if (c.result != LongParse::Run) continue;
    EXPECT_EQ(s.options.master.format, c.format);
    EXPECT_EQ(s.options.master.tone.on, c.tone);
    // EXPECT_DOUBLE_EQ allows a difference of 4 units in the last place, so the number read need
    // not match the literal bit for bit.
    EXPECT_DOUBLE_EQ(s.options.master.tone.hertz, c.hertz);
    EXPECT_DOUBLE_EQ(s.options.master.tone.dbfs, c.dbfs);
    EXPECT_EQ(s.options.maxSideSeconds, c.maxSide);
  }
}

}  // namespace
