// The optimiser and the report allocate nothing: counted across the heaviest
// optimisation and its whole report, with every operator new replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/program_run.h"
#include "optimiser/tape_planner.h"
#include "platform/console.h"
#include "report/listings.h"
#include "report/result_report.h"
#include "support/plans.h"
#include "support/string_sink.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(Allocation, HeaviestOptimisationAndReportAllocateNothing) {
  // 30 tracks: one of 1005 s that side A can meet, 29 of 600 s that side B
  // never can; with -T every prefix runs its rounds and side B attempts.
  static RunState state;
  state.invocation.plan.toleranceSeconds = 0;
  state.invocation.plan.entryOrderFirst = true;
  TapePlan& loaded = state.loadedPlan;
  loaded = test::planOf({}, 1005);
  for (int16_t k = 0; k < maxTracks; ++k) {
    loaded.tracks[toIndex(k)].seconds = k == 0 ? 1005 : 600;
    loaded.entryOrder[toIndex(k)] = k;
  }
  loaded.trackCount = maxTracks;

  StringSink sink;
  sink.text.reserve(1 << 20);  // the sink's own growth is not the report's
  StringSink notes;
  Console console(sink, notes);
  NoKeyboard keyboard;

  const long before = allocations.load();
  const OptOutcome outcome = planTape(state.invocation.plan, loaded, state.random, keyboard, state.optimiser, state.workPlan);
  printTrackList(console, loaded);
  printTargetLines(console, state.invocation.plan, state.workPlan);
  const ArrangedPlan arranged = arrangeResult(state.invocation.plan, loaded, state.workPlan, outcome, {});
  const bool printed = printResultReport(console, state.invocation.plan, arranged);
  const long after = allocations.load();

  EXPECT_TRUE(printed);
  EXPECT_GT(sink.text.size(), 1000u);
  EXPECT_EQ(after - before, 0);
}

// The data form too, with the lines it writes in their own forms: a negative
// time, a release date in quotes.
TEST(Allocation, TheDataFormAllocatesNothing) {
  static RunState state;
  TapePlan& loaded = state.loadedPlan;
  loaded = test::planOf({});
  constexpr int32_t times[] = {-93, -3723, -99999 * 3600, 200, 300};
  for (const int32_t seconds : times) {
    loaded.tracks[toIndex(loaded.trackCount)].seconds = seconds;
    loaded.entryOrder[toIndex(loaded.trackCount)] = loaded.trackCount;
    ++loaded.trackCount;
  }
  std::memcpy(loaded.tracks[0].released.data(), "Dec 1986", 8);
  std::memcpy(loaded.tracks[1].released.data(), "1 2 3 4 56", 10);
  StringSink sink;
  sink.text.reserve(1 << 20);
  StringSink notes;
  Console console(sink, notes);
  console.useDataForm({';', 127});
  NoKeyboard keyboard;

  const long before = allocations.load();
  const OptOutcome outcome = planTape(state.invocation.plan, loaded, state.random, keyboard, state.optimiser, state.workPlan);
  printTrackList(console, loaded);
  const ArrangedPlan arranged = arrangeResult(state.invocation.plan, loaded, state.workPlan, outcome, {});
  const bool printed = printResultReport(console, state.invocation.plan, arranged);
  const long after = allocations.load();

  EXPECT_TRUE(printed);
  EXPECT_NE(sink.text.find("-1:-33"), sink.text.npos);
  EXPECT_NE(sink.text.find("\"Dec 1986\""), sink.text.npos);
  EXPECT_EQ(after - before, 0);
}

}  // namespace
