#include "optimiser/side_b_search.h"

#include <algorithm>
#include <optional>
#include <span>

#include "optimiser/counted_tries.h"
#include "optimiser/esc_poll.h"
#include "optimiser/search_window.h"
#include "optimiser/track_picker.h"
#include "tracklist/wrapping.h"

namespace {

// The entry position of each candidate, as shared proofs know the tracks.
void candidateEntries(const TapePlan& plan, int16_t candidates, std::array<int16_t, maxTracks>& entries) {
  for (int16_t i = 0; i < candidates; ++i) entries[toIndex(i)] = entryPositionOf(plan, plan.sideB[toIndex(i)]);
}

// Side B becomes the first plan.sideBCount marked candidates.
OptOutcome settleSideB(TapePlan& plan, int16_t candidates, uint32_t marks, OptOutcome outcome) {
  TrackList picked{};
  PickFlags(marks).list(candidates, picked, 1);  // the drawn positions, ascending
  TrackList chosen{};
  for (int16_t i = 0; i < plan.sideBCount; ++i) chosen[toIndex(i)] = plan.sideB[candidateIndex(picked[toIndex(i)])];
  for (int16_t i = 0; i < plan.sideBCount; ++i) plan.sideB[toIndex(i)] = chosen[toIndex(i)];
  for (int16_t i = plan.sideBCount; i < candidates; ++i) plan.sideB[toIndex(i)] = 0;

  // The unrecorded list: every slot on neither side, the empty ones included.
  PickFlags used;
  used.markSlots(plan.sideA, plan.sideACount);
  used.markSlots(plan.sideB, plan.sideBCount);
  used.listFree(maxTracks, plan.leftover, 1);
  return outcome;
}

OptOutcome sideBInterrupted(TapePlan& plan, int16_t candidates, int16_t size, uint32_t marks) {
  plan.sideBCount = size;
  plan.leftoverCount = static_cast<int16_t>(candidates - size);
  return settleSideB(plan, candidates, marks, OptOutcome::Interrupted);
}

// Every size tried: the last draw held every candidate; their total needs only
// stay below the top.
OptOutcome sideBLastDraw(TapePlan& plan, int16_t candidates, uint32_t marks, int32_t total, const Window& window) {
  if (total > window.upper) return OptOutcome::SideBFailed;
  plan.sideBCount = candidates;
  return settleSideB(plan, candidates, marks, OptOutcome::Success);
}

}  // namespace

OptOutcome searchSideB(SearchContext& context, TapePlan& plan, int32_t target) {
  const int16_t candidates = plan.sideBCount;
  if (candidates <= 0) return OptOutcome::Success;
  const Window window = searchWindow(context.options, target);

  // The candidates' seconds by entry (position - 1), looked up once rather than per try.
  std::array<int32_t, maxTracks> seconds{};
  for (int16_t i = 0; i < candidates; ++i) seconds[toIndex(i)] = secondsOf(plan, plan.sideB[toIndex(i)]);
  std::array<int16_t, maxTracks> entries;
  if (context.state.proofs != nullptr) candidateEntries(plan, candidates, entries);

  const int16_t forced = context.state.forcedBCount;
  const SlotPicker picker(context.options.forceStart, candidates, forced);
  EscPoll poll(context.keyboard);
  RandomGenerator& random = context.random;

  if (context.state.countHopeless &&
      noTryCanFit(std::span(seconds.data(), toIndex(candidates)), context.options.forceStart ? forced : int16_t{0},
                  window, context.state.proofs, std::span(entries.data(), toIndex(candidates)))) {
    const CountedTries counted = countTries(random, poll, picker, 1);
    uint32_t state = random.state();
    uint32_t marks = 0;
    if (counted.interrupted) {
      static_cast<void>(picker.pick(state, counted.size, marks));  // cannot fail: counted tries never do
      random.setState(state);
      return sideBInterrupted(plan, candidates, counted.size, marks);
    }
    int32_t total = 0;
    for (int16_t i = 0; i < candidates; ++i) total = wrapAdd32(total, seconds[toIndex(i)]);
    return sideBLastDraw(plan, candidates, picker.all(), total, window);
  }

  const Reach reach = reachOf(std::span(seconds.data(), toIndex(candidates)), window);
  uint32_t state = random.state();
  uint32_t marks = 0;
  for (int16_t size = 1; size <= candidates; ++size) {
    for (int tries = 0; tries < triesPerSize; ++tries) {
      marks = 0;
      if (!picker.pick(state, size, marks)) {
        random.setState(state);
        return OptOutcome::SideBFailed;
      }
      // The totals of the first 1 .. size-1 marked candidates, ascending; never all of them.
      uint32_t rest = marks & picker.all();
      int32_t total = seconds[toIndex(__builtin_ctz(rest))];
      for (int16_t k = 1; k < size; ++k) {
        if (window.contains(total)) {
          random.setState(state);
          plan.sideBCount = k;
          plan.leftoverCount = static_cast<int16_t>(candidates - k);
          return settleSideB(plan, candidates, marks, OptOutcome::Success);
        }
        if (total > reach.lastHope) break;
        rest &= rest - 1;
        total = wrapAdd32(total, seconds[toIndex(__builtin_ctz(rest))]);
      }
      // The poll comes after the window test here, so a fitting try wins over a pending Esc.
      random.setState(state);  // a poll sees the generator as the try left it
      if (poll.pressed()) return sideBInterrupted(plan, candidates, size, marks);
    }
  }
  random.setState(state);
  return sideBLastDraw(plan, candidates, marks, reach.all, window);
}

