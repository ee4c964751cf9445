#include "optimiser/counted_tries.h"

#include <optional>

#include "optimiser/subset_sums.h"

bool noTryCanFit(std::span<const int32_t> seconds, int16_t forcedMarks, const Window& window,
                 RemainderProofs* proofs, std::span<const int16_t> entries, ProofUse use) {
  if (forcedMarks < 0) return false;
  int64_t total = 0;
  for (const int32_t s : seconds) {
    if (s < 0) return false;
    total += s;
  }
  if (total > INT32_MAX) return false;
  const auto count = static_cast<int64_t>(seconds.size());
  const int64_t lower = window.lower;
  const int64_t upper = window.upper;
  if (count == 0 || lower > upper) return true;

  // The last entry is never inside a tested total: it is the last marked one
  // whenever it is marked. A total of k forced entries is tested on its own.
  const int64_t forced = forcedMarks < count - 1 ? forcedMarks : count - 1;
  int64_t base = 0;
  for (int64_t k = 0; k < forced; ++k) {
    base += seconds[static_cast<size_t>(k)];
    if (lower <= base && base <= upper) return false;
  }
  // Beyond the forced ones a total holds them all and some of the free
  // entries before the last.
  if (forced == count - 1) return true;
  const std::span<const int32_t> free = seconds.subspan(static_cast<size_t>(forced), static_cast<size_t>(count - 1 - forced));
  std::optional<RemainderProofs::Key> key;
  if (proofs != nullptr && entries.size() + 1 >= seconds.size()) {
    key = proofs->keyOf(window, base, entries.subspan(static_cast<size_t>(forced), free.size()));
    if (key) {
      if (const std::optional<bool> known = proofs->find(*key)) return !*known;
    }
  }
  if (use == ProofUse::KeptOnly) return false;
  const bool may = subsetSumMayFallWithin(free, lower - base, upper - base);
  // Only proofs are kept: a set that may fit is most often found so at
  // once, and keeping every such answer would have the threads write over
  // each other's cache lines.
  if (key && !may) proofs->keep(*key, may);
  return !may;
}

CountedTries countTries(RandomGenerator& random, EscPoll& poll, const SlotPicker& picker, int16_t firstSize,
                        int16_t searches) {
  const int16_t lastSize = picker.count();
  const int sizes = lastSize - firstSize + 1;
  const uint64_t perSearch = sizes > 0 ? static_cast<uint64_t>(sizes) * triesPerSize : 0;
  const uint64_t tries = perSearch * static_cast<uint64_t>(searches > 0 ? searches : 0);
  const uint64_t made = poll.pollsBeforeEsc(tries);
  const uint64_t drawsPerSearch = picker.draws(firstSize, lastSize) * triesPerSize;
  if (made == tries) {
    random.skip(drawsPerSearch * static_cast<uint64_t>(searches > 0 ? searches : 0));
    return {false, searches, lastSize};
  }
  // All tries of the searches before, of the sizes before, then of this size.
  const uint64_t search = made / perSearch;
  const uint64_t within = made % perSearch;
  const auto size = static_cast<int16_t>(firstSize + static_cast<int>(within / triesPerSize));
  random.skip(search * drawsPerSearch + picker.draws(firstSize, static_cast<int16_t>(size - 1)) * triesPerSize +
              within % triesPerSize * static_cast<uint64_t>(picker.draws(size)));
  return {true, static_cast<int16_t>(search), size};
}
