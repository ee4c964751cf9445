/*
 * Hands argument lists to parseImportOptions and compares what comes back. An accepted command
 * line gives the options with the inputs in their order; a refused one gives an empty optional and
 * a sentence in the error string. Notes are a third result that can accompany either. The tests
 * work on words alone, so the files named in them need not exist.
 */
#include "import/import_options.h"

#include "tracklist/data_format.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportOptions, ReadsTheGnuForms) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    std::string output;
    int first;  // 0: none
    int from;   // 0: none
    int to;
    std::size_t inputs;
  };
  // A single number for --tracks is a range of one, so "4" gives 4 to 4. An open range such as
  // "3-" is refused rather than read as "to the end". After "--" even "-o" and "--sjis" count as
  // inputs, which makes two.
  const Case cases[] = {
      {"inputs only", {"a.flac", "dir"}, true, "", 0, 0, 0, 2},
      {"-o with the next argument", {"-o", "x.txt", "a"}, true, "x.txt", 0, 0, 0, 1},
      {"-o glued", {"-ox.txt", "a"}, true, "x.txt", 0, 0, 0, 1},
      {"--output=", {"--output=x.txt", "a"}, true, "x.txt", 0, 0, 0, 1},
      {"--first N", {"--first", "5", "a"}, true, "", 5, 0, 0, 1},
      {"--tracks=A-B", {"--tracks=3-7", "a"}, true, "", 0, 3, 7, 1},
      {"--tracks one number", {"--tracks", "4", "a"}, true, "", 0, 4, 4, 1},
      {"-- ends the options", {"--", "-o", "--sjis"}, true, "", 0, 0, 0, 2},
      {"a lone dash is an input", {"-"}, true, "", 0, 0, 0, 1},
      {"-o without a value", {"a", "-o"}, false, "", 0, 0, 0, 0},
      {"--first 0", {"--first=0", "a"}, false, "", 0, 0, 0, 0},
      {"--first not a number", {"--first=x", "a"}, false, "", 0, 0, 0, 0},
      {"--tracks backwards", {"--tracks=7-3", "a"}, false, "", 0, 0, 0, 0},
      {"--tracks open", {"--tracks=3-", "a"}, false, "", 0, 0, 0, 0},
      {"--first with --tracks", {"--first=2", "--tracks=1-2", "a"}, false, "", 0, 0, 0, 0},
      {"unknown long option", {"--bogus", "a"}, false, "", 0, 0, 0, 0},
      {"unknown short option", {"-x", "a"}, false, "", 0, 0, 0, 0},
      {"a value on a flag", {"--sjis=yes", "a"}, false, "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::optional<ImportOptions> options = parseImportOptions(c.args, error);
    // Stops the test on a mismatch, because the accepted rows go on to read through the optional.
    ASSERT_EQ(options.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options->output, c.output);
    // An option not given becomes the table's 0. This hides nothing for --first, since a 0 typed
    // by the user is refused.
    EXPECT_EQ(options->first.value_or(0), c.first);
    EXPECT_EQ(options->from.value_or(0), c.from);
    EXPECT_EQ(options->to.value_or(0), c.to);
    EXPECT_EQ(options->inputs.size(), c.inputs);
  }
}