namespace {

// `searches` side B searches counted all at once, the candidates rotated after
// each, when every one of them is hopeless; nothing when they may not be. The
// rotations only reorder the free candidates, so with one more (empty) entry
// behind them, every free candidate may stand inside a tested total; and all
// of them together must pass the top, so that no search takes them all.
std::optional<OptOutcome> countEverySearch(SearchContext& context, TapePlan& plan, int16_t searches, ProofUse use) {
  const int16_t candidates = plan.sideBCount;
  if (candidates <= 0 || !context.state.countHopeless) return std::nullopt;
  std::array<int32_t, maxTracks + 1> seconds{};
  int64_t total = 0;
  for (int16_t i = 0; i < candidates; ++i) {
    seconds[toIndex(i)] = secondsOf(plan, plan.sideB[toIndex(i)]);
    total += seconds[toIndex(i)];
  }
  std::array<int16_t, maxTracks> entries;
  if (context.state.proofs != nullptr) candidateEntries(plan, candidates, entries);
  const Window window = searchWindow(context.options, plan.targetSeconds);
  const int16_t forced = context.state.forcedBCount;
  if (total <= window.upper ||
      !noTryCanFit(std::span(seconds.data(), toIndex(candidates + 1)), context.options.forceStart ? forced : int16_t{0},
                   window, context.state.proofs, std::span(entries.data(), toIndex(candidates)), use)) {
    return std::nullopt;
  }
  const SlotPicker picker(context.options.forceStart, candidates, forced);
  EscPoll poll(context.keyboard);
  const CountedTries counted = countTries(context.random, poll, picker, 1, searches);
  rotateSideBCandidates(context, plan, counted.search);
  if (!counted.interrupted) return OptOutcome::SideBFailed;
  uint32_t state = context.random.state();
  uint32_t marks = 0;
  static_cast<void>(picker.pick(state, counted.size, marks));  // cannot fail: counted tries never do
  context.random.setState(state);
  return sideBInterrupted(plan, candidates, counted.size, marks);
}

}  // namespace

OptOutcome searchSideBAttempts(SearchContext& context, TapePlan& plan, int16_t attempts) {
  if (attempts <= 0) return OptOutcome::Success;
  // Candidates that an earlier planning (a sweep's seed) proved hopeless
  // have every attempt counted, the first with them. A hopeless first
  // attempt fails as the counted rest do, since the candidates pass the top.
  if (attempts > 2 && context.state.proofs != nullptr) {
    if (const std::optional<OptOutcome> all = countEverySearch(context, plan, attempts, ProofUse::KeptOnly)) return *all;
  }
  // Most first attempts succeed: the rest are only looked at when it fails.
  const OptOutcome first = searchSideB(context, plan, plan.targetSeconds);
  if (first != OptOutcome::SideBFailed) return first;
  rotateSideBCandidates(context, plan);
  const auto rest = static_cast<int16_t>(attempts - 1);
  if (rest > 1) {
    if (const std::optional<OptOutcome> all = countEverySearch(context, plan, rest, ProofUse::WorkOut)) return *all;
  }
  for (int16_t attempt = 0; attempt < rest; ++attempt) {
    const OptOutcome result = searchSideB(context, plan, plan.targetSeconds);
    if (result != OptOutcome::SideBFailed) return result;
    rotateSideBCandidates(context, plan);
  }
  return OptOutcome::SideBFailed;
}

void rotateSideBCandidates(const SearchContext& context, TapePlan& plan, int16_t times) {
  const int16_t first = context.state.forcedBCount;
  if (plan.sideBCount - first <= 1 || first < 0 || times <= 0) return;
  // As `times` single turns: each moves the last free candidate to the front.
  const int16_t turn = static_cast<int16_t>(times % (plan.sideBCount - first));
  std::rotate(plan.sideB.begin() + first, plan.sideB.begin() + (plan.sideBCount - turn),
              plan.sideB.begin() + plan.sideBCount);
}

void rotateSideBCandidates(const SearchContext& context, TapePlan& plan) { rotateSideBCandidates(context, plan, 1); }
