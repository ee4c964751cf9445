// --best as a user runs it: the real executable, whose plan must be byte for
// byte the one -R<seed> prints for the seed it names.
#include "driver/best_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Runs --best=2000 over a fixed list of 17 tracks with four sets of options, cuts the winning seed
// out of the note on standard error, and runs again with that seed as a plain -R. Exit codes and
// standard output after the first line must then agree, which ties the search to the ordinary
// planner. The first lines must differ, since they echo the command line.
std::string withoutFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

TEST(Best, PrintsExactlyWhatTheSeedItNamesPrints) {
  test::TempDir dir;
  std::string tracks;
  const int seconds[] = {292, 238, 314, 261, 216, 245, 301, 192, 284, 337, 368, 229, 266, 298, 221, 190, 410};
  for (int s : seconds) tracks += "T" + std::to_string(s) + ",A," + std::to_string(s) + ",x\r\n";
  dir.write("CDDATA.TXT", tracks);
  const std::vector<std::vector<std::string>> optionSets = {
      {"10", "23:00"}, {"0", "23:00", "-T"}, {"30", "0", "-D", "-R9"}, {"5", "20:00", "-S", "-A2", "-+"}};
  for (const std::vector<std::string>& options : optionSets) {
    SCOPED_TRACE(options[0] + " " + options[1] + (options.size() > 2 ? " " + options[2] : ""));
    std::vector<std::string> args = options;
    args.push_back("--best=2000");
    const test::ProcessRun best = test::runProcess(TAPLAN_EXE, args, dir.path());
    const std::string prefix = "taplan: best of 2,000 seeds: -R";
    ASSERT_EQ(best.err.rfind(prefix, 0), 0u) << best.err;
    const std::string seed = best.err.substr(prefix.size(), best.err.find(' ', prefix.size()) - prefix.size());
    std::vector<std::string> plain = options;
    // The third option set already holds -R9, so unless the named seed is 9 too, the runs agree
    // only if the later -R counts.
    plain.push_back("-R" + seed);
    const test::ProcessRun named = test::runProcess(TAPLAN_EXE, plain, dir.path());
    EXPECT_EQ(best.code, named.code);
    EXPECT_EQ(withoutFirstLine(best.out), withoutFirstLine(named.out)) << "all but the echo of the command line";
    EXPECT_NE(best.out, named.out) << "the echo shows --best";
  }
}

}  // namespace