// --all is a flag: on with no value, refused with one. Its limit is the one
// the planner reads a --tapes data file to.
TEST(ImportOptions, AllIsAFlagUpToWhatTheTapesRunReads) {
  // Checked while compiling, so limits that drift apart stop the build instead of failing a run.
  static_assert(allTracks == data_format::maxListTracks);
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool all;
  };
  // --all and --first are accepted together, unlike --first with --tracks.
  const Case cases[] = {
      {{"a"}, true, false},
      {{"--all", "a"}, true, true},
      {{"a", "--all", "--first=40"}, true, true},
      {{"--all=yes", "a"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::string error;
    const std::optional<ImportOptions> options = parseImportOptions(c.args, error);
    ASSERT_EQ(options.has_value(), c.ok) << error;
    if (options) {
      EXPECT_EQ(options->all, c.all);
    }
  }
}

// Each wrong command line is one sentence naming the option as typed.
TEST(ImportOptions, ErrorsNameTheOptionAsTyped) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // In a group of short options only the unknown letter is named: "-xr" and "-rx" both report
  // '-x'. An unknown long option is quoted with its value, a known flag given a value without it.
  // A missing value and an empty one have different sentences.
  const Case cases[] = {
      {{"a", "-o"}, "option '-o' needs a value"},
      {{"a", "--output"}, "option '--output' needs a value"},
      {{"--output=", "a"}, "option '--output' needs a file name"},
      {{"-o", "", "a"}, "option '-o' needs a file name"},
      {{"--bogus=1", "a"}, "unknown option '--bogus=1'"},
      {{"--sjis", "-xr", "a"}, "unknown option '-x'"},
      {{"-rx", "a"}, "unknown option '-x'"},
      {{"--force=yes", "a"}, "option '--force' takes no value"},
      {{"--version=2"}, "option '--version' takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string error;
    EXPECT_FALSE(parseImportOptions(c.args, error).has_value());
    EXPECT_EQ(error, c.error);
  }
}

// What was likely meant otherwise than read is said, and the reading stands.
TEST(ImportOptions, NotesNameWhatWasLikelyMeant) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::vector<std::string> notes;
  };
  // The note about '=' comes only when a plain word follows: "--cd" before another option, or
  // "--text" at the end, brings none. A near miss is still refused, with the likely option named
  // without its value; "--bogus" resembles nothing and gets no suggestion.
  const Case cases[] = {
      {{"--cd", "disc.cue"}, true,
       {"--cd takes its source only after '=': 'disc.cue' is read as an input of its own; write "
        "'--cd=disc.cue' to read it as the disc"}},
      {{"--text", "list.txt", "-o", "x"}, true,
       {"--text takes its file only after '=': 'list.txt' is read as an input of its own; write "
        "'--text=list.txt' to read it as the pasted list"}},
      {{"--cd=disc.cue", "a.flac"}, true, {}},
      {{"--cd", "-o", "x"}, true, {}},
      {{"--text"}, true, {}},
      {{"--artsit=Band", "a"}, false, {"did you mean '--artist'?"}},
      {{"--forse", "a"}, false, {"did you mean '--force'?"}},
      {{"--bogus", "a"}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    std::string error;
    std::vector<std::string> notes;
    EXPECT_EQ(parseImportOptions(c.args, error, notes).has_value(), c.ok) << error;
    // An empty list in the table demands that no note was made.
    EXPECT_EQ(notes, c.notes);
  }
}

// Options may come after the inputs, which keep their order; a unique
// beginning of a long option is that option.
TEST(ImportOptions, InputsKeepTheirOrderAmongOptions) {
  // "--sji" is taken as --sjis and x.txt belongs to -o, so neither becomes an input. The "-r"
  // after "--" does, which is why recursive must stay false.
  std::string error;
  const std::optional<ImportOptions> options =
      parseImportOptions({"b", "--sji", "a", "-o", "x.txt", "c", "--", "-r"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  std::vector<std::string> names;
  for (const ImportInput& input : options->inputs) names.push_back(input.name);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c", "-r"}));
  EXPECT_TRUE(options->sjis);
  EXPECT_FALSE(options->recursive);
  EXPECT_EQ(options->output, "x.txt");
}

// Giving a flag twice, as -f and --force or as -r and --recursive, is accepted and simply leaves
// it on.
TEST(ImportOptions, FlagsSet) {
  std::string error;
  const std::optional<ImportOptions> options =
      parseImportOptions({"-r", "--sjis", "-f", "--force", "--recursive", "a"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_TRUE(options->recursive);
  EXPECT_TRUE(options->sjis);
  EXPECT_TRUE(options->force);
  // Short flags may share one dash, so "-rf" sets both.
  const std::optional<ImportOptions> together = parseImportOptions({"-rf", "a"}, error);
  ASSERT_TRUE(together.has_value()) << error;
  EXPECT_TRUE(together->recursive);
  EXPECT_TRUE(together->force);
  // One unknown letter refuses the whole command line, even after a known one in the same group.
  EXPECT_FALSE(parseImportOptions({"-rx", "a"}, error).has_value());
}

}  // namespace
