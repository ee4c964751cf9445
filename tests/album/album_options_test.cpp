// The command line of the album planners: --keep-order and --tapes[=N] as the
// long option table reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/long_options.h"

namespace {

// Each row gets a new Invocation and scan, so no option carries over from the row before. In the
// tapes column, -1 means the option was not given and 0 that it came without a number.
TEST(AlbumOptions, KeepOrderAndTapes) {
  struct Row {
    std::vector<const char*> args;
    LongParse parse;
    bool keepOrder;
    int tapes;
  };
  // An explicit 0 is refused, although the bare option stores 0. The rows for 999 and 1000 stand
  // on either side of the upper limit.
  const Row rows[] = {
      {{"taplan"}, LongParse::Run, false, -1},
      {{"taplan", "--keep-order"}, LongParse::Run, true, -1},
      {{"taplan", "--tapes"}, LongParse::Run, false, 0},
      {{"taplan", "--tapes=3", "--keep-order"}, LongParse::Run, true, 3},
      {{"taplan", "--tapes=999"}, LongParse::Run, false, 999},
      {{"taplan", "--tapes=0"}, LongParse::Failed, false, -1},
      {{"taplan", "--tapes=1000"}, LongParse::Failed, false, -1},
      {{"taplan", "--tapes=2x"}, LongParse::Failed, false, -1},
      {{"taplan", "--keep-order=yes"}, LongParse::Failed, false, -1},
  };
  for (const Row& row : rows) {
    Invocation run;
    LongOptionScan scan;
    const std::string name = row.args.size() > 1 ? row.args.back() : "(none)";
    EXPECT_EQ(scanLongOptions(static_cast<int>(row.args.size()), row.args.data(), run, scan), row.parse) << name;
    // After a failed parse only the result is compared; the last two columns of those rows are
    // fillers.
    if (row.parse != LongParse::Run) continue;
    EXPECT_EQ(run.keepOrder, row.keepOrder) << name;
    EXPECT_EQ(run.tapes, row.tapes) << name;
  }
}

}  // namespace
